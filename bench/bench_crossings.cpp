// Crossing insertion, subtraction and self-intersection splitting.
#include <benchmark/benchmark.h>

#include "bench_shapes.h"

namespace {

void InsertIntersections(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const CGeoCurve a = bench::ToCurve(bench::OverlapRingA(n));
    const CGeoCurve b = bench::ToCurve(bench::OverlapRingB(n));
    for (auto _ : state) {
        CGeoCurve curve(a);
        CIntArray vertices;
        CIntArray segments;
        benchmark::DoNotOptimize(curve.InsertIntersections(b, vertices, segments));
    }
}

void Subtract(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const CGeoCurve a = bench::ToCurve(bench::OverlapRingA(n));
    const CGeoCurve b = bench::ToCurve(bench::OverlapRingB(n));
    for (auto _ : state) {
        CGeoCurve curve(a);
        curve.Subtract(b);
        benchmark::DoNotOptimize(curve.GetData());
    }
}

constexpr int kSelfCrossings = 8;

void SplitSelfIntersections(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const CGeoCurve curve = bench::ToCurve(bench::SelfCrossingRing(n, kSelfCrossings));
    for (auto _ : state) {
        CCurveArray loops;
        curve.SplitSelfIntersections(loops);
        benchmark::DoNotOptimize(loops.GetSize());
    }
}

}  // namespace

BENCHMARK(InsertIntersections)
    ->Name("InsertIntersections/kestrelle")
    ->RangeMultiplier(10)
    ->Range(bench::kSmall, bench::kLarge)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Subtract)
    ->Name("Subtract/kestrelle")
    ->RangeMultiplier(10)
    ->Range(bench::kSmall, bench::kLarge)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(SplitSelfIntersections)
    ->Name("SplitSelfIntersections/kestrelle")
    ->RangeMultiplier(10)
    ->Range(bench::kSmall, bench::kLarge)
    ->Unit(benchmark::kMicrosecond);
