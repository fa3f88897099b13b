#include <gtest/gtest.h>
#include <kestrelle/geo_curve.h>

#include <string>
#include <vector>

#include "curve_test_support.h"

namespace {

const CGeoCurve kSquare = MakeCurve({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}});

TEST(SubtractionTest, SceneCurvesSubtractInBothDirections) {
    const CGeoCurve a = MakeSubtractionCurveA();
    CGeoCurve b = MakeSubtractionCurveB();

    CGeoCurve d(a);
    EXPECT_TRUE(d.Subtract(CGeoCurve(b)));
    ExpectVerticesNear(d,
                       {{0.1468, 0.8061},
                        {0.0312, 0.6129},
                        {0.0919, 0.3158},
                        {0.2941, 0.2437},
                        {0.5917, 0.0735},
                        {0.7448, 0.4052},
                        {0.8344, 0.5638},
                        {0.7105, 0.6274},
                        {0.6858, 0.5467},
                        {0.3738, 0.665},
                        {0.3827, 0.8297},
                        {0.2595, 0.7917},
                        {0.1381, 0.9129},
                        {0.1468, 0.8061}},
                       kFourDecimals);

    EXPECT_TRUE(b.Subtract(CGeoCurve(a)));
    ExpectVerticesNear(b,
                       {{0.3882, 0.9304},
                        {0.3827, 0.8297},
                        {0.4559, 0.8523},
                        {0.6264, 0.6706},
                        {0.7105, 0.6274},
                        {0.7725, 0.8294},
                        {0.5818, 0.9333},
                        {0.3882, 0.9304}},
                       kFourDecimals);

    // The two results meet at the two crossing points exactly.
    EXPECT_TRUE(d.GetPoint(7).IsEqual(b.GetPoint(4)));
    EXPECT_TRUE(d.GetPoint(10).IsEqual(b.GetPoint(1)));
}

TEST(SubtractionTest, CurvesWithoutContactsStayAsTheyWere) {
    const CGeoCurve apart = MakeCurve({{10, 10}, {11, 10}, {11, 11}, {10, 10}});
    const CGeoCurve inner = MakeCurve({{1, 1}, {2, 1}, {2, 2}, {1, 1}});
    struct Case {
        CGeoCurve minuend;
        CGeoCurve subtrahend;
    } cases[] = {{kSquare, apart}, {kSquare, inner}, {inner, kSquare}};
    for (Case& c : cases) {
        CGeoCurve result(c.minuend);
        EXPECT_TRUE(result.Subtract(c.subtrahend));
        ExpectSameVertices(result, c.minuend);
    }
}

TEST(SubtractionTest, CurvesThatAreNotClosedAreRefused) {
    const CGeoCurve open = MakeCurve({{2, -1}, {2, 5}, {6, 5}});
    CGeoCurve square(kSquare);
    EXPECT_FALSE(square.Subtract(open));
    ExpectSameVertices(square, kSquare);

    CGeoCurve openMinuend(open);
    EXPECT_FALSE(openMinuend.Subtract(kSquare));
    ExpectSameVertices(openMinuend, open);

    CGeoCurve empty;
    EXPECT_FALSE(empty.Subtract(kSquare));
    EXPECT_EQ(empty.GetPointCount(), 0);
}

TEST(SubtractionTest, InsideStretchWithBothContactsOnOneSegmentBecomesStraight) {
    // The other curve's bottom edge cuts across the square's top part.
    CGeoCurve square(kSquare);
    EXPECT_TRUE(square.Subtract(MakeCurve({{-1, 3}, {5, 3}, {5, 6}, {-1, 6}, {-1, 3}})));
    ExpectVertices(square, {{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0}});
}

TEST(SubtractionTest, StretchThroughVertexZeroFollowsTheOtherCurve) {
    // The square's vertex 0 lies inside the other curve: the cut follows the other
    // curve's corner (2, 2) instead of running straight from (0, 2) to (2, 0).
    CGeoCurve square(kSquare);
    EXPECT_TRUE(square.Subtract(MakeCurve({{-1, -1}, {2, -1}, {2, 2}, {-1, 2}, {-1, -1}})));
    // The contact that starts the result stays doubled: the first pair is never merged.
    ExpectVertices(square, {{2, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 2}, {2, 2}, {2, 0}});
    EXPECT_DOUBLE_EQ(square.GetArea(), 12.0);
}

TEST(SubtractionTest, ContactsAtAVertexCollapseIntoOneVertex) {
    // The other curve's edge runs through the square's corner (4, 4), which becomes
    // three equal vertices on insertion; the cut-out triangle leaves one of them.
    CGeoCurve square(kSquare);
    EXPECT_TRUE(square.Subtract(MakeCurve({{3, 3}, {6, 6}, {3, 6}, {3, 3}})));
    ExpectVerticesNear(square, {{0, 0}, {4, 0}, {4, 4}, {3, 3}, {3, 4}, {0, 4}, {0, 0}}, 1e-12);
}

