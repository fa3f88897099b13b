#!/usr/bin/env bash
# Builds the benchmark preset, runs every benchmark in one process and prints, per
# workload and size, our time, each peer's time and the ratio ours / peer.
# Then the demonstration's peak memory for one 800 x 600 render.
# Extra arguments go to the benchmark program (for example --benchmark_filter=Subtract).
set -euo pipefail
cd "$(dirname "$0")/.."

log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake --preset bench && cmake --build --preset bench; } >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi

# The reading benchmarks use the country data set of the tests.
scripts/fetch-country-data.sh >/dev/null || echo "the reading benchmarks will say why they skip" >&2

results=build/bench/bench/results.csv
build/bench/bench/kestrelle_bench --benchmark_format=csv \
    --benchmark_min_time="${BENCH_MIN_TIME:-0.2}" "$@" >"$results" 2>/dev/null

# Peers of a workload: its own peer rows, or those of the workload it is measured against.
awk -F, '
function to_ns(value, unit) {
    if (unit == "ns") return value
    if (unit == "us") return value * 1e3
    if (unit == "ms") return value * 1e6
    return value * 1e9
}
function show(ns) {
    if (ns < 1e3) return sprintf("%.1f ns", ns)
    if (ns < 1e6) return sprintf("%.2f us", ns / 1e3)
    if (ns < 1e9) return sprintf("%.2f ms", ns / 1e6)
    return sprintf("%.3f s", ns / 1e9)
}
$1 ~ /^"/ {
    name = $1; gsub(/"/, "", name)
    count = split(name, part, "/")
    if (count != 3) next
    workload = part[1]; impl = part[2]; size = part[3]
    if ($9 == "true") { failed[workload "/" impl "/" size] = 1; next }
    time = to_ns($3, $5)
    if (impl == "kestrelle") {
        if (!((workload, size) in ours)) order[++rows] = workload SUBSEP size
        ours[workload, size] = time
    } else {
        peer[workload, size, impl] = time
        if (!((workload, impl) in known)) { known[workload, impl] = 1; peers[workload] = peers[workload] " " impl }
    }
}
END {
    against["InsertIntersections"] = "Subtract"
    printf "%-24s %9s %12s   %-12s %12s %8s\n", "workload", "size", "kestrelle", "peer", "peer time", "ratio"
    for (r = 1; r <= rows; ++r) {
        split(order[r], key, SUBSEP); workload = key[1]; size = key[2]
        source = (workload in against) ? against[workload] : workload
        count = split(peers[source], names, " ")
        if (count == 0) {
            printf "%-24s %9s %12s   %-12s %12s %8s\n", workload, size, show(ours[workload, size]), "-", "-", "-"
        }
        for (p = 1; p <= count; ++p) {
            if ((source, size, names[p]) in peer) {
                other = peer[source, size, names[p]]
                printf "%-24s %9s %12s   %-12s %12s %8.2f\n", workload, size, show(ours[workload, size]), names[p], show(other), ours[workload, size] / other
            } else {
                printf "%-24s %9s %12s   %-12s %12s %8s\n", workload, size, show(ours[workload, size]), names[p], "failed", "-"
            }
        }
    }
    for (f in failed) printf "failed: %s\n", f
}' "$results"

# The demonstration's peak memory for one 800 x 600 render (built with the demo).
demo_bench=build/bench/bench/kestrelle_demo_bench
if [ -x "$demo_bench" ]; then
    "$demo_bench" --benchmark_format=csv 2>/dev/null |
        awk -F, '$1 ~ /BM_DemoRender800x600PeakMemory/ {
            printf "\ndemonstration, one 800 x 600 render: peak resident memory %.1f MiB\n", $NF }'
fi

# Python's json module on the same file, for comparison.
if command -v python3 >/dev/null; then
    python3 bench/python_json_read.py || true
fi
