#include <gtest/gtest.h>
#include <kestrelle/geo_curve.h>

#include <vector>

#include "curve_test_support.h"

namespace {

// Closed curve whose first and third segments cross at (1, 1).
const CGeoCurve kFigureEight = MakeCurve({{0, 0}, {2, 2}, {2, 0}, {0, 2}, {0, 0}});

TEST(SelfIntersectionsTest, SceneCurveSplitsIntoFourLoopsInOrder) {
    const CGeoCurve curve = MakeSelfCrossingCurve();
    CCurveArray loops;
    curve.SplitSelfIntersections(loops);
    ASSERT_EQ(loops.GetSize(), 4);

    const CGeoPoint x1(0.57888, 0.11225), x2(0.65243, 0.37272), x3(0.59660, 0.68101);
    ExpectVerticesNear(loops.GetAt(0), {x1, {0.5052, 0.0496}, {0.1536, 0.0656}, x1}, kFourDecimals);
    ExpectVerticesNear(loops.GetAt(1), {x2, {0.6835, 0.2012}, x1, {0.8565, 0.1427}, x2},
                       kFourDecimals);
    ExpectVerticesNear(loops.GetAt(2), {x3, x2, {0.4838, 0.5628}, x3}, kFourDecimals);
    ExpectVerticesNear(loops.GetAt(3), {x3, {0.7527, 0.8446}, {0.553, 0.9217}, x3}, kFourDecimals);
    for (int i = 0; i < loops.GetSize(); ++i)
        EXPECT_TRUE(loops.GetAt(i).IsClosed()) << "loop " << i;

    // The input is left as it was.
    ExpectVertices(curve, {{0.1536, 0.0656},
                           {0.8565, 0.1427},
                           {0.4838, 0.5628},
                           {0.7527, 0.8446},
                           {0.553, 0.9217},
                           {0.6835, 0.2012},
                           {0.5052, 0.0496},
                           {0.1536, 0.0656}});
}

TEST(SelfIntersectionsTest, SceneCrossingsAreEachInsertedTwiceInMirroredOrder) {
    CGeoCurve curve = MakeSelfCrossingCurve();
    CIntArray indices;
    EXPECT_EQ(curve.InsertSelfIntersections(indices), 6);
    ASSERT_EQ(indices.GetSize(), 6);
    // X1 X2 X3 X3 X2 X1 along the curve.
    for (int k = 0; k < 3; ++k) {
        const CGeoPoint outward = curve.GetPoint(indices.GetAt(k));
        const CGeoPoint back = curve.GetPoint(indices.GetAt(5 - k));
        EXPECT_NEAR(outward.x, back.x, 1e-12) << "crossing " << k;
        EXPECT_NEAR(outward.y, back.y, 1e-12) << "crossing " << k;
    }
}

TEST(SelfIntersectionsTest, FigureEightGivesTwoLoops) {
    CGeoCurve rebuilt(kFigureEight);
    CIntArray indices;
    EXPECT_EQ(rebuilt.InsertSelfIntersections(indices), 2);
    ExpectVertices(rebuilt, {{0, 0}, {1, 1}, {2, 2}, {2, 0}, {1, 1}, {0, 2}, {0, 0}});
    EXPECT_EQ(Entries(indices), (std::vector<int>{1, 4}));

    CCurveArray loops;
    kFigureEight.SplitSelfIntersections(loops);
    ASSERT_EQ(loops.GetSize(), 2);
    // The loop through the first vertex, then the inner one.
    ExpectVertices(loops.GetAt(0), {{1, 1}, {0, 2}, {0, 0}, {1, 1}});
    ExpectVertices(loops.GetAt(1), {{1, 1}, {2, 2}, {2, 0}, {1, 1}});
}

TEST(SelfIntersectionsTest, SegmentThroughASharedVertexMeetsBothSegmentsThere) {
    // Segments 2 and 3 meet at (1, 0), which lies on segment 0.
    CGeoCurve curve = MakeCurve({{0, 0}, {2, 0}, {2, 1}, {1, 0}, {1.5, -1}, {0, -1}, {0, 0}});
    CIntArray indices;
    EXPECT_EQ(curve.InsertSelfIntersections(indices), 4);
    ExpectVertices(curve, {{0, 0},
                           {1, 0},
                           {1, 0},
                           {2, 0},
                           {2, 1},
                           {1, 0},
                           {1, 0},
                           {1, 0},
                           {1.5, -1},
                           {0, -1},
                           {0, 0}});
    EXPECT_EQ(Entries(indices), (std::vector<int>{1, 2, 5, 7}));
}

TEST(SelfIntersectionsTest, NeighbouringSegmentsAreNotTested) {
    // Three segments are all neighbours of each other, the first and last included.
    CGeoCurve triangle = MakeCurve({{0, 0}, {4, 0}, {2, 3}, {0, 0}});
    CIntArray indices;
    EXPECT_EQ(triangle.InsertSelfIntersections(indices), 0);
    ExpectVertices(triangle, {{0, 0}, {4, 0}, {2, 3}, {0, 0}});
    EXPECT_EQ(indices.GetSize(), 0);
}

TEST(SelfIntersectionsTest, CurveWithoutSelfContactsIsItsOwnLoop) {
    const CGeoCurve square = MakeCurve({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}});
    for (const CGeoCurve& curve : {square, CGeoCurve(), MakeCurve({{3, 3}})}) {
        CCurveArray loops;
        curve.SplitSelfIntersections(loops);
        ASSERT_EQ(loops.GetSize(), 1);
        EXPECT_EQ(Vertices(loops.GetAt(0)).size(), Vertices(curve).size());
        for (int i = 0; i < curve.GetPointCount(); ++i) {
            EXPECT_EQ(loops.GetAt(0).GetPoint(i).x, curve.GetPoint(i).x);
            EXPECT_EQ(loops.GetAt(0).GetPoint(i).y, curve.GetPoint(i).y);
        }
    }
}

