# Shared by sim-same.sh and layout-same.sh (sourced): a simulator run kept as its
# JSON state and per-frame hash trace, and the comparison of two such runs.

# Runs `exe sim args` into DIR/NAME.json (wall-time figures dropped) and DIR/NAME.trace.
# Any further words are put before the command (env settings, setarch, taskset).
sim_record() {
    local dir=$1 name=$2 exe=$3 args=$4
    shift 4
    rm -f "$dir/$name.json" "$dir/$name.trace"
    # shellcheck disable=SC2086
    "$@" "$exe" sim $args --json --frame-hash "$dir/$name.trace" 2>/dev/null |
        sed -E 's/"speedUp":[-0-9.e+]+,?//; s/"wallSeconds":[-0-9.e+]+,?//' >"$dir/$name.json"
}

# Prints "same:" or "DIFFERS:" with LABEL for DIR/A.* against DIR/B.* and the first
# differences; returns 1 when they differ.
sim_compare() {
    local dir=$1 a=$2 b=$3 label=$4
    if [ -s "$dir/$a.json" ] && cmp -s "$dir/$a.json" "$dir/$b.json" && cmp -s "$dir/$a.trace" "$dir/$b.trace"; then
        echo "same:    $label ($(wc -l <"$dir/$b.trace") frames)"
        return 0
    fi
    echo "DIFFERS: $label"
    local first
    first=$(cmp "$dir/$a.trace" "$dir/$b.trace" 2>&1 | head -1)
    [ -n "$first" ] && echo "  trace: $first"
    diff <(tr ',' '\n' <"$dir/$a.json") <(tr ',' '\n' <"$dir/$b.json") | head -10
    return 1
}
