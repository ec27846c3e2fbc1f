#!/usr/bin/env bash
# Installs what is missing, builds everything (debug, warnings on) and runs all
# tests. With --asan, also builds and runs the tests under AddressSanitizer + UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

run_preset() {
  local preset=$1
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
}

run_preset dev
if [ "${1:-}" = "--asan" ]; then
  run_preset asan
fi
