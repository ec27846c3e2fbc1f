#!/usr/bin/env bash
# Checks that one build plays the same whatever its memory layout and timing: the
# simulator runs of scripts/sim-same.sh are repeated under layout variants and each
# must match the plain run (final state, summary and per-frame scene hash):
#   no-aslr     address randomisation off (setarch -R)
#   big-env     a 100 KB environment, which moves the stack
#   heap-down   heap handed out at falling addresses with random gaps, fresh blocks filled with 0x55
#   heap-fifo   freed blocks reused last, across types, fresh blocks filled with 0xcd
#   heap-lifo   freed blocks reused at once, across types
#   one-cpu     every thread on one CPU (start-up workers finish in another order)
#   no-fma-libm glibc's maths without its FMA/AVX2 variants, as on an older CPU
# The heap variants preload scripts/layout-alloc.c, built here with cc.
#   scripts/layout-same.sh build/release/isleworks
# --quick plays half a minute instead (the ctest layout_same_quick).
# Exit status 0 when every variant matches, 1 otherwise, 77 without a C compiler.
set -u
quick=0
if [ "${1:-}" = --quick ]; then
    quick=1
    shift
fi
if [ $# -ne 1 ]; then
    echo "usage: $0 [--quick] EXE" >&2
    exit 2
fi
exe=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/sim-compare.sh
. "$here/sim-compare.sh"
work=$(mktemp -d /tmp/layout-same-XXXXXX)
trap 'rm -rf "$work"' EXIT

alloc=$work/layout-alloc.so
if ! command -v cc >/dev/null; then
    echo "skipped: no C compiler for $here/layout-alloc.c"
    exit 77
fi
if ! cc -O2 -shared -fPIC -o "$alloc" "$here/layout-alloc.c" -lpthread; then
    echo "cannot build $here/layout-alloc.c" >&2
    exit 2
fi
big=$(head -c 100000 /dev/zero | tr '\0' x)
cpu=$(awk '/^Cpus_allowed_list/ {print $2}' /proc/self/status | cut -d, -f1 | cut -d- -f1)

runs=(
    "--until sand --seed 1"
    "--until sand --seed 7 --clock 1750000000"
    "--minutes 4 --seed 3 --clicks"
    "--until island --seed 1"
)
[ $quick = 1 ] && runs=("--minutes 0.5 --seed 3 --clicks")
variants=(big-env heap-down heap-fifo heap-lifo no-fma-libm)
# Left out where the container refuses them.
setarch "$(uname -m)" -R true 2>/dev/null && variants+=(no-aslr) || echo "skipped: no-aslr (setarch -R refused)"
taskset -c "$cpu" true 2>/dev/null && variants+=(one-cpu) || echo "skipped: one-cpu (taskset refused)"

# Runs the simulator with `args` under `variant` into $work/<name>.{json,trace}.
run() {
    local variant=$1 args=$2 name=$3
    local -a pre=(env)
    case $variant in
        plain) ;;
        no-aslr) pre+=(setarch "$(uname -m)" -R) ;;
        big-env) pre+=("LAYOUT_PAD=$big") ;;
        heap-down) pre+=("LD_PRELOAD=$alloc" ALLOC_MODE=bump ALLOC_DOWN=1 ALLOC_GAP=1024 ALLOC_FILL=0x55) ;;
        heap-fifo) pre+=("LD_PRELOAD=$alloc" ALLOC_MODE=reuse ALLOC_FIFO=1 ALLOC_FILL=0xcd) ;;
        heap-lifo) pre+=("LD_PRELOAD=$alloc" ALLOC_MODE=reuse) ;;
        one-cpu) pre+=(taskset -c "$cpu") ;;
        no-fma-libm) pre+=(GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA,-FMA4,-AVX) ;;
    esac
    sim_record "$work" "$name" "$exe" "$args" "${pre[@]}"
}

status=0
for args in "${runs[@]}"; do
    run plain "$args" plain
    for v in "${variants[@]}"; do
        run "$v" "$args" "$v"
        sim_compare "$work" plain "$v" "$v: sim $args" || status=1
    done
done
exit $status
