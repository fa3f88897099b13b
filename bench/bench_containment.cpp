// Point in curve on a star-shaped closed curve, one query per iteration, against
// the textbook crossing-number loop and a streaming loop over the same vertices
// (the memory floor); and a whole curve tested point by point.
#include <benchmark/benchmark.h>

#include "bench_shapes.h"

namespace {

struct StarWorkload {
    CGeoCurve star;
    std::vector<CGeoPoint> queries;

    explicit StarWorkload(int n) : star(bench::ToCurve(bench::StarRing(n))) {
        for (const bench::XY& q : bench::StarQueries()) queries.emplace_back(q.x, q.y);
    }
};

template <class Test>
void RunQueries(benchmark::State& state, const StarWorkload& workload, Test test) {
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(test(workload.star, workload.queries[next]));
        next = (next + 1) % workload.queries.size();
    }
    const int vertices = workload.star.GetPointCount();
    state.SetLabel(bench::InputBytesLabel(static_cast<double>(vertices) * sizeof(CGeoPoint),
                                          bench::CapacityBytes(vertices)));
}

template <class Test>
void RunQueries(benchmark::State& state, Test test) {
    RunQueries(state, StarWorkload(static_cast<int>(state.range(0))), test);
}

void ContainsPoint(benchmark::State& state) {
    RunQueries(state,
               [](const CGeoCurve& star, const CGeoPoint& q) { return star.ContainsPoint(q); });
}

// The textbook even-odd crossing count (no tolerance, no boundary rules) over the
// same stored vertices.
bool CrossingNumberInside(const CGeoCurve& curve, const CGeoPoint& q) {
    const CGeoPoint* p = curve.GetData();
    const int n = curve.GetPointCount();
    bool inside = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        if ((p[i].y > q.y) != (p[j].y > q.y) &&
            q.x < (p[j].x - p[i].x) * (q.y - p[i].y) / (p[j].y - p[i].y) + p[i].x) {
            inside = !inside;
        }
    }
    return inside;
}

// The peer counts only where its answers are ours: on these queries no point lies
// within GEO_EPS of the star, where the two would differ by design.
void CrossingNumber(benchmark::State& state) {
    const StarWorkload workload(static_cast<int>(state.range(0)));
    for (const CGeoPoint& q : workload.queries) {
        if (CrossingNumberInside(workload.star, q) != workload.star.ContainsPoint(q)) {
            state.SkipWithError("the crossing-number loop answers a query differently");
            return;
        }
    }
    RunQueries(state, workload, CrossingNumberInside);
}

// Reads every vertex's height once, as any exact test must, with one comparison per
// vertex and no branch: whether every vertex lies below the point, the flag a double
// so that the compiler vectorises the loop and it runs at the speed of the memory
// (a count of the vertices below would add an integer chain per vertex that keeps
// the loop scalar and slower than the bytes it reads). The memory floor of a query.
bool AllVerticesBelow(const CGeoCurve& curve, const CGeoPoint& q) {
    const CGeoPoint* p = curve.GetData();
    const int n = curve.GetPointCount();
    double allBelow = 1.0;
    for (int i = 0; i < n; ++i) allBelow = p[i].y < q.y ? allBelow : 0.0;
    return allBelow != 0.0;
}

void MemoryFloor(benchmark::State& state) { RunQueries(state, AllVerticesBelow); }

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
    state.SetLabel(
        bench::InputBytesLabel(2.0 * n * sizeof(CGeoPoint), 2.0 * bench::CapacityBytes(n)));
}

}  // namespace

BENCHMARK(ContainsPoint)
    ->Name("ContainsPoint/kestrelle")
    ->RangeMultiplier(10)
    ->Range(bench::kSmall, bench::kHuge);
BENCHMARK(CrossingNumber)
    ->Name("ContainsPoint/crossing-number")
    ->RangeMultiplier(10)
    ->Range(bench::kSmall, bench::kHuge);
BENCHMARK(MemoryFloor)
    ->Name("ContainsPoint/memory-floor")
    ->RangeMultiplier(10)
    ->Range(bench::kSmall, bench::kHuge);
BENCHMARK(ContainsCurve)
    ->Name("ContainsCurve/kestrelle")
    ->RangeMultiplier(10)
    ->Range(bench::kSmall, bench::kLarge)
    ->Unit(benchmark::kMicrosecond);
