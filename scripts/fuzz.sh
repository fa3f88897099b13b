#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset: clang, address and undefined-
# behaviour checks) and runs them.
#
#   scripts/fuzz.sh replay         every seed of fuzz/corpus/<target>/ once, then
#                                  FUZZ_RUNS (default 20000) inputs per target from
#                                  a fixed seed: deterministic, as in scripts/test.sh
#   scripts/fuzz.sh run [SECONDS]  every target for SECONDS (default 600) at once,
#                                  keeping what it finds in build/fuzz/corpus/<target>/
#                                  and failing inputs in build/fuzz/artifacts/<target>/
#
# FUZZ_JOBS (default: the smaller of 6 and the number of cores) fuzzing processes
# run at once. KESTRELLE_FUZZ_CHECK_SUBTRACTION_BOUNDS=OFF builds the targets
# without the area and vertex bounds of subtraction and hole merging.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
ensure_packages "${FUZZ_PACKAGES[@]}"

mode="${1:-}"
FUZZ_RUNS="${FUZZ_RUNS:-20000}"
cores="$(nproc)"
jobs="${FUZZ_JOBS:-$((cores < 6 ? cores : 6))}"
build=build/fuzz
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Room for every kind of curve the decoder builds.
fuzz_options=(-max_len=1024 -timeout=20 -rss_limit_mb=2048)

build_targets() {
    cmake --preset fuzz \
        -DKESTRELLE_FUZZ_CHECK_SUBTRACTION_BOUNDS="${KESTRELLE_FUZZ_CHECK_SUBTRACTION_BOUNDS:-ON}" \
        >/dev/null
    cmake --build --preset fuzz -j "$jobs"
}

# Runs a command with address-space randomisation off where the system allows it:
# libFuzzer's mutations learn from compared values, and pointers are among them.
without_aslr() {
    if setarch "$(uname -m)" -R true 2>/dev/null; then
        setarch "$(uname -m)" -R "$@"
    else
        "$@"
    fi
}

# replay_one <target>: the seeds once, then the fixed number of fresh inputs. With
# the corpus read once (no periodic reload, which goes by the clock) and fixed
# addresses, the same inputs run every time.
replay_one() {
    local target="$1"
    local found="$build/replay/$target"
    rm -rf "$found"
    mkdir -p "$found"
    if ! "$build/fuzz/$target" "${fuzz_options[@]}" -runs=0 -artifact_prefix="$found/" \
        "fuzz/corpus/$target" >"$found.log" 2>&1 ||
        ! without_aslr "$build/fuzz/$target" "${fuzz_options[@]}" -runs="$FUZZ_RUNS" -seed=1 \
            -reload=0 -artifact_prefix="$found/" "$found" "fuzz/corpus/$target" \
            >>"$found.log" 2>&1; then
        echo "FAILED: $target (log: $found.log)"
        grep -E -A6 'fuzz invariant broken|ERROR:|SUMMARY' "$found.log" | head -20
        return 1
    fi
    echo "passed: $target ($(ls "fuzz/corpus/$target" | wc -l) seeds)"
}

# run_one <seconds> <target>: a timed run that keeps its corpus between runs.
run_one() {
    local seconds="$1" target="$2"
    local corpus="$build/corpus/$target" artifacts="$build/artifacts/$target"
    mkdir -p "$corpus" "$artifacts"
    if ! "$build/fuzz/$target" "${fuzz_options[@]}" -max_total_time="$seconds" \
        -artifact_prefix="$artifacts/" "$corpus" "fuzz/corpus/$target" \
        >"$build/$target.run.log" 2>&1; then
        echo "FAILED: $target (log: $build/$target.run.log, input in $artifacts/)"
        grep -E -A6 'fuzz invariant broken|ERROR:|SUMMARY' "$build/$target.run.log" | head -20
        return 1
    fi
    echo "passed: $target, $(grep -E 'Done [0-9]+ runs' "$build/$target.run.log")"
}

# for_each_target <command...>: the command with each target appended, FUZZ_JOBS
# targets at a time; every target runs, and it fails when any of them failed.
for_each_target() {
    export -f without_aslr replay_one run_one
    export build FUZZ_RUNS
    xargs -P "$jobs" -I{} bash -c "fuzz_options=(${fuzz_options[*]}); $* {}" \
        <"$build/fuzz/targets.txt"
}

case "$mode" in
    replay)
        build_targets
        for_each_target replay_one
        echo "Every fuzz target replayed its corpus and $FUZZ_RUNS fresh inputs."
        ;;
    run)
        seconds="${2:-600}"
        build_targets
        for_each_target run_one "$seconds"
        echo "Every fuzz target ran $seconds s without a failure."
        ;;
    *)
        echo "usage: $0 replay | run [SECONDS]" >&2
        exit 2
        ;;
esac
