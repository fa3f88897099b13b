#include <gtest/gtest.h>
#include <kestrelle/geo_curve.h>

#include <ostream>
#include <string>
#include <vector>

#include "curve_test_support.h"

namespace {

const CGeoCurve kSquare = MakeCurve({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}});
const CGeoCurve kDiamond = MakeCurve({{2, 0}, {4, 2}, {2, 4}, {0, 2}, {2, 0}});
// The same diamond with its seam at the right corner.
const CGeoCurve kSeamDiamond = MakeCurve({{4, 2}, {2, 4}, {0, 2}, {2, 0}, {4, 2}});

// A steep left side ending at (5, 0), where a shallow top edge starts.
const CGeoCurve kShallowTop = MakeCurve({{5, -3}, {5, 0}, {15, 1}, {15, -3}, {5, -3}});
// The same outline the other way round: the shallow edge ends at (5, 0).
const CGeoCurve kShallowTopReversed = MakeCurve({{5, -3}, {15, -3}, {15, 1}, {5, 0}, {5, -3}});

struct PointCase {
    const char* name;
    const CGeoCurve* curve;
    CGeoPoint point;
    bool inside;
};

void PrintTo(const PointCase& c, std::ostream* os) { *os << c.name; }

class ContainsPointTest : public ::testing::TestWithParam<PointCase> {};

TEST_P(ContainsPointTest, AnswersByRayCasting) {
    const PointCase& c = GetParam();
    EXPECT_EQ(c.curve->ContainsPoint(c.point), c.inside)
        << "point (" << c.point.x << ", " << c.point.y << ")";
}

