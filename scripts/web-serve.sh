#!/usr/bin/env bash
# Serves the browser build (build/web/site/) on PORT (default 8000) to this
# machine and to phones on the same network: open http://<this machine's
# address>:PORT/ there. Build it first with scripts/web-build.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
PORT="${1:-8000}"
site=build/web/site
if [ ! -f "$site/isleworks.wasm" ]; then
  echo "No browser build in $site: run scripts/web-build.sh first" >&2
  exit 1
fi
echo "Serving $site on port $PORT; on a phone on this network open one of:"
for addr in $(hostname -I 2>/dev/null); do
  case "$addr" in *:*) ;; *) echo "  http://$addr:$PORT/" ;; esac
done
echo "  (this machine: http://localhost:$PORT/)"
exec python3 -m http.server "$PORT" --bind 0.0.0.0 --directory "$site"
