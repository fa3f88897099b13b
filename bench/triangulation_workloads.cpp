/*
 * Registers one benchmark for each pair of region family and size, and computes areas to compare
 * results with. Registration turns a pair into a name and a closure; the region is made only when
 * the closure runs, through a cache shared by the implementations. Table entries are captured by
 * reference and serve by address as cache keys, so the table must not change once built.
 */
#include "triangulation_workloads.h"

#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "triangulation/region_shapes.h"

namespace bench {
namespace {

struct Family {
    const char* name;
    std::vector<int> sizes;  // the knob of the shape, see Build
    CGeoPolygonSet (*build)(int);
};

// Random polygons; with holes, half the vertices lie on holes of 50 vertices.
CGeoPolygonSet RandomPolygon(int n) { return region_shapes::RandomRegion(1, n, 0, 0); }
// For n = 1000 this is 500 outer vertices and 1000 / 100 = 10 holes of 50, again 1000 in total.
CGeoPolygonSet RandomWithHoles(int n) { return region_shapes::RandomRegion(2, n / 2, n / 100, 50); }
CGeoPolygonSet Comb(int n) { return region_shapes::Comb(n / 4); }
CGeoPolygonSet Spiral(int n) { return region_shapes::Spiral(n, n / 200.0); }
// 1,000 outer vertices and holes of 8 vertices: the knob is the number of holes.
CGeoPolygonSet ManyHoles(int holes) { return region_shapes::RandomRegion(3, 1000, holes, 8); }

const std::vector<Family>& Families() {
    static const std::vector<Family> families = {
        {"RandomPolygon", {1000, 10000, 100000, 1000000}, RandomPolygon},
        {"RandomHoles", {1000, 10000, 100000, 1000000}, RandomWithHoles},
        {"Comb", {1000, 10000, 100000, 1000000}, Comb},
        {"Spiral", {1000, 10000, 100000, 1000000}, Spiral},
        {"ManyHoles", {100, 1000, 10000}, ManyHoles},
    };
    return families;
}

// Regions are built on first use, so that a filtered run builds only its own.
const CGeoPolygonSet& Region(const Family& family, int size) {
    static std::map<std::pair<const Family*, int>, std::unique_ptr<CGeoPolygonSet>> cache;
    // A new pair inserts an empty pointer, filled just below; if the build throws, the slot stays
    // empty and the next call tries again.
    auto& slot = cache[{&family, size}];
    if (!slot) slot = std::make_unique<CGeoPolygonSet>(family.build(size));
    return *slot;
}

}  // namespace

bool RegisterTriangulation(const std::string& impl, bool delaunay, TriangulationBody body,
                           const SizeLimits& limits) {
    for (const Family& family : Families()) {
        for (const int size : family.sizes) {
            // The name and the limit count vertices, not the knob: 100 holes give 1000 + 8 * 100 =
            // 1800.
            const int vertices = family.build == ManyHoles ? 1000 + 8 * size : size;
            const std::string name = std::string(delaunay ? "CDT" : "") + family.name + "/" + impl +
                                     "/" + std::to_string(vertices);
            // Limits are looked up by the bare family name, without "CDT"; a family with no entry
            // has no limit, and a region exactly at its limit still runs.
            const auto limit = limits.find(family.name);
            const bool tooLarge = limit != limits.end() && vertices > limit->second;
            const auto run = [&family, size, body, tooLarge](benchmark::State& state) {
                if (tooLarge)
                    state.SkipWithError("skipped: too slow at this size");
                else
                    body(state, Region(family, size));
            };
            benchmark::RegisterBenchmark(name.c_str(), run)->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}

double TwiceRegionArea(const CGeoPolygonSet& region) {
    double total = 0.0;
    for (const GeoRing& ring : region.GetRings()) {
        // The absolute value drops the ring's orientation, so the role alone decides the sign.
        const double area = std::fabs(2.0 * ring.curve.GetArea());
        total += ring.role == GeoRingRole::Outer ? area : -area;
    }
    return total;
}

}  // namespace bench
