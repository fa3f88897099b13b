#!/usr/bin/env bash
# Builds the benchmark preset and runs the region workloads: every implementation
# 5 times (BENCH_REPETITIONS), interleaved at random, and prints per workload the
# median of ours, the fastest peer's median and the ratio ours / fastest peer.
# Clipper works on 64-bit integers: its inputs are the same shapes scaled by 1e8.
# Boost.Geometry and Clipper take minutes per run on the combs and most of a
# minute on the diagonals (long nearly parallel teeth), and GEOS is the fastest
# peer there by far; they run on those two only with BENCH_SLOW_PEERS=1.
# RegionNormalise.CrowdedTeeth (long edges crowded at one height) is ours alone, at
# three sizes, to show how the time grows. Extra arguments go to the benchmark
# program.
set -euo pipefail
cd "$(dirname "$0")/.."
# Runs in one checkout take turns: they share the build tree and its results, and
# timings taken side by side disturb each other.
mkdir -p build
exec 9>build/.bench.lock
flock 9
source scripts/ensure-packages.sh
ensure_packages libbenchmark-dev "${BENCH_PEER_PACKAGES[@]}"

log=$(mktemp)
results=$(mktemp)
trap 'rm -f "$log" "$results"' EXIT
if ! { cmake --preset bench && cmake --build --preset bench --target kestrelle_regions_bench; } \
    >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi

filter='.*'
[ "${BENCH_SLOW_PEERS:-0}" = 1 ] || filter='-.*/(boost|clipper)/(combs|diagonals)'
build/bench/bench/kestrelle_regions_bench --benchmark_format=csv \
    --benchmark_filter="$filter" \
    --benchmark_repetitions="${BENCH_REPETITIONS:-5}" \
    --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true "$@" >"$results" 2>/dev/null

awk -F, '
function to_ms(value, unit) {
    if (unit == "ns") return value / 1e6
    if (unit == "us") return value / 1e3
    if (unit == "ms") return value
    return value * 1e3
}
$1 ~ /_median"$/ {
    name = $1; gsub(/"/, "", name); sub(/_median$/, "", name)
    if (split(name, part, "/") != 3) next
    workload = part[1] "/" part[3]; impl = part[2]
    time = to_ms($3, $5)
    if (!(workload in seen)) { seen[workload] = 1; order[++rows] = workload }
    if (impl == "kestrelle") { ours[workload] = time; next }
    if (!(workload in best) || time < best[workload]) { best[workload] = time; fastest[workload] = impl }
    peers[workload] = peers[workload] sprintf(" %s %.1f ms", impl, time)
}
END {
    printf "%-38s %12s   %-8s %12s %8s   %s\n", "workload (median)", "kestrelle", "fastest", "its time", "ratio", "all peers"
    for (r = 1; r <= rows; ++r) {
        w = order[r]
        if (w in best) {
            printf "%-38s %9.1f ms   %-8s %9.1f ms %8.2f  %s\n", w, ours[w], fastest[w], best[w], ours[w] / best[w], peers[w]
        } else {
            printf "%-38s %9.1f ms   %-8s %12s %8s\n", w, ours[w], "-", "-", "-"
        }
    }
}' "$results"
