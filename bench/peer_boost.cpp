// Boost.Geometry on the same shapes: covered_by for the point-in-curve workload and
// difference for subtraction.
#include <benchmark/benchmark.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <cmath>

#include "bench_shapes.h"

namespace {

namespace bg = boost::geometry;
using Point = bg::model::d2::point_xy<double>;
using BoostRing = bg::model::ring<Point, false, true>;  // counter-clockwise, closed
using BoostPolygon = bg::model::polygon<Point, false, true>;
using BoostMultiPolygon = bg::model::multi_polygon<BoostPolygon>;

BoostRing ToBoostRing(const bench::Ring& ring) {
    BoostRing result;
    for (const bench::XY& p : ring) result.push_back(Point(p.x, p.y));
    return result;
}

BoostPolygon ToBoostPolygon(const bench::Ring& ring) {
    BoostPolygon polygon;
    polygon.outer() = ToBoostRing(ring);
    return polygon;
}

void CoveredBy(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const BoostRing ring = ToBoostRing(bench::StarRing(n));
    const CGeoCurve star = bench::ToCurve(bench::StarRing(n));
    std::vector<Point> queries;
    for (const bench::XY& q : bench::StarQueries()) {
        queries.emplace_back(q.x, q.y);
        if (bg::covered_by(queries.back(), ring) != star.ContainsPoint(CGeoPoint(q.x, q.y))) {
            state.SkipWithError("covered_by and ContainsPoint disagree");
            return;
        }
    }
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bg::covered_by(queries[next], ring));
        next = (next + 1) % queries.size();
    }
}

void Difference(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const BoostPolygon a = ToBoostPolygon(bench::OverlapRingA(n));
    const BoostPolygon b = ToBoostPolygon(bench::OverlapRingB(n));
    {
        BoostMultiPolygon check;
        bg::difference(a, b, check);
        CGeoCurve ours = bench::ToCurve(bench::OverlapRingA(n));
        ours.Subtract(bench::ToCurve(bench::OverlapRingB(n)));
        if (std::fabs(bg::area(check) - ours.GetArea()) > 1e-3 * bg::area(check)) {
            state.SkipWithError("difference and Subtract disagree on the area");
            return;
        }
    }
    for (auto _ : state) {
        BoostMultiPolygon result;
        bg::difference(a, b, result);
        benchmark::DoNotOptimize(result.size());
    }
}

}  // namespace

BENCHMARK(CoveredBy)
    ->Name("ContainsPoint/boost")
    ->RangeMultiplier(10)
    ->Range(bench::kSmall, bench::kLarge);
BENCHMARK(Difference)
    ->Name("Subtract/boost")
    ->RangeMultiplier(10)
    ->Range(bench::kSmall, bench::kLarge)
    ->Unit(benchmark::kMicrosecond);
