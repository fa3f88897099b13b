// Normalise and the four set operations on random regions of every family, each
// result valid by GEOS and covering the same area as GEOS's answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "geos_support.h"
#include "kestrelle/regions/region_operations.h"
#include "region_checks.h"
#include "region_fixtures.h"

namespace {

using namespace kestrelle::regions;
using regions_test::Family;
using regions_test::Geos;

class AgainstGeos : public ::testing::TestWithParam<Family> {};

TEST_P(AgainstGeos, NormaliseAndOperationsAgree) {
    const Family& family = GetParam();
    const Geos geos;
    for (uint64_t seed = 1; seed <= 120; ++seed) {
        const CGeoPolygonSet a = family.make(seed);
        const CGeoPolygonSet b = family.make(seed + 7919);
        const Geos::Geometry referenceA = geos.EvenOddRegion(a);
        const double scale =
            std::max(1.0, regions_test::RingAreaSum(a) + regions_test::RingAreaSum(b));
        const std::string tag = family.name + "_" + std::to_string(seed);
        ASSERT_TRUE(regions_test::MatchesReference(geos, tag + "_normalise", a, CGeoPolygonSet(),
                                                   Normalise(a), referenceA.get(), scale))
            << tag;
        ASSERT_TRUE(regions_test::OperationsMatchGeos(geos, tag, a, b)) << tag;
    }
}

INSTANTIATE_TEST_SUITE_P(Families, AgainstGeos, ::testing::ValuesIn(regions_test::RandomFamilies()),
                         [](const ::testing::TestParamInfo<Family>& param) {
                             return param.param.name;
                         });

}  // namespace

namespace {

// Inputs large enough for the pair search to spread its boxes over bands: long
// edges crowded at one height, and stars whose spiky borders cross over and over.
TEST(LargeInputsAgainstGeos, CrowdedTeethAndSpikyStars) {
    const Geos geos;
    const CGeoPolygonSet teeth = regions_test::CrowdedTeeth(200);
    ASSERT_TRUE(regions_test::OperationsMatchGeos(geos, "crowded_teeth", teeth,
                                                  regions_test::Moved(teeth, 30.0, 0.7e-6)));
    const CGeoPolygonSet stars[2] = {
        regions_test::Region({regions_test::RandomStar(1, 1500, 0.0, 0.0, 1.0, 2.0)}),
        regions_test::Region({regions_test::RandomStar(2, 1500, 0.1, 0.0, 1.0, 2.0)})};
    ASSERT_TRUE(regions_test::OperationsMatchGeos(geos, "spiky_stars", stars[0], stars[1]));
}

// Long leaning teeth, whose upright boxes crowd so that the pair search turns its
// frame: against a comb leaning a little more, whose teeth cross them at shallow
// angles, and against a copy moved along the teeth, whose edges run parallel to
// theirs and overlap them.
TEST(LargeInputsAgainstGeos, NearlyParallelDiagonals) {
    const Geos geos;
    const CGeoPolygonSet comb = regions_test::LeaningComb(300, 40.0, 1.0);
    ASSERT_TRUE(regions_test::OperationsMatchGeos(
        geos, "leaning_more", comb,
        regions_test::Moved(regions_test::LeaningComb(300, 40.0, 1.01), 0.3, 0.2)));
    ASSERT_TRUE(regions_test::OperationsMatchGeos(geos, "moved_along", comb,
                                                  regions_test::Moved(comb, 0.5, 0.5)));
}

}  // namespace

namespace {

// Under the nonzero rule, overlapping counter-clockwise rings cover their union.
TEST(NonZeroAgainstGeos, OverlappingRingsCoverTheirUnion) {
    const Geos geos;
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        CGeoPolygonSet region;
        Geos::Geometry reference = geos.FromPolygonSet(CGeoPolygonSet());
        for (uint64_t k = 0; k < 3; ++k) {
            CGeoPolygonSet ring;
            ring.AddPolygon(regions_test::RandomStar(seed * 10 + k, 12,
                                                     0.7 * static_cast<double>(k),
                                                     0.3 * static_cast<double>(k), 0.5, 2.0));
            region.AddPolygon(ring.GetRing(0).curve);
            reference = geos.Union(reference.get(), geos.FromPolygonSet(ring).get());
        }
        const double scale = std::max(1.0, regions_test::RingAreaSum(region));
        EXPECT_TRUE(regions_test::MatchesReference(
            geos, "nonzero_" + std::to_string(seed), region, CGeoPolygonSet(),
            Normalise(region, FillRule::NonZero), reference.get(), scale));
    }
}

}  // namespace
