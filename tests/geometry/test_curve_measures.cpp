/*
 * Checks the measuring calls of CGeoCurve (bounding box, extreme vertices, nearest vertex, signed
 * area with centroid) and the sorting of curve lists by area. Expected values are small numbers
 * worked out by hand, so most comparisons are exact. The two parameterized suites share one shape:
 * a table entry holds the vertices and the expected results, and the test body builds a curve
 * vertex by vertex and measures it once. Empty curves and ties get cases of their own, because
 * callers depend on which index or order comes out.
 */
#include <gtest/gtest.h>
#include <kestrelle/geo_curve.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "curve_test_support.h"

namespace {

// Closed and counter-clockwise. It serves as the container that must reject a centroid that is not
// finite.
const CGeoCurve kUnitSquare = MakeCurve({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});

// The corners of the box come from different vertices: -2 is the x of the second vertex, while -1
// and 4 belong to the third and 5 to the first. Returning a single vertex as a corner would fail.
TEST(CurveMeasuresTest, BoundBoxHoldsEveryVertex) {
    const CGeoBox box = MakeCurve({{1, 5}, {-2, 3}, {4, -1}}).GetBoundBox();
    EXPECT_TRUE(box.IsValid());
    EXPECT_EQ(box.GetMinPoint().x, -2);
    EXPECT_EQ(box.GetMinPoint().y, -1);
    EXPECT_EQ(box.GetMaxPoint().x, 4);
    EXPECT_EQ(box.GetMaxPoint().y, 5);

    // One vertex gives a valid box of zero width and height; only a curve without vertices gives
    // an invalid one.
    const CGeoBox single = MakeCurve({{3, 7}}).GetBoundBox();
    EXPECT_TRUE(single.IsValid());
    EXPECT_EQ(single.GetMinPoint().x, 3);
    EXPECT_EQ(single.GetMaxPoint().y, 7);

    EXPECT_FALSE(CGeoCurve().GetBoundBox().IsValid());
}

// The four numbers are vertex indices, not coordinates.
struct ExtremeCase {
    const char* name;
    std::vector<CGeoPoint> vertices;
    int minX, minY, maxX, maxY;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// its type. Failures then show the case name instead of the raw bytes of the struct.
void PrintTo(const ExtremeCase& c, std::ostream* os) { *os << c.name; }

class ExtremeIndicesTest : public ::testing::TestWithParam<ExtremeCase> {};

TEST_P(ExtremeIndicesTest, LowestIndexWinsAmongEqualExtremes) {
    const ExtremeCase& c = GetParam();
    CGeoCurve curve;
    for (const CGeoPoint& vertex : c.vertices) curve.AddPoint(vertex);
    // -7 can never be a vertex index, so an output that the call leaves unwritten fails the
    // comparisons below.
    int minX = -7, minY = -7, maxX = -7, maxY = -7;
    ASSERT_TRUE(curve.GetExtremeIndices(minX, minY, maxX, maxY));
    EXPECT_EQ(minX, c.minX);
    EXPECT_EQ(minY, c.minY);
    EXPECT_EQ(maxX, c.maxX);
    EXPECT_EQ(maxY, c.maxY);
}

// In SharedMinimumX the x values are 1, 0, 2, 0: the minimum 0 occurs at vertices 1 and 3, and 1
// is expected. The closing vertex of a closed curve repeats vertex 0 and must not take over its
// extremes. The lambda turns the case names into test names, so they must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtremeIndicesTest,
    ::testing::Values(
        ExtremeCase{"OneVertex", {{5, 5}}, 0, 0, 0, 0},
        ExtremeCase{"SharedMinimumX", {{1, 0}, {0, 1}, {2, 2}, {0, 3}}, 1, 0, 2, 3},
        ExtremeCase{
            "ClosedSquareKeepsVertexZero", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 0, 0, 1, 2},
        ExtremeCase{"Diamond", {{2, 0}, {4, 2}, {2, 4}, {0, 2}, {2, 0}}, 3, 0, 1, 2}),
    [](const ::testing::TestParamInfo<ExtremeCase>& param_info) { return param_info.param.name; });

TEST(CurveMeasuresTest, ExtremeIndicesOfAnEmptyCurveLeaveTheOutputsAlone) {
    int minX = -7, minY = -7, maxX = -7, maxY = -7;
    EXPECT_FALSE(CGeoCurve().GetExtremeIndices(minX, minY, maxX, maxY));
    EXPECT_EQ(minX, -7);
    EXPECT_EQ(minY, -7);
    EXPECT_EQ(maxX, -7);
    EXPECT_EQ(maxY, -7);
}

TEST(CurveMeasuresTest, NearestVertexInsideTheSearchBox) {
    // From the target (2, 0), vertices 0, 1, 2 and 4 are all exactly 2 away, and vertex 3 is
    // farther.
    const CGeoCurve curve = MakeCurve({{0, 0}, {4, 0}, {2, 2}, {0, 4}, {2, -2}});
    const CGeoPoint target(2, 0);
    const CGeoBox all(CGeoPoint(-10, -10), CGeoPoint(10, 10));
    // (2, 2) and (2, -2) are as near as (0, 0) and (4, 0): the lowest index wins.
    EXPECT_EQ(curve.FindNearestVertex(target, all), 0);
    // Vertex 1 lies exactly on the box's left edge and counts as inside.
    EXPECT_EQ(curve.FindNearestVertex(target, CGeoBox(CGeoPoint(4, -1), CGeoPoint(9, 9))), 1);
    EXPECT_EQ(curve.FindNearestVertex(target, CGeoBox(CGeoPoint(1, 1), CGeoPoint(3, 3))), 2);
    // No vertex lies in this box, so the answer is -1, the same as for an empty curve.
    EXPECT_EQ(curve.FindNearestVertex(target, CGeoBox(CGeoPoint(5, 5), CGeoPoint(6, 6))), -1);
    EXPECT_EQ(CGeoCurve().FindNearestVertex(target, all), -1);
    // A strictly nearer later vertex replaces the first one taken.
    EXPECT_EQ(curve.FindNearestVertex(CGeoPoint(2, 1.9), all), 2);
}

// The area is signed: positive for counter-clockwise vertices, negative for clockwise ones. The
// centroid does not depend on the direction.
struct AreaCase {
    const char* name;
    std::vector<CGeoPoint> vertices;
    double area;
    double centroidX;
    double centroidY;
};

void PrintTo(const AreaCase& c, std::ostream* os) { *os << c.name; }

class AreaCentroidTest : public ::testing::TestWithParam<AreaCase> {};

TEST_P(AreaCentroidTest, ShoelaceOverStoredSegments) {
    const AreaCase& c = GetParam();
    CGeoCurve curve;
    for (const CGeoPoint& vertex : c.vertices) curve.AddPoint(vertex);
    CGeoPoint centroid;
    // The area is the return value and the centroid comes back through the argument. The areas are
    // exact in binary, while centroids such as 4/3 are rounded and need the tolerance of
    // EXPECT_DOUBLE_EQ.
    EXPECT_EQ(curve.GetAreaCentroid(centroid), c.area);
    EXPECT_EQ(curve.GetArea(), c.area);
    EXPECT_DOUBLE_EQ(centroid.x, c.centroidX);
    EXPECT_DOUBLE_EQ(centroid.y, c.centroidY);
}

// The open triangle has cross products 0 and 2, so its area is 2 / 2 = 1 and its centroid x is (2
// + 2) * 2 / (6 * 1) = 4/3. Closing it adds the segment from (2, 1) to (1, 0) with cross product
// -1, which brings the area to 0.5 and x to (8 - 3) / 3 = 5/3.
INSTANTIATE_TEST_SUITE_P(
    Cases, AreaCentroidTest,
    ::testing::Values(
        AreaCase{"CounterClockwiseSquare", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 1.0, 0.5, 0.5},
        AreaCase{"ClockwiseSquare", {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}, -1.0, 0.5, 0.5},
        AreaCase{"OpenTriangleHasNoClosingTerm", {{1, 0}, {2, 0}, {2, 1}}, 1.0, 4.0 / 3, 1.0 / 3},
        AreaCase{"ClosedTriangle", {{1, 0}, {2, 0}, {2, 1}, {1, 0}}, 0.5, 5.0 / 3, 1.0 / 3},
        AreaCase{"OffsetRectangle", {{2, 3}, {6, 3}, {6, 5}, {2, 5}, {2, 3}}, 8.0, 4.0, 4.0}),
    [](const ::testing::TestParamInfo<AreaCase>& param_info) { return param_info.param.name; });

// A curve without area has no centroid: the area is 0 and the centroid is not
// finite, so that no containment test accepts it.
TEST(CurveMeasuresTest, ZeroAreaGivesANonFiniteCentroid) {
    const std::vector<CGeoCurve> flat = {CGeoCurve(), MakeCurve({{1, 1}}),
                                         MakeCurve({{0, 0}, {3, 3}}),
                                         MakeCurve({{0, 0}, {1, 1}, {2, 2}, {0, 0}}),
                                         // A figure eight whose two loops cancel.
                                         MakeCurve({{0, 0}, {1, 1}, {1, 0}, {0, 1}, {0, 0}})};
    for (const CGeoCurve& curve : flat) {
        // Starts finite, so a call that returned 0 without writing the centroid would fail the
        // checks below.
        CGeoPoint centroid(5, 5);
        EXPECT_EQ(curve.GetAreaCentroid(centroid), 0.0);
        EXPECT_FALSE(std::isfinite(centroid.x));
        EXPECT_FALSE(std::isfinite(centroid.y));
        EXPECT_FALSE(kUnitSquare.ContainsPoint(centroid));
    }
}

TEST(SortCurvesByAreaTest, OrdersByAbsoluteAreaAndKeepsOrientation) {
    CCurveArray curves;
    CGeoCurve clockwise = MakeSquare(0, 0, 2);
    clockwise.Reverse();  // area -4
    curves.Add(clockwise);
    curves.Add(MakeSquare(0, 0, 1));
    curves.Add(MakeSquare(0, 0, 3));

    // The flag asks for descending order. The clockwise square ranks by 4, between 9 and 1, yet
    // still reports -4 afterwards, so sorting must not turn it round.
    SortCurvesByArea(curves, true);
    EXPECT_EQ(curves.GetAt(0).GetArea(), 9.0);
    EXPECT_EQ(curves.GetAt(1).GetArea(), -4.0);
    EXPECT_EQ(curves.GetAt(2).GetArea(), 1.0);

    SortCurvesByArea(curves, false);
    EXPECT_EQ(curves.GetAt(0).GetArea(), 1.0);
    EXPECT_EQ(curves.GetAt(1).GetArea(), -4.0);
    EXPECT_EQ(curves.GetAt(2).GetArea(), 9.0);
}

// The exchange sort compares each position with all later ones and swaps on a strict difference.
// Ascending, 4 (first) stays against 4 (second), then swaps with 1, giving 1, second, first. A
// stable sort would keep first before second and fail here.
TEST(SortCurvesByAreaTest, EqualAreasFollowTheExchangeOrder) {
    // Areas 4 (first), 4 (second, clockwise), 1, told apart by their first vertex.
    CCurveArray curves;
    curves.Add(MakeSquare(0, 0, 2));
    CGeoCurve second = MakeSquare(0, 0, 2);
    // The shift changes the x of the first vertex but not the size of the area, so the two equal
    // squares can be told apart after sorting.
    second.Offset(10, 0);
    second.Reverse();
    curves.Add(second);
    curves.Add(MakeSquare(0, 0, 1));

    SortCurvesByArea(curves, false);
    EXPECT_EQ(curves.GetAt(0).GetArea(), 1.0);
    EXPECT_EQ(curves.GetAt(1).GetFirstPoint().x, 10.0);
    EXPECT_EQ(curves.GetAt(2).GetFirstPoint().x, 0.0);
    EXPECT_EQ(curves.GetAt(2).GetArea(), 4.0);
}

TEST(SortCurvesByAreaTest, EmptyAndSingleListsAreFine) {
    CCurveArray none;
    SortCurvesByArea(none, true);
    EXPECT_EQ(none.GetSize(), 0);
    CCurveArray one;
    one.Add(MakeSquare(0, 0, 2));
    SortCurvesByArea(one, true);
    ASSERT_EQ(one.GetSize(), 1);
    EXPECT_EQ(one.GetAt(0).GetArea(), 4.0);
}

}  // namespace
