#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with. Idempotent:
# packages already present are skipped, so a second run does nothing.
# With --web, also what the browser build and its browser test need
# (Emscripten, Chromium, node and npm).
set -euo pipefail

PACKAGES=(
  build-essential g++ cmake ninja-build pkg-config git
  libsqlite3-dev sqlite3
  libspdlog-dev libfmt-dev
  libcli11-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libglm-dev
  libfreetype-dev libharfbuzz-dev
  fonts-noto-core fonts-noto-cjk fonts-dejavu-core
  librsvg2-bin
  libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libsdl2-dev libpng-dev
  clang-14 libclang-rt-14-dev lld
  xvfb xdotool
  python3
)
if [ "${1:-}" = "--web" ]; then
  # dpkg-dev unpacks the FreeType and HarfBuzz source packages (scripts/web-sources.sh);
  # python3-fonttools cuts the fonts down (tools/web/subset_fonts.py).
  PACKAGES+=(emscripten libstb-dev chromium chromium-driver dpkg-dev python3-fonttools)
  # A node from elsewhere brings its own npm; Debian's come as two packages.
  command -v node >/dev/null || PACKAGES+=(nodejs)
  command -v npm >/dev/null || PACKAGES+=(npm)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
