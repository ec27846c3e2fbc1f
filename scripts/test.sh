#!/usr/bin/env bash
# Installs what is missing, builds everything (debug, warnings on) and runs all
# tests. With --asan (what CI runs), the same build and tests under
# AddressSanitizer + UBSan instead: the same warnings and every test, so the
# plain debug build would only repeat them at twice the build time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

run_preset() {
  local preset=$1
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
}

if [ "${1:-}" = "--asan" ]; then
  run_preset asan
else
  run_preset dev
fi
