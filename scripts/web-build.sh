#!/usr/bin/env bash
# Builds the browser version: the page, the game module and its packaged assets
# land in build/web/site/ (serve it with scripts/web-serve.sh). Extra arguments
# go to `cmake --build`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --web
bash scripts/web-sources.sh
cmake --preset web >/dev/null
cmake --build --preset web "$@"
site=build/web/site
total=0
for f in "$site"/*; do total=$((total + $(stat -c %s "$f"))); done
gz=$(cat "$site"/isleworks.wasm "$site"/isleworks.data "$site"/isleworks.js | gzip -6 | wc -c)
fonts=0
for f in build/web/fonts/*; do fonts=$((fonts + $(stat -c %s "$f"))); done
echo "build/web/site: $((total / 1024)) KiB to download ($((gz / 1024)) KiB when served gzipped), $((fonts / 1024)) KiB of it fonts (docs/web.md)"