TEST(SubtractionTest, CurveMinusItselfBehavesAsMinusACopy) {
    const CGeoCurve a = MakeSubtractionCurveA();
    CGeoCurve withCopy(a);
    const bool copyResult = withCopy.Subtract(CGeoCurve(a));
    CGeoCurve self(a);
    EXPECT_EQ(self.Subtract(self), copyResult);
    ExpectSameVertices(self, withCopy);
}

// The merge distance is 5 * GEO_MERGE_TOL, the bound excluded: a vertex exactly that
// far from the next one stays, one a little nearer goes.
TEST(SubtractionTest, MergeDistanceIsFiveMergeTolerances) {
    const double merge = 5.0 * GEO_MERGE_TOL;
    const CGeoCurve cornerCutter = MakeSquare(3, -1, 2);
    CGeoCurve kept = MakeClosedCurve({{0, 0}, {4, 0}, {4, 4}, {merge, 4}, {0, 4}});
    ASSERT_TRUE(kept.Subtract(cornerCutter));
    ExpectVertices(kept, {{0, 0}, {3, 0}, {3, 1}, {4, 1}, {4, 4}, {merge, 4}, {0, 4}, {0, 0}});
    CGeoCurve merged = MakeClosedCurve({{0, 0}, {4, 0}, {4, 4}, {0.98 * merge, 4}, {0, 4}});
    ASSERT_TRUE(merged.Subtract(cornerCutter));
    ExpectVertices(merged, {{0, 0}, {3, 0}, {3, 1}, {4, 1}, {4, 4}, {0, 4}, {0, 0}});
}

// A cutter whose closing vertex lies half a tolerance from its first: it is closed,
// its closing segment meets the square like any other, and the path through its
// vertex 0 takes vertex 0 itself, never the closing vertex.
TEST(SubtractionTest, CutterClosedWithinToleranceTurnsAtItsVertexZero) {
    CGeoCurve square = MakeSquare(0, 0, 4);
    const double closingX = 3 + 0.5 * GEO_EPS;
    ASSERT_TRUE(square.Subtract(MakeCurve({{3, 3}, {5, 3}, {5, 5}, {3, 5}, {closingX, 3}})));
    ExpectVertices(square,
                   {{0, 0}, {4, 0}, {4, 3}, {3, 3}, {0x1.800000055e63cp+1, 4}, {0, 4}, {0, 0}});
    CGeoCurve open = MakeSquare(0, 0, 4);
    EXPECT_FALSE(open.Subtract(MakeCurve({{3, 3}, {5, 3}, {5, 5}, {3, 5}, {3 + 2 * GEO_EPS, 3}})));
}

// A minuend whose closing vertex lies half a tolerance from its first: the walk stops
// before that vertex and the result is closed by a copy of its first vertex.
TEST(SubtractionTest, MinuendClosedWithinToleranceEndsOnItsFirstVertex) {
    CGeoCurve square = MakeCurve({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0.5 * GEO_EPS, 0}});
    ASSERT_TRUE(square.Subtract(MakeSquare(3, -1, 2)));
    ExpectVertices(square, {{0, 0}, {3, 0}, {3, 1}, {4, 1}, {4, 4}, {0, 4}, {0, 0}});
}

// Cutters touching the square (0, 0)-(4, 4) at its vertex 0, where the walk starts
// and ends: from outside along a line through it, corner to corner, from inside
// with a vertex there (the contact stays a contact), and with a vertex there while
// overlapping the square.
struct VertexZeroCase {
    const char* name;
    CGeoCurve cutter;
    std::vector<CGeoPoint> expected;
};

class SubtractAtVertexZeroTest : public ::testing::TestWithParam<VertexZeroCase> {};

TEST_P(SubtractAtVertexZeroTest, KeepsTheSquareOutsideTheCutter) {
    CGeoCurve square = MakeSquare(0, 0, 4);
    ASSERT_TRUE(square.Subtract(GetParam().cutter));
    ExpectSameVertices(square, MakeCurve(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SubtractAtVertexZeroTest,
    ::testing::Values(VertexZeroCase{"EdgeThroughIt",
                                     MakeClosedCurve({{-1, 1}, {-1, -1}, {1, -1}}),
                                     {{0, 0}, {0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}},
                      VertexZeroCase{"CornerToCorner",
                                     MakeSquare(-2, -2, 2),
                                     {{0, 0}, {0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}},
                      VertexZeroCase{
                          "OverlappingWithAVertexThere",
                          MakeClosedCurve({{0, 0}, {1, -1}, {1, 1}}),
                          {{0, 0}, {0, 0}, {1, 1}, {1, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}}),
    [](const ::testing::TestParamInfo<VertexZeroCase>& param) {
        return std::string(param.param.name);
    });
}  // namespace
