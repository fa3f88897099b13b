#include <gtest/gtest.h>
#include <kestrelle/geo_curve.h>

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

}  // namespace
