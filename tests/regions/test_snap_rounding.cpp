// Crossing points rounded to doubles must not leave crossings behind: many nearly
// parallel edges crossing in one tiny area, and fans of needles meeting near a
// point, all stay valid.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "geos_support.h"
#include "kestrelle/regions/region_operations.h"
#include "region_checks.h"
#include "region_fixtures.h"

namespace {

using namespace kestrelle::regions;
using regions_test::Geos;

// Needles across [-1, 1] with slopes and offsets a few ulps apart, so every pair
// crosses near the origin at points no double can hold.
CGeoPolygonSet NearlyParallelNeedles(uint64_t seed, int count) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> jitter(-1.0, 1.0);
    CGeoPolygonSet set;
    for (int i = 0; i < count; ++i) {
        const double slope = 0.1 + 1e-14 * jitter(random);
        const double offset = 1e-14 * jitter(random);
        const double width = 1e-12 * (1.0 + jitter(random));
        set.AddPolygon(regions_test::Ring({{-1.0, offset - slope},
                                           {1.0, offset + slope},
                                           {1.0, offset + slope + width},
                                           {-1.0, offset - slope - width}}));
    }
    return set;
}

// Thin triangles around the origin whose tips miss it by a few ulps.
CGeoPolygonSet Fan(uint64_t seed, int count) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> jitter(-1.0, 1.0);
    CGeoPolygonSet set;
    for (int i = 0; i < count; ++i) {
        const double angle = 2.0 * M_PI * i / count + 1e-3 * jitter(random);
        const CGeoPoint tip(1e-16 * jitter(random), 1e-16 * jitter(random));
        set.AddPolygon(regions_test::Ring({tip,
                                           {std::cos(angle) - 1e-3, std::sin(angle)},
                                           {std::cos(angle), std::sin(angle) + 1e-3},
                                           {-tip.x - std::cos(angle), -tip.y - std::sin(angle)}}));
    }
    return set;
}

void ExpectValidResults(const Geos& geos, const std::string& name, const CGeoPolygonSet& a,
                        const CGeoPolygonSet& b) {
    const CGeoPolygonSet results[] = {Normalise(a),     Normalise(a, FillRule::NonZero),
                                      Union(a, b),      Intersection(a, b),
                                      Difference(a, b), SymmetricDifference(a, b)};
    for (const CGeoPolygonSet& result : results) {
        EXPECT_TRUE(regions_test::IsNormalised(geos, result))
            << name << "\n picture " << regions_test::WritePicture(name, a, b, result);
    }
}

TEST(SnapRounding, NearlyParallelEdgesCrossingInOneSpotStayValid) {
    const Geos geos;
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        ExpectValidResults(geos, "needles_" + std::to_string(seed), NearlyParallelNeedles(seed, 30),
                           NearlyParallelNeedles(seed + 100, 30));
    }
}

TEST(SnapRounding, FansMeetingNearAPointStayValid) {
    const Geos geos;
    for (uint64_t seed = 1; seed <= 4; ++seed) {
        ExpectValidResults(geos, "fan_" + std::to_string(seed), Fan(seed, 16), Fan(seed + 100, 16));
    }
}

}  // namespace