std::string CaseName(const ::testing::TestParamInfo<PointCase>& param_info) {
    return param_info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Square, ContainsPointTest,
    ::testing::Values(PointCase{"Centre", &kSquare, {2, 2}, true},
                      PointCase{"RightOfTheSquare", &kSquare, {5, 2}, false},
                      PointCase{"LeftOfTheSquare", &kSquare, {-1, 2}, false},
                      PointCase{"OnBottomEdge", &kSquare, {2, 0}, true},
                      PointCase{"OnRightEdge", &kSquare, {4, 2}, true},
                      PointCase{"OnTopEdge", &kSquare, {3, 4}, true},
                      PointCase{"OnSeamCorner", &kSquare, {0, 0}, true},
                      PointCase{"OnTopLeftCorner", &kSquare, {0, 4}, true},
                      PointCase{"OnTopRightCorner", &kSquare, {4, 4}, true},
                      PointCase{"WithinToleranceAboveTop", &kSquare, {2, 4 + 0.5e-8}, true},
                      PointCase{"BeyondToleranceAboveTop", &kSquare, {2, 4 + 2e-8}, false},
                      PointCase{"WithinToleranceLeftOfLeft", &kSquare, {-0.5e-8, 2}, true},
                      // A segment wholly left of the point is skipped without tolerance.
                      PointCase{"JustRightOfRightEdge", &kSquare, {4 + 0.5e-8, 2}, false},
                      PointCase{"BeyondToleranceRightOfRight", &kSquare, {4 + 2e-8, 2}, false},
                      PointCase{"WithinToleranceBelowBottom", &kSquare, {2, -0.5e-8}, true},
                      PointCase{"RayAlongTopEdge", &kSquare, {-1, 4}, false},
                      PointCase{"RayAlongBottomEdge", &kSquare, {-1, 0}, false},
                      PointCase{"RightOfTopEdgeLine", &kSquare, {5, 4}, false}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Diamond, ContainsPointTest,
    ::testing::Values(PointCase{"RayThroughRightVertex", &kDiamond, {1, 2}, true},
                      PointCase{"RayThroughBothSideVertices", &kDiamond, {-1, 2}, false},
                      PointCase{"RayTouchesTopVertex", &kDiamond, {1, 4}, false},
                      PointCase{"RayTouchesBottomVertex", &kDiamond, {1, 0}, false},
                      PointCase{"OnTopVertex", &kDiamond, {2, 4}, true},
                      PointCase{"OnSlantedEdge", &kDiamond, {3, 3}, true},
                      PointCase{"Centre", &kDiamond, {2, 2}, true},
                      PointCase{"OutsideACorner", &kDiamond, {0.5, 0.5}, false},
                      PointCase{"SeamRayThroughRightVertex", &kSeamDiamond, {1, 2}, true},
                      PointCase{"SeamRayThroughBothSideVertices", &kSeamDiamond, {-1, 2}, false},
                      PointCase{"SeamRayTouchesTopVertex", &kSeamDiamond, {1, 4}, false},
                      PointCase{"SeamOnSeamVertex", &kSeamDiamond, {4, 2}, true},
                      PointCase{"SeamCentre", &kSeamDiamond, {2, 2}, true}),
    CaseName);

// The passage through (5, 0) is counted once although the shallow edge starting
// there, extended to the ray's height, meets it 5e-8 away from the vertex.
INSTANTIATE_TEST_SUITE_P(
    NearVertexHeight, ContainsPointTest,
    ::testing::Values(PointCase{"JustBelowTheVertex", &kShallowTop, {0, -5e-9}, false},
                      PointCase{"JustAboveTheVertex", &kShallowTop, {0, 5e-9}, false},
                      PointCase{"ReversedJustBelow", &kShallowTopReversed, {0, -5e-9}, false},
                      PointCase{"ReversedJustAbove", &kShallowTopReversed, {0, 5e-9}, false}),
    CaseName);

// Points whose height lies within a few tolerances of a vertex's height: the
// answer must not depend on how near the ray passes the vertex.
struct NearVertexCase {
    const char* name;
    const CGeoCurve* curve;
    CGeoPoint point;  // at the vertex's height exactly
    bool inside;
};

void PrintTo(const NearVertexCase& c, std::ostream* os) { *os << c.name; }

class NearVertexHeightTest : public ::testing::TestWithParam<NearVertexCase> {};

TEST_P(NearVertexHeightTest, AnswerHoldsForEveryNearbyHeight) {
    const NearVertexCase& c = GetParam();
    const double offsets[] = {-2e-8, -1e-8,  -0.75e-8, -0.5e-8, -1e-9, 0.0,
                              1e-9,  0.5e-8, 0.75e-8,  1e-8,    2e-8};
    for (const double offset : offsets) {
        const CGeoPoint point(c.point.x, c.point.y + offset);
        EXPECT_EQ(c.curve->ContainsPoint(point), c.inside) << "height offset " << offset;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NearVertexHeightTest,
    ::testing::Values(NearVertexCase{"ShallowTopLeftOfJunction", &kShallowTop, {0, 0}, false},
                      NearVertexCase{"ShallowTopInsideNearJunction", &kShallowTop, {7, 0}, true},
                      NearVertexCase{"ShallowTopLeftOfApex", &kShallowTop, {0, 1}, false},
                      NearVertexCase{"ShallowTopLeftOfBottom", &kShallowTop, {0, -3}, false},
                      NearVertexCase{"ReversedLeftOfJunction", &kShallowTopReversed, {0, 0}, false},
                      NearVertexCase{
                          "ReversedInsideNearJunction", &kShallowTopReversed, {7, 0}, true},
                      NearVertexCase{"ReversedLeftOfApex", &kShallowTopReversed, {0, 1}, false},
                      NearVertexCase{"DiamondInsideSideVertices", &kDiamond, {1, 2}, true},
                      NearVertexCase{"DiamondLeftOfSideVertices", &kDiamond, {-1, 2}, false},
                      NearVertexCase{"DiamondLeftOfTopVertex", &kDiamond, {1, 4}, false},
                      NearVertexCase{"DiamondLeftOfBottomVertex", &kDiamond, {1, 0}, false},
                      NearVertexCase{"SeamDiamondInside", &kSeamDiamond, {1, 2}, true},
                      NearVertexCase{"SeamDiamondLeft", &kSeamDiamond, {-1, 2}, false}),
    [](const ::testing::TestParamInfo<NearVertexCase>& param_info) {
        return param_info.param.name;
    });

TEST(ContainsPointTest, OpenCurveContainsNothing) {
    const CGeoCurve open = MakeCurve({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 1e-6}});
    for (const CGeoPoint point : {CGeoPoint(2, 2), CGeoPoint(2, 0), CGeoPoint(0, 0)}) {
        EXPECT_FALSE(open.ContainsPoint(point));
    }
    EXPECT_FALSE(CGeoCurve().ContainsPoint(CGeoPoint(0, 0)));
}

TEST(ContainsPointTest, ClosedCurveOfOneVertexContainsNothing) {
    const CGeoCurve single = MakeCurve({{1, 1}});
    EXPECT_FALSE(single.ContainsPoint(CGeoPoint(1, 1)));
}

// Every vertex lies within GEO_EPS of the ray's line y = 0 while the first two
// segments are too steep to count as horizontal: the test answers, and does not
// walk round the curve for ever.
TEST(ContainsPointTest, CurveFlatOnTheRayLineGivesAnAnswer) {
    const CGeoCurve flat =
        MakeCurve({{0, -0.99e-8}, {4e-7, 0.02e-8}, {8e-7, -0.99e-8}, {0, -0.99e-8}});
    ASSERT_TRUE(flat.IsClosed());
    EXPECT_FALSE(flat.ContainsPoint(CGeoPoint(-1, 0)));
    EXPECT_FALSE(flat.ContainsPoint(CGeoPoint(1, 0)));
    EXPECT_TRUE(flat.ContainsPoint(CGeoPoint(4e-7, 0)));
}

TEST(ContainsCurveTest, TestsEveryVertexOfTheOtherCurve) {
    const CGeoCurve small = MakeCurve({{1, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 1}});
    EXPECT_TRUE(kSquare.ContainsCurve(small));
    EXPECT_FALSE(small.ContainsCurve(kSquare));

    // A vertex on the big square's edge counts as inside.
    const CGeoCurve touching = MakeCurve({{0, 1}, {2, 1}, {2, 3}, {0, 1}});
    EXPECT_TRUE(kSquare.ContainsCurve(touching));

    const CGeoCurve poking = MakeCurve({{1, 1}, {5, 1}, {3, 3}, {1, 1}});
    EXPECT_FALSE(kSquare.ContainsCurve(poking));

    // Only vertices are tested: this curve leaves the U through its notch between
    // its two vertices, one in each arm.
    const CGeoCurve u =
        MakeCurve({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}, {0, 0}});
    const CGeoCurve across = MakeCurve({{0.5, 2}, {2.5, 2}});
    EXPECT_FALSE(u.ContainsPoint(CGeoPoint(1.5, 2)));
    EXPECT_TRUE(u.ContainsCurve(across));
}

