// The point-in-curve test on the curve itself: vertices and points of segments count
// as on the curve however far from the origin the curve lies, and also on segments
// that rise by exactly GEO_EPS.
#include <gtest/gtest.h>
#include <kestrelle/geo_curve.h>

#include <cmath>
#include <random>
#include <string>

#include "curve_test_support.h"

namespace {

TEST(ContainmentAwayFromOriginTest, TriangleFarFromTheOriginContainsItself) {
    const CGeoCurve triangle =
        MakeClosedCurve({{10000.8, 10000.2}, {10000.3, 10000.3}, {10000.6, 10000.5}});
    EXPECT_TRUE(triangle.ContainsPoint(triangle.GetPoint(0)));
    EXPECT_TRUE(triangle.ContainsCurve(triangle));
}

// The first edge of the triangle (0, 0), (1, rise), (0.5, 1), probed at its middle
// and below it. A rise of exactly GEO_EPS is level for GetXAtY but not for the ray
// cast's horizontal rule.
struct RiseCase {
    const char* name;
    double rise;
};

class EdgeRisingByAboutGeoEpsTest : public ::testing::TestWithParam<RiseCase> {};

TEST_P(EdgeRisingByAboutGeoEpsTest, MiddleOfTheEdgeIsOnTheCurve) {
    const double rise = GetParam().rise;
    const CGeoCurve triangle = MakeClosedCurve({{0, 0}, {1, rise}, {0.5, 1}});
    EXPECT_TRUE(triangle.ContainsPoint(CGeoPoint(0.5, 0.5 * rise)));
    EXPECT_FALSE(triangle.ContainsPoint(CGeoPoint(0.5, 0.5 * rise - 3 * GEO_EPS)));
}

INSTANTIATE_TEST_SUITE_P(Rises, EdgeRisingByAboutGeoEpsTest,
                         ::testing::Values(RiseCase{"BelowGeoEps", 0.9e-8},
                                           RiseCase{"ExactlyGeoEps", GEO_EPS},
                                           RiseCase{"AboveGeoEps", 1.1e-8}),
                         [](const ::testing::TestParamInfo<RiseCase>& param) {
                             return std::string(param.param.name);
                         });

// Random triangles and quadrilaterals of unit size, near the origin and moved far
// from it: each contains its vertices and the midpoints of its segments that rise
// by 0.01 or more (a rounded midpoint of a flatter segment may lie more than GEO_EPS
// beside it, measured along the ray).
TEST(ContainmentAwayFromOriginTest, RandomSmallCurvesContainTheirVerticesAndMidpoints) {
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (const double offset : {0.0, 1e2, 1e3, 1e4, 1e5, 1e6}) {
        for (int round = 0; round < 300; ++round) {
            CGeoCurve curve;
            for (int i = 0; i < 3 + round % 2; ++i)
                curve.AddPoint(CGeoPoint(offset + unit(random), offset + unit(random)));
            curve = WithClosingVertex(curve);
            CGeoCurve midpoints;
            for (int i = 0; i < curve.GetSegmentCount(); ++i) {
                const CGeoSegment segment = curve.GetSegment(i);
                if (std::fabs(segment.GetEnd().y - segment.GetStart().y) >= 0.01)
                    midpoints.AddPoint(segment.GetCenter());
            }
            ASSERT_TRUE(curve.ContainsCurve(curve)) << "offset " << offset << ", " << round;
            ASSERT_TRUE(curve.ContainsCurve(midpoints)) << "offset " << offset << ", " << round;
        }
    }
}

}  // namespace
