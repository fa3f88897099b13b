// Point in curve on a star-shaped closed curve, one query per iteration; and a
// whole curve tested point by point.
#include <benchmark/benchmark.h>

#include "bench_shapes.h"

namespace {

void ContainsPoint(benchmark::State& state) {
    const CGeoCurve star = bench::ToCurve(bench::StarRing(static_cast<int>(state.range(0))));
    std::vector<CGeoPoint> queries;
    for (const bench::XY& q : bench::StarQueries()) queries.emplace_back(q.x, q.y);
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(star.ContainsPoint(queries[next]));
        next = (next + 1) % queries.size();
    }
}

// A closed curve of n vertices tests a path of n vertices lying inside it, as
// subtraction tests the other curve's paths.
void ContainsCurve(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const CGeoCurve ring = bench::ToCurve(bench::OverlapRingB(n));
    CGeoCurve path = bench::ToCurve(bench::OverlapRingA(n));
    for (int i = 0; i < path.GetPointCount(); ++i) {
        const CGeoPoint p = path.GetPoint(i);
        path.SetAt(i, CGeoPoint(60.0 + p.x * 0.5, 30.0 + p.y * 0.5));
    }
    for (auto _ : state) benchmark::DoNotOptimize(ring.ContainsCurve(path));
}

}  // namespace

BENCHMARK(ContainsPoint)
    ->Name("ContainsPoint/kestrelle")
    ->RangeMultiplier(10)
    ->Range(bench::kSmall, bench::kLarge);
BENCHMARK(ContainsCurve)
    ->Name("ContainsCurve/kestrelle")
    ->RangeMultiplier(10)
    ->Range(bench::kSmall, bench::kLarge)
    ->Unit(benchmark::kMicrosecond);