TEST(ContainsCurveTest, EmptyOtherAndOpenReceiver) {
    EXPECT_TRUE(kSquare.ContainsCurve(CGeoCurve()));
    const CGeoCurve open = MakeCurve({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    EXPECT_FALSE(open.ContainsCurve(CGeoCurve()));
    EXPECT_FALSE(open.ContainsCurve(MakeCurve({{1, 1}})));
    EXPECT_FALSE(CGeoCurve().ContainsCurve(CGeoCurve()));
}

// The demonstration's point-in-curve picture: a grid of running sums laid over the
// bounding box of an eleven-corner curve.
TEST(ContainsPointTest, DemonstrationGrid) {
    const double corners[][2] = {{0.2468, 0.8061}, {0.1312, 0.6129}, {0.1919, 0.3158},
                                 {0.3941, 0.2437}, {0.6917, 0.0735}, {0.8448, 0.4052},
                                 {0.9344, 0.5638}, {0.7264, 0.6706}, {0.5559, 0.8523},
                                 {0.3595, 0.7917}, {0.2381, 0.9129}};
    CGeoCurve curve;
    for (const auto& corner : corners) curve.AddPoint(CGeoPoint(corner[0], corner[1]));
    curve.AddPoint(curve.GetPoint(0));
    ASSERT_EQ(curve.GetPointCount(), 12);

    // Columns left to right; within a column, rows from the bottom.
    const char* const expected[] = {"-----", "--+++", "-++++", "-++++", "--++-"};
    const CGeoBox box = curve.GetBoundBox();
    std::vector<std::string> columns;
    std::vector<double> columnXs;
    int inside = 0;
    int points = 0;
    double x = box.GetMinPoint().x;
    while (x < box.GetMaxPoint().x) {
        std::string column;
        double y = box.GetMinPoint().y;
        while (y < box.GetMaxPoint().y) {
            const bool contained = curve.ContainsPoint(CGeoPoint(x, y));
            column += contained ? '+' : '-';
            inside += contained ? 1 : 0;
            ++points;
            y = y + (box.GetMaxPoint().y - box.GetMinPoint().y) * 0.2;
        }
        columns.push_back(column);
        columnXs.push_back(x);
        x = x + (box.GetMaxPoint().x - box.GetMinPoint().x) * 0.2;
    }
    EXPECT_EQ(x, 0.9344);  // the sixth column would sit on the box's edge
    EXPECT_EQ(points, 25);
    EXPECT_EQ(inside, 13);
    ASSERT_EQ(columns.size(), 5u);
    for (size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(columns[i], expected[i]) << "column at x = " << columnXs[i];
    }
}

}  // namespace
