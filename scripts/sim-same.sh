#!/usr/bin/env bash
# Checks that two builds of the game play exactly alike: the same simulator runs
# (several seeds and goals) must give the same final state, the same summary text
# and the same per-frame scene hash (`sim --frame-hash`), wall-time figures aside.
# Use it around changes that must not change behaviour (speed work):
#   scripts/sim-same.sh /tmp/isleworks-before build/release/isleworks
# Exit status 0 when every run matches, 1 otherwise.
set -u
if [ $# -ne 2 ]; then
    echo "usage: $0 BASE_EXE NEW_EXE" >&2
    exit 2
fi
base=$1
new=$2
# shellcheck source=scripts/sim-compare.sh
. "$(dirname "$0")/sim-compare.sh"
work=$(mktemp -d /tmp/sim-same-XXXXXX)
trap 'rm -rf "$work"' EXIT

runs=(
    "--until sand --seed 1"
    "--until sand --seed 7 --clock 1750000000"
    "--minutes 4 --seed 3"
    "--until island --seed 1"
)
status=0
for args in "${runs[@]}"; do
    for side in base new; do
        exe=$base
        [ "$side" = new ] && exe=$new
        sim_record "$work" "$side" "$exe" "$args"
        # shellcheck disable=SC2086
        "$exe" sim $args 2>/dev/null | grep -v '^Wall time' >"$work/$side.txt"
    done
    sim_compare "$work" base new "sim $args" || status=1
    if ! cmp -s "$work/base.txt" "$work/new.txt"; then
        status=1
        echo "DIFFERS: the summary text of sim $args"
        diff "$work/base.txt" "$work/new.txt" | head -10
    fi
done
exit $status
