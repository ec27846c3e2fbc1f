#!/usr/bin/env bash
# Runs the libFuzzer harnesses (tools/fuzz) in their own clang build dir
# (build/fuzz; the normal presets are untouched).
#
#   scripts/fuzz.sh [SECONDS] [HARNESS...]
#
# SECONDS per harness (default 60; 600 for the release check in
# docs/reliability.md). HARNESS is table, template or console (default: all).
# The harnesses run one after another, each on one core; set FUZZ_PARALLEL=1 to
# run them side by side. New inputs go to build/fuzz/corpus/<harness>; the
# seeds in tools/fuzz/corpus are only read. A crash leaves its input in
# build/fuzz/<harness>-crash-*: fix the fault, then copy the input into
# tools/fuzz/regressions/<harness>/, where the normal ctest replays it.
# Exit status: 0 when no harness found a crash.
set -euo pipefail

SECONDS_TO_RUN="${1:-60}"
shift || true
HARNESSES=("$@")
[ ${#HARNESSES[@]} -eq 0 ] && HARNESSES=(table template console)
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build/fuzz"
CXX_BIN="${FUZZ_CXX:-clang++-14}"
JOBS="${FUZZ_BUILD_JOBS:-3}"

declare -A SEEDS=([table]=tables [template]=templates [console]=console)

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="$CXX_BIN" -DISLEWORKS_FUZZ=ON \
  -DISLEWORKS_BUILD_TESTS=OFF -DISLEWORKS_BUILD_BENCH=OFF >/dev/null
targets=()
for h in "${HARNESSES[@]}"; do targets+=("${h}_fuzz"); done
cmake --build "$BUILD" -j "$JOBS" --target "${targets[@]}"

run_one() {
  local h=$1
  mkdir -p "$BUILD/corpus/$h"
  cd "$BUILD"
  # Leaks are not looked for: the game's singletons live to the end of the process.
  ASAN_OPTIONS=detect_leaks=0 "./tools/fuzz/${h}_fuzz" -max_total_time="$SECONDS_TO_RUN" -print_final_stats=1 \
    -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$BUILD/${h}-" \
    "$BUILD/corpus/$h" "$ROOT/tools/fuzz/corpus/${SEEDS[$h]}" "$ROOT/tools/fuzz/regressions/$h" \
    >"$BUILD/${h}.log" 2>&1
}

status=0
if [ "${FUZZ_PARALLEL:-0}" = 1 ]; then
  pids=()
  for h in "${HARNESSES[@]}"; do run_one "$h" & pids+=($!); done
  for p in "${pids[@]}"; do wait "$p" || status=1; done
else
  for h in "${HARNESSES[@]}"; do run_one "$h" || status=1; done
fi
for h in "${HARNESSES[@]}"; do
  echo "== $h: $(grep -E '^stat::number_of_executed_units' "$BUILD/$h.log" | awk '{print $2}') runs," \
       "$(grep -cE '^==[0-9]+==ERROR|deadly signal|Test unit written' "$BUILD/$h.log") findings" \
       "(log: build/fuzz/$h.log)"
done
exit $status
