// Boost.Geometry on the same shapes: covered_by for the point-in-curve workload,
// the crossing points of two linestrings for crossing insertion and difference for
// subtraction.
#include <benchmark/benchmark.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <cmath>
#include <exception>
#include <string>

#include "bench_shapes.h"
#include "sized_workloads.h"

namespace {

namespace bg = boost::geometry;
using Point = bg::model::d2::point_xy<double>;
using BoostRing = bg::model::ring<Point, false, true>;  // counter-clockwise, closed
using BoostPolygon = bg::model::polygon<Point, false, true>;
using BoostMultiPolygon = bg::model::multi_polygon<BoostPolygon>;
using BoostLine = bg::model::linestring<Point>;
using BoostPoints = bg::model::multi_point<Point>;

// Serves both BoostRing and BoostLine, since each is a push_back container of Point. The vertices
// are copied as they come, including a repeated last one, which BoostRing needs as it is declared
// closed.
template <class Geometry>
Geometry FromRing(const bench::Ring& ring) {
    Geometry result;
    for (const bench::XY& p : ring) result.push_back(Point(p.x, p.y));
    return result;
}

BoostPolygon ToBoostPolygon(const bench::Ring& ring) {
    BoostPolygon polygon;
    polygon.outer() = FromRing<BoostRing>(ring);
    return polygon;
}

void CoveredBy(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const BoostRing ring = FromRing<BoostRing>(bench::StarRing(n));
    // The library's own curve of the same star is the reference for the check below.
    const CGeoCurve star = bench::ToCurve(bench::StarRing(n));
    std::vector<Point> queries;
    for (const bench::XY& q : bench::StarQueries()) {
        queries.emplace_back(q.x, q.y);
        // Each query is compared once, before timing starts, so a disagreement on a single point
        // prevents any measurement of this size.
        if (bg::covered_by(queries.back(), ring) != star.ContainsPoint(CGeoPoint(q.x, q.y))) {
            state.SkipWithError("covered_by and ContainsPoint disagree");
            return;
        }
    }
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bg::covered_by(queries[next], ring));
        // Cycles through the queries, one per iteration: with 3 of them, next runs 0, 1, 2, 0. The
        // timing thus averages over different points instead of repeating one.
        next = (next + 1) % queries.size();
    }
}

// The rings are passed as linestrings, not areas, so the intersection yields the points where the
// borders meet rather than an overlap region.
void CrossingPoints(benchmark::State& state, bench::RingPairShape shape) {
    const int n = static_cast<int>(state.range(0));
    const BoostLine a = FromRing<BoostLine>(shape.first(n));
    const BoostLine b = FromRing<BoostLine>(shape.second(n));
    // Boost.Geometry reports trouble in its overlay code by throwing. Catching it here turns that
    // into an error on this one benchmark instead of ending the whole run.
    try {
        for (auto _ : state) {
            // Must be new in each iteration: intersection appends to its output, so a reused
            // container would keep growing.
            BoostPoints points;
            bg::intersection(a, b, points);
            benchmark::DoNotOptimize(points.size());
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

void Difference(benchmark::State& state, bench::RingPairShape shape) {
    const int n = static_cast<int>(state.range(0));
    const BoostPolygon a = ToBoostPolygon(shape.first(n));
    const BoostPolygon b = ToBoostPolygon(shape.second(n));
    try {
        // An untimed first run, compared with the library's Subtract on the same two rings before
        // anything is measured.
        BoostMultiPolygon check;
        bg::difference(a, b, check);
        CGeoCurve ours = bench::ToCurve(shape.first(n));
        ours.Subtract(bench::ToCurve(shape.second(n)));
        // The tolerance is relative to Boost's area: for an area of 200, a gap above 0.2 fails. If
        // Boost's area is 0, only an exact 0 from Subtract passes.
        if (std::fabs(bg::area(check) - ours.GetArea()) > 1e-3 * bg::area(check)) {
            state.SkipWithError("difference and Subtract disagree on the area");
            return;
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    for (auto _ : state) {
        BoostMultiPolygon result;
        bg::difference(a, b, result);
        benchmark::DoNotOptimize(result.size());
    }
}

// The lambda is called on the spot, so the registrations run during static initialization; the
// stored value itself carries no information.
const bool kRegistered = [] {
    for (const bench::RingPairShape& shape : bench::kCrossingShapes) {
        bench::RegisterSized("boost", std::string("Crossings.") + shape.name, CrossingPoints,
                             shape);
    }
    // Takes the first kSubtractionShapesWithPeers entries of the table, so the order of
    // kSubtractionShapes decides which shapes are run here.
    for (int k = 0; k < bench::kSubtractionShapesWithPeers; ++k) {
        const bench::RingPairShape& shape = bench::kSubtractionShapes[k];
        bench::RegisterSized("boost", std::string("Subtract.") + shape.name, Difference, shape);
    }
    return true;
}();

}  // namespace

// The size argument, read as state.range(0), goes from kSmall to kHuge in steps of factor 10.
BENCHMARK(CoveredBy)
    ->Name("ContainsPoint/boost")
    ->RangeMultiplier(10)
    ->Range(bench::kSmall, bench::kHuge);
