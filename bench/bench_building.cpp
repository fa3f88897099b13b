// Building curves, and the editing operations whose cost must stay linear.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_shapes.h"

namespace {

// Points lie on one straight line, 0.5 apart in x and 0.25 in y. Both build benchmarks call this,
// so the curve and the vector store the same coordinates.
CGeoPoint NthPoint(int i) { return CGeoPoint(i * 0.5, i * 0.25); }

void BuildCurve(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        CGeoCurve curve;
        for (int i = 0; i < n; ++i) curve.AddPoint(NthPoint(i));
        // Exposing the buffer's address and then clobbering memory makes the stored points count
        // as read, so the compiler cannot drop the loop that wrote them.
        benchmark::DoNotOptimize(curve.GetData());
        benchmark::ClobberMemory();
    }
}

void BuildVector(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<CGeoPoint> points;
        for (int i = 0; i < n; ++i) points.push_back(NthPoint(i));
        benchmark::DoNotOptimize(points.data());
        benchmark::ClobberMemory();
    }
}

// Every other segment shorter than the minimum length: half the vertices go.
void RemoveShortSegments(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CGeoCurve source;
    // Integer division pairs the vertices: i = 0, 1, 2, 3 gives x = 0, 0.00001, 1, 1.00001.
    // Segments therefore alternate between 1e-5 and just under 1, on either side of the 1e-3 limit
    // used below.
    for (int i = 0; i < n; ++i) source.AddPoint(CGeoPoint(i / 2 + (i % 2) * 1e-5, 0.0));
    for (auto _ : state) {
        // The call edits its curve, so each iteration needs an untouched copy; the time of that
        // copy is part of the result.
        CGeoCurve curve(source);
        benchmark::DoNotOptimize(curve.RemoveShortSegments(1e-3));
    }
}

// Join that puts the other curve in front (both curves of n vertices).
void JoinInFront(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CGeoCurve front;
    CGeoCurve back;
    for (int i = 0; i < n; ++i) front.AddPoint(CGeoPoint(i, 0.0));
    // Starts at (n - 1, 0), exactly where the front curve ends: for n = 1000 both have (999, 0).
    // That shared end is what lets the two be joined with the other curve first.
    for (int i = 0; i < n; ++i) back.AddPoint(CGeoPoint(n - 1 + i, 1.0 * i));
    for (auto _ : state) {
        CGeoCurve curve(back);
        benchmark::DoNotOptimize(curve.Join(front));
    }
}

}  // namespace

BENCHMARK(BuildCurve)
    ->Name("AddPoint/kestrelle")
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BuildVector)
    ->Name("AddPoint/std::vector")
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(RemoveShortSegments)
    ->Name("RemoveShortSegments/kestrelle")
    ->RangeMultiplier(10)
    ->Range(bench::kSmall, bench::kLarge)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(JoinInFront)
    ->Name("JoinInFront/kestrelle")
    ->RangeMultiplier(10)
    ->Range(bench::kSmall, bench::kLarge)
    ->Unit(benchmark::kMicrosecond);
