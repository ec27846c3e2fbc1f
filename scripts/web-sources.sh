#!/usr/bin/env bash
# Unpacks Debian's FreeType and HarfBuzz source packages for the browser build,
# which compiles them to WebAssembly (the desktop links Debian's own builds of
# the same versions). The system's apt sources stay as they are: the source
# index goes into a private apt state under DIR.
#
#   scripts/web-sources.sh [DIR]    (default build/web-sources)
#
# Leaves DIR/freetype and DIR/harfbuzz; a second run with both present does nothing.
# The downloaded packages are kept in ~/.cache/isleworks/web-sources, so a fresh
# clone on the same machine unpacks them without the network.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build/web-sources}"
if [ -f "$dir/freetype/include/ft2build.h" ] && [ -f "$dir/harfbuzz/src/harfbuzz.cc" ]; then
  exit 0
fi
mkdir -p "$dir/apt/lists/partial"
dir="$(cd "$dir" && pwd)"
download="${XDG_CACHE_HOME:-$HOME/.cache}/isleworks/web-sources"
mkdir -p "$download"
# The newest versions Debian has; delete the cache dir to fetch them anew.
if ! ls "$download"/freetype_*.dsc "$download"/harfbuzz_*.dsc >/dev/null 2>&1; then
  cat >"$dir/apt/sources.list" <<'EOF'
deb-src http://deb.debian.org/debian bookworm main
deb-src http://deb.debian.org/debian bookworm-updates main
deb-src http://deb.debian.org/debian-security bookworm-security main
EOF
  apt_opts=(-o "Dir::Etc::SourceList=$dir/apt/sources.list" -o "Dir::Etc::SourceParts=$dir/apt/none"
            -o "Dir::State::Lists=$dir/apt/lists" -o "Dir::Cache=$dir/apt/cache" -o "APT::Sandbox::User=root")
  mkdir -p "$dir/apt/cache/archives/partial"
  apt-get "${apt_opts[@]}" -qq update
  (cd "$download" && apt-get "${apt_opts[@]}" -qq source --download-only freetype harfbuzz)
fi
for pkg in freetype harfbuzz; do
  dsc=$(ls "$download"/${pkg}_*.dsc | sort -V | tail -n 1)
  rm -rf "${dir:?}/$pkg"
  # Debian's patches applied, as in the desktop's libraries.
  dpkg-source --no-check -x "$dsc" "$dir/$pkg" >/dev/null
  echo "web sources: $(basename "$dsc" .dsc)"
done

