// Region fill contours: simple pieces without holes that tile the region, on the
// random families and on polygons crowded with holes that touch each other and
// their outer ring.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geos_support.h"
#include "kestrelle/regions/fill_contours.h"
#include "region_checks.h"
#include "region_fixtures.h"

namespace {

using kestrelle::regions::FillContours;
using kestrelle::regions::FillRule;
using regions_test::Geos;

void ExpectTiles(const Geos& geos, const std::string& name, const CGeoPolygonSet& region) {
    const CGeoPolygonSet pieces = FillContours(region);
    EXPECT_TRUE(regions_test::Tiles(geos, region, pieces))
        << name << "\n picture "
        << regions_test::WritePicture(name, region, CGeoPolygonSet(), pieces);
}

TEST(FillContours, TileRandomRegionsOfEveryFamily) {
    const Geos geos;
    for (const regions_test::Family& family : regions_test::RandomFamilies()) {
        for (uint64_t seed = 1; seed <= 60; ++seed) {
            ExpectTiles(geos, "fill_" + family.name + "_" + std::to_string(seed),
                        family.make(seed));
        }
    }
}

// A box with holes in a checkerboard: the holes touch at corners, and the region
// falls apart into squares that touch at corners too.
CGeoPolygonSet Checkerboard(int cells) {
    CGeoPolygonSet region;
    const int outer = region.AddPolygon(regions_test::Box(0, 0, cells, cells));
    for (int i = 0; i < cells; ++i) {
        for (int j = (i % 2); j < cells; j += 2)
            region.AddHole(outer, regions_test::Box(i, j, i + 1, j + 1));
    }
    return region;
}

// A box crowded with diamond holes, one per grid cell and as wide as the cell:
// neighbours touch at their tips and the outermost touch the outer ring.
CGeoPolygonSet TouchingDiamonds(int cells, uint64_t seed) {
    CGeoPolygonSet region;
    const int outer = region.AddPolygon(regions_test::Box(0, 0, cells, cells));
    for (int i = 0; i < cells; ++i) {
        for (int j = 0; j < cells; ++j) {
            if ((static_cast<uint64_t>(i * 31 + j * 17) + seed) % 3 == 0) continue;
            const double x = i + 0.5, y = j + 0.5;
            region.AddHole(outer, regions_test::Ring(
                                      {{x, y - 0.5}, {x - 0.5, y}, {x, y + 0.5}, {x + 0.5, y}}));
        }
    }
    return region;
}

// Random star holes, small enough to stay apart, some straddling where cuts go.
CGeoPolygonSet ScatteredHoles(int count, uint64_t seed) {
    CGeoPolygonSet region;
    const int outer = region.AddPolygon(regions_test::RandomStar(seed, 200, 0, 0, 40, 45));
    const int side = static_cast<int>(std::ceil(std::sqrt(count)));
    for (int k = 0; k < count; ++k) {
        const double x = -25.0 + 50.0 * (k % side) / side;
        const double y = -25.0 + 50.0 * (k / side) / side;
        CGeoCurve hole =
            regions_test::RandomStar(seed + static_cast<uint64_t>(k), 9, x, y, 0.3, 1.2);
        hole.Reverse();
        region.AddHole(outer, hole);
    }
    return region;
}

TEST(FillContours, TilePolygonsCrowdedWithTouchingHoles) {
    const Geos geos;
    ExpectTiles(geos, "fill_checkerboard", Checkerboard(8));
    for (uint64_t seed = 0; seed < 3; ++seed) {
        ExpectTiles(geos, "fill_diamonds_" + std::to_string(seed), TouchingDiamonds(9, seed));
    }
    ExpectTiles(geos, "fill_scattered_holes", ScatteredHoles(300, 5));
}

TEST(FillContours, PiecesAreNoMoreThanNeeded) {
    // A polygon without holes is its own single piece; an empty region has none.
    EXPECT_EQ(FillContours(regions_test::Region({regions_test::Box(0, 0, 3, 2)})).GetRingCount(),
              1);
    EXPECT_TRUE(FillContours(CGeoPolygonSet()).IsEmpty());
}

}  // namespace
