// Boost.Geometry on the region workloads.
#include <benchmark/benchmark.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include "region_pairs.h"

namespace {

namespace bg = boost::geometry;
using Point = bg::model::d2::point_xy<double>;
// Counter-clockwise, closed rings, as the shapes are.
using Polygon = bg::model::polygon<Point, false, true>;
using MultiPolygon = bg::model::multi_polygon<Polygon>;

// Fills the outer ring only, so the polygon has no holes. A repeated last vertex is kept, as the
// type is declared closed.
Polygon ToPolygon(const bench::Ring& ring) {
    Polygon polygon;
    for (const bench::XY& p : ring) polygon.outer().push_back(Point(p.x, p.y));
    return polygon;
}

// Boost's operations are overloaded templates; these wrappers give them one concrete signature,
// which a template argument needs.
void Union(const Polygon& a, const Polygon& b, MultiPolygon& result) { bg::union_(a, b, result); }
void Difference(const Polygon& a, const Polygon& b, MultiPolygon& result) {
    bg::difference(a, b, result);
}

// With the operation as a template argument, each instantiation is a plain function that fits the
// RegionWorkload pointer; a capturing lambda would not.
template <void (*Operation)(const Polygon&, const Polygon&, MultiPolygon&)>
void RegionOperation(benchmark::State& state, const char* shape) {
    // Inputs are generated and converted once, before the timed loop.
    const auto [ringA, ringB] = bench::RegionPair(shape);
    const Polygon a = ToPolygon(ringA);
    const Polygon b = ToPolygon(ringB);
    for (auto _ : state) {
        // Starts empty each time because Boost appends to the output.
        MultiPolygon result;
        Operation(a, b, result);
        benchmark::DoNotOptimize(result.size());
    }
}

const bool registered =
    bench::RegisterRegionWorkloads("boost", RegionOperation<Union>, RegionOperation<Difference>);

}  // namespace
