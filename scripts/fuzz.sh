#!/usr/bin/env bash
# Runs the table fuzzer for SECONDS (default 60) in its own clang build dir
# (build/fuzz). New inputs go to build/fuzz/corpus/tables; the seeds in
# tools/fuzz/corpus/tables are only read. Crashes are written to build/fuzz/.
set -euo pipefail

SECONDS_TO_RUN="${1:-60}"
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build/fuzz"
CXX_BIN="${FUZZ_CXX:-clang++-14}"

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="$CXX_BIN" -DISLEWORKS_FUZZ=ON \
  -DISLEWORKS_BUILD_TESTS=OFF -DISLEWORKS_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" --target table_fuzz

mkdir -p "$BUILD/corpus/tables"
cd "$BUILD"
exec ./tools/fuzz/table_fuzz -max_total_time="$SECONDS_TO_RUN" -print_final_stats=1 \
  -artifact_prefix="$BUILD/" "$BUILD/corpus/tables" "$ROOT/tools/fuzz/corpus/tables"
