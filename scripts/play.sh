#!/usr/bin/env bash
# Installs what is missing, builds the game (release) and starts it.
# Extra arguments go to `isleworks play`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target isleworks
exec ./build/release/isleworks play "$@"