TEST(SelfIntersectionsTest, OutputKeepsWhatItHeldBefore) {
    CCurveArray loops;
    loops.Add(MakeCurve({{9, 9}}));
    kFigureEight.SplitSelfIntersections(loops);
    ASSERT_EQ(loops.GetSize(), 3);
    ExpectVertices(loops.GetAt(0), {{9, 9}});
}

TEST(SelfIntersectionsTest, CurveStoredInTheOutputSplitsLikeACopy) {
    CCurveArray loops;
    loops.Add(kFigureEight);
    // Filling past the first storage step moves the stored curve while splitting.
    for (int i = 0; i < 99; ++i) loops.Add(CGeoCurve());
    loops.GetData()[0].SplitSelfIntersections(loops);
    ASSERT_EQ(loops.GetSize(), 102);
    ExpectVertices(loops.GetAt(100), {{1, 1}, {0, 2}, {0, 0}, {1, 1}});
    ExpectVertices(loops.GetAt(101), {{1, 1}, {2, 2}, {2, 0}, {1, 1}});
}

TEST(SelfIntersectionsTest, UncrossedCurveStoredInTheOutputIsAddedAsItself) {
    const CGeoCurve square = MakeCurve({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
    CCurveArray loops;
    loops.Add(square);
    // The list is full, so adding moves the stored curve.
    for (int i = 0; i < 99; ++i) loops.Add(CGeoCurve());
    loops.GetData()[0].SplitSelfIntersections(loops);
    ASSERT_EQ(loops.GetSize(), 101);
    ExpectVertices(loops.GetAt(100), {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
}

// Crossings met out of mirrored order: no front arc matches its back arc, and the
// loop comes from pairing the leftover arcs, the first later arc with the same end
// points joined onto each.
TEST(SelfIntersectionTest, LeftoverArcsPairUpByTheirEndPoints) {
    const CGeoCurve curve =
        MakeCurve({{1, 1}, {3, 2}, {2, 1}, {2, 3}, {0, 0}, {1, 0}, {1, 2}, {1, 1}});
    CCurveArray loops;
    curve.SplitSelfIntersections(loops);
    ASSERT_EQ(loops.GetSize(), 2);
    ExpectVertices(loops.GetAt(0), {{1, 1}, {1, 1.5}, {1, 1}});
    ExpectVertices(loops.GetAt(1), {{1, 1.5}, {1, 1.5}});
}
}  // namespace
