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
        # shellcheck disable=SC2086
        "$exe" sim $args --json --frame-hash "$work/$side.trace" 2>/dev/null |
            sed -E 's/"speedUp":[-0-9.e+]+,?//; s/"wallSeconds":[-0-9.e+]+,?//' >"$work/$side.json"
        # shellcheck disable=SC2086
        "$exe" sim $args 2>/dev/null | grep -v '^Wall time' >"$work/$side.txt"
    done
    if cmp -s "$work/base.json" "$work/new.json" && cmp -s "$work/base.txt" "$work/new.txt" &&
        cmp -s "$work/base.trace" "$work/new.trace"; then
        echo "same:    sim $args ($(wc -l <"$work/new.trace") frames)"
    else
        status=1
        echo "DIFFERS: sim $args"
        first=$(cmp "$work/base.trace" "$work/new.trace" 2>&1 | head -1)
        [ -n "$first" ] && echo "  trace: $first"
        diff <(tr ',' '\n' <"$work/base.json") <(tr ',' '\n' <"$work/new.json") | head -10
        diff "$work/base.txt" "$work/new.txt" | head -10
    fi
done
exit $status
