#!/usr/bin/env bash
# Builds the benchmark preset and runs every benchmark BENCH_RUNS times (default 5),
# each run over all of them in turn, so that the repetitions interleave. Prints, per
# workload and size, the median of our times, each peer's median and the ratio ours
# / peer; the growth exponent of our time between the two largest sizes; and the
# peak memory of each workload's largest size, measured in a child process of its
# own (maximum resident size, GNU time) against its input's bytes.
# Extra arguments go to the benchmark program (for example --benchmark_filter=Subtract).
set -euo pipefail
cd "$(dirname "$0")/.."
# Runs in one checkout take turns: they share the build tree and its results, and
# timings taken side by side disturb each other.
mkdir -p build
exec 9>build/.bench.lock
flock 9

log=$(mktemp)
work=$(mktemp -d)
trap 'rm -rf "$log" "$work"' EXIT
if ! { cmake --preset bench && cmake --build --preset bench; } >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi

program=build/bench/bench/kestrelle_bench
results=build/bench/bench/results  # one CSV per run, kept for a later look
rm -f "$results"-*.csv
runs=${BENCH_RUNS:-5}
for run in $(seq "$runs"); do
    "$program" --benchmark_format=csv --benchmark_min_time="${BENCH_MIN_TIME:-0.2}" "$@" \
        >"$results-$run.csv" 2>/dev/null
done

# name,iterations,real_time,cpu_time,time_unit,...,error_occurred (9),... per row.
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
function median(key,    n, i, j, t, v) {
    n = count[key]
    for (i = 1; i <= n; ++i) v[i] = times[key, i]
    for (i = 2; i <= n; ++i) for (j = i; j > 1 && v[j - 1] > v[j]; --j) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
}
$1 ~ /^"/ {
    name = $1; gsub(/"/, "", name)
    if (split(name, part, "/") != 3) next
    workload = part[1]; impl = part[2]; size = part[3]
    key = workload "/" impl "/" size
    if ($9 == "true") { failed[key] = 1; next }
    times[key, ++count[key]] = to_ns($3, $5)
    if (impl == "kestrelle" && !((workload, size) in seen)) {
        seen[workload, size] = 1
        order[++rows] = workload SUBSEP size
        if (!(workload in sizes)) workloads[++workloadCount] = workload
        sizes[workload] = sizes[workload] " " size
    }
    if (impl != "kestrelle" && !((workload, impl) in known)) {
        known[workload, impl] = 1; peers[workload] = peers[workload] " " impl
    }
}
END {
    printf "%-28s %8s %11s   %-15s %11s %7s\n", "workload", "size", "kestrelle", "peer", "peer time", "ratio"
    for (r = 1; r <= rows; ++r) {
        split(order[r], row, SUBSEP); workload = row[1]; size = row[2]
        ours = median(workload "/kestrelle/" size)
        n = split(peers[workload], names, " ")
        if (n == 0) printf "%-28s %8s %11s   %-15s %11s %7s\n", workload, size, show(ours), "-", "-", "-"
        for (p = 1; p <= n; ++p) {
            peerKey = workload "/" names[p] "/" size
            if (peerKey in count) {
                other = median(peerKey)
                printf "%-28s %8s %11s   %-15s %11s %7.2f\n", workload, size, show(ours), names[p], show(other), ours / other
            } else {
                printf "%-28s %8s %11s   %-15s %11s %7s\n", workload, size, show(ours), names[p], "failed", "-"
            }
        }
    }
    printf "\n%-28s %10s %10s %11s %11s %9s\n", "growth of kestrelle", "from", "to", "time from", "time to", "exponent"
    for (w = 1; w <= workloadCount; ++w) {
        workload = workloads[w]
        n = split(sizes[workload], list, " ")
        if (n < 2) continue
        small = list[n - 1]; large = list[n]
        t1 = median(workload "/kestrelle/" small); t2 = median(workload "/kestrelle/" large)
        printf "%-28s %10s %10s %11s %11s %9.2f\n", workload, small, large, show(t1), show(t2), log(t2 / t1) / log(large / small)
        print workload "/kestrelle/" large > "'"$work"'/largest.txt"
    }
    for (f in failed) printf "failed: %s\n", f
}' "$results"-*.csv

# Peak memory: each workload's largest size alone in a child process, once.
# Prints the peak in KB and the input's bytes, of its vertices and of its capacity; "0 0 0"
# when the child fails.
measure() {
    rm -f "$work/peak.txt" "$work/memory.csv"
    if ! /usr/bin/time -f %M -o "$work/peak.txt" "$program" --benchmark_filter="^$1\$" \
        --benchmark_min_time=0 --benchmark_format=csv >"$work/memory.csv" 2>/dev/null; then
        echo "0 0 0"
        return
    fi
    echo "$(tail -n 1 "$work/peak.txt") $(awk -F, '$1 ~ /^"/ {
        vertices = $8; capacity = $8
        sub(/ capacity.*/, "", vertices); gsub(/[^0-9]/, "", vertices)
        if (!sub(/.* capacity /, "", capacity)) capacity = vertices
        gsub(/[^0-9]/, "", capacity)
        print vertices + 0, capacity + 0 }' "$work/memory.csv")"
}
# The fixed part: the process with the smallest workload (libraries, the runner).
# The input's vertex bytes are the measure. The bytes of its capacity (whole 100-slot
# steps, as GetCapacity reports) are printed beside them; a curve's block holds one to
# two times its vertices (8 at least), so for many small curves they overstate its memory.
read -r baseline _ < <(measure "ContainsPoint/memory-floor/1000")
printf "\n%-40s %8s %9s %9s %8s %8s %s\n" "peak memory (child process)" "peak MB" "vertex MB" "steps MB" \
    "/vertex" "/steps" "within 8x vertex bytes + fixed"
while read -r name; do
    read -r peak bytes capacity < <(measure "$name")
    awk -v name="$name" -v peak="$peak" -v bytes="$bytes" -v capacity="$capacity" -v base="$baseline" 'BEGIN {
        if (peak <= 0) { printf "%-40s %8s\n", name, "failed"; exit }
        if (bytes <= 0) { printf "%-40s %8.1f %9s\n", name, peak / 1024, "-"; exit }
        over = (peak - base) * 1024 / bytes
        overSteps = (peak - base) * 1024 / capacity
        printf "%-40s %8.1f %9.2f %9.2f %8.2f %8.2f %s\n", name, peak / 1024, bytes / 1048576,
            capacity / 1048576, over, overSteps, over <= 8 ? "yes" : "NO"
    }'
done <"$work/largest.txt"
printf "fixed part: %.1f MB (peak of ContainsPoint/memory-floor/1000)\n" "$(awk -v k="$baseline" 'BEGIN { print k / 1024 }')"
# The demonstration's peak memory for one 800 x 600 render (built with the demo).
demo_bench=build/bench/bench/kestrelle_demo_bench
if [ -x "$demo_bench" ]; then
    "$demo_bench" --benchmark_format=csv 2>/dev/null |
        awk -F, '$1 ~ /BM_DemoRender800x600PeakMemory/ {
            printf "\ndemonstration, one 800 x 600 render: peak resident memory %.1f MiB\n", $NF }'
fi

# Python's json module on the same file, for comparison, when the io benchmarks
# ran and made it (a filter may have left them out).
if command -v python3 >/dev/null && [ -f build/data/countries-repeated-36mb.geojson ]; then
    python3 bench/python_json_read.py || true
fi
