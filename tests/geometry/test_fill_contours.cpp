/*
 * Pins how BuildFillContours and MergeHoles turn nested closed curves into contours that can be
 * filled without holes. The input is sorted by absolute area, so an outer curve comes before the
 * holes and islands inside it. Holes are then joined to their outer curve by bridges that cut the
 * remaining area into pieces, and the pieces are appended to the output. Simple geometry is
 * checked vertex by vertex; elsewhere the areas of the pieces are summed and sample points inside
 * a hole must lie in no piece.
 */
#include <gtest/gtest.h>
#include <kestrelle/curve_algorithms.h>
#include <kestrelle/geo_curve.h>

#include <cmath>

#include "curve_test_support.h"

namespace {

// Drops the sign of GetArea, so that the areas of several pieces can be added and compared with
// outer minus holes.
double AbsoluteArea(const CGeoCurve& curve) { return std::fabs(curve.GetArea()); }

// Works on a fresh input list and an empty output, because the call reorders the one and appends
// to the other. The sizes and indices that callers check therefore refer to this call's results
// alone.
CCurveArray Contours(std::initializer_list<CGeoCurve> curves) {
    CCurveArray input;
    for (const CGeoCurve& curve : curves) input.Add(curve);
    CCurveArray output;
    BuildFillContours(output, input);
    return output;
}

const CGeoCurve kOuter = MakeSquare(0, 0, 10);

TEST(FillContoursTest, SceneCurvesGiveThreeContours) {
    CCurveArray input;
    input.Add(MakeFillOuter());
    input.Add(MakeFillFirstInner());
    input.Add(MakeFillSecondInner());
    CCurveArray output;
    BuildFillContours(output, input);
    ASSERT_EQ(output.GetSize(), 3);
    ExpectVerticesNear(output.GetAt(0),
                       {{0.3388, 0.795},
                        {0.8489, 0.9006},
                        {0.864, 0.6328},
                        {0.7558, 0.591},
                        {0.445, 0.674},
                        {0.3388, 0.795}},
                       kFourDecimals);
    // Neighbouring pieces share their bridges and run along them in opposite directions: the first
    // piece ends with (0.445, 0.674) to (0.3388, 0.795), and this one starts with the same edge
    // reversed. The repeated vertices in these lists belong to the expected result.
    ExpectVerticesNear(output.GetAt(1),
                       {{0.1423, 0.4252},
                        {0.3388, 0.795},
                        {0.445, 0.674},
                        {0.4476, 0.5563},
                        {0.4476, 0.5563},
                        {0.6566, 0.4573},
                        {0.5857, 0.3321},
                        {0.3288, 0.5099},
                        {0.2182, 0.3864},
                        {0.1423, 0.4252}},
                       kFourDecimals);
    ExpectVerticesNear(output.GetAt(2),
                       {{0.6566, 0.4573},
                        {0.7558, 0.591},
                        {0.864, 0.6328},
                        {0.864, 0.6328},
                        {0.6977, 0.1762},
                        {0.4672, 0.1574},
                        {0.2591, 0.0546},
                        {0.2591, 0.0546},
                        {0.1423, 0.4252},
                        {0.2182, 0.3864},
                        {0.3045, 0.2029},
                        {0.3045, 0.2029},
                        {0.3532, 0.3695},
                        {0.3532, 0.3695},
                        {0.5857, 0.3321},
                        {0.6566, 0.4573}},
                       kFourDecimals);

    // The input is sorted by absolute area, largest first, and otherwise unchanged.
    ASSERT_EQ(input.GetSize(), 3);
    ExpectSameVertices(input.GetAt(0), MakeFillOuter());
    // The second inner curve was added last but has the larger area, so the sort moves it ahead of
    // the first.
    ExpectSameVertices(input.GetAt(1), MakeFillSecondInner());
    ExpectSameVertices(input.GetAt(2), MakeFillFirstInner());
}

// The three separate squares have areas 1, 9 and 4 and must come out as 9, 4, 1, each with its
// vertices unchanged. An empty input gives an empty output.
TEST(FillContoursTest, CurvesWithoutHolesAreCopiedLargestFirst) {
    CCurveArray input;
    CCurveArray output;
    BuildFillContours(output, input);
    EXPECT_EQ(output.GetSize(), 0);

    const CCurveArray single = Contours({MakeSquare(0, 0, 1)});
    ASSERT_EQ(single.GetSize(), 1);
    ExpectSameVertices(single.GetAt(0), MakeSquare(0, 0, 1));

    const CCurveArray apart =
        Contours({MakeSquare(0, 0, 1), MakeSquare(5, 0, 3), MakeSquare(0, 5, 2)});
    ASSERT_EQ(apart.GetSize(), 3);
    ExpectSameVertices(apart.GetAt(0), MakeSquare(5, 0, 3));
    ExpectSameVertices(apart.GetAt(1), MakeSquare(0, 5, 2));
    ExpectSameVertices(apart.GetAt(2), MakeSquare(0, 0, 1));
}

TEST(FillContoursTest, OutputKeepsWhatItHeldBefore) {
    CCurveArray input;
    input.Add(MakeSquare(0, 0, 1));
    CCurveArray output;
    // A one-vertex marker that must stay at index 0, which shows that results are appended and the
    // output is not cleared first.
    output.Add(MakeCurve({{9, 9}}));
    BuildFillContours(output, input);
    ASSERT_EQ(output.GetSize(), 2);
    ExpectVertices(output.GetAt(0), {{9, 9}});
}

// The bridges run from (4, 4) to (0, 0) and from (6, 4) to (10, 0). They cut off a lower trapezium
// of area (10 + 2) / 2 * 4 = 24 and leave a second piece of 72, together 100 - 4 = 96.
TEST(FillContoursTest, OneHoleGivesTwoPiecesJoinedByBridges) {
    const CCurveArray output = Contours({MakeSquare(4, 4, 2), kOuter});
    ASSERT_EQ(output.GetSize(), 2);
    ExpectVertices(output.GetAt(0), {{0, 0}, {10, 0}, {6, 4}, {4, 4}, {0, 0}});
    ExpectVertices(output.GetAt(1),
                   {{10, 0}, {10, 10}, {0, 10}, {0, 0}, {4, 4}, {4, 6}, {6, 6}, {6, 4}, {10, 0}});
}

TEST(FillContoursTest, StronglyConcaveHoleTakesAChordMidpointAsInnerPoint) {
    // A C-shaped hole whose centroid lies in its opening.
    const CGeoCurve hole =
        MakeClosedCurve({{1, 1}, {9, 1}, {9, 2}, {2, 2}, {2, 8}, {9, 8}, {9, 9}, {1, 9}});
    CGeoPoint centroid;
    // The C is an 8 by 8 square less a 7 by 6 opening, 64 - 42 = 22. Its centroid is at about
    // (4.05, 5), within the opening, so these two checks confirm that the curve really needs the
    // fallback to a chord.
    ASSERT_DOUBLE_EQ(hole.GetAreaCentroid(centroid), 22.0);
    ASSERT_FALSE(hole.ContainsPoint(centroid));

    const CCurveArray output = Contours({kOuter, hole});
    ASSERT_EQ(output.GetSize(), 2);
    // The two pieces cover the outer square without the hole, and neither holds the
    // inner point (5, 1.5), the midpoint of the chord from vertex 0 to vertex 2.
    EXPECT_NEAR(AbsoluteArea(output.GetAt(0)) + AbsoluteArea(output.GetAt(1)), 100.0 - 22.0, 1e-9);
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(output.GetAt(i).ContainsPoint(CGeoPoint(5, 1.5)));
}

TEST(FillContoursTest, HoleStraddlingABridgeIsCutFromBothPieces) {
    // The first hole's bridge runs from (4, 4) to (0, 0), across the second hole.
    const CGeoCurve straddling = MakeSquare(1, 1, 1);
    const CCurveArray output = Contours({kOuter, MakeSquare(4, 4, 2), straddling});
    ASSERT_EQ(output.GetSize(), 2);
    EXPECT_NEAR(AbsoluteArea(output.GetAt(0)) + AbsoluteArea(output.GetAt(1)), 100.0 - 4.0 - 1.0,
                1e-9);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(output.GetAt(i).IsClosed());
        // The two points lie inside the small hole on either side of the diagonal y = x that the
        // bridge follows, so the hole has to be missing from the piece on each side.
        EXPECT_FALSE(output.GetAt(i).ContainsPoint(CGeoPoint(1.5, 1.6)));
        EXPECT_FALSE(output.GetAt(i).ContainsPoint(CGeoPoint(1.6, 1.5)));
    }
}

// A hole that yields no inner point must leave no trace: the outer curve comes out unchanged, or
// merged with the remaining holes alone.
TEST(FillContoursTest, HoleWithoutInnerPointIsIgnored) {
    // An open curve inside the outer one contains no point at all.
    const CGeoCurve open = MakeCurve({{3, 3}, {5, 3}, {5, 5}});
    const CCurveArray alone = Contours({kOuter, open});
    ASSERT_EQ(alone.GetSize(), 1);
    ExpectSameVertices(alone.GetAt(0), kOuter);

    // With another hole, that one is merged as if the first had not been there.
    const CGeoCurve hole = MakeSquare(6, 6, 1);
    const CCurveArray merged = Contours({kOuter, open, hole});
    const CCurveArray reference = Contours({kOuter, hole});
    ASSERT_EQ(merged.GetSize(), 2);
    ASSERT_EQ(reference.GetSize(), 2);
    for (int i = 0; i < 2; ++i) ExpectSameVertices(merged.GetAt(i), reference.GetAt(i));

    // A closed curve of zero area has no inner point either.
    const CCurveArray flat = Contours({kOuter, MakeCurve({{3, 3}, {5, 5}, {3, 3}})});
    ASSERT_EQ(flat.GetSize(), 1);
    ExpectSameVertices(flat.GetAt(0), kOuter);
}

// MergeHoles edits the list it is given: the open curve at the front is removed, while the usable
// square stays in the list after being merged.
TEST(FillContoursTest, DroppedLeadingHolesLeaveTheHoleList) {
    CCurveArray holes;
    holes.Add(MakeCurve({{3, 3}, {5, 3}, {5, 5}}));
    holes.Add(MakeSquare(6, 6, 1));
    CCurveArray output;
    MergeHoles(output, kOuter, holes);
    EXPECT_EQ(output.GetSize(), 2);
    ASSERT_EQ(holes.GetSize(), 1);
    ExpectSameVertices(holes.GetAt(0), MakeSquare(6, 6, 1));

    CCurveArray none;
    // With no holes nothing is appended, not even the outer curve, so the size stays at 2 from the
    // call before.
    MergeHoles(output, kOuter, none);
    EXPECT_EQ(output.GetSize(), 2);
}

TEST(FillContoursTest, BridgesThatFindTheSameOuterVertexEndAtTheNextOne) {
    // A flat vertical hole: both bridge vertices lie on x = 5, and the diamond's
    // bottom corner is the nearest outer vertex to both.
    const CGeoCurve diamond = MakeClosedCurve({{5, 0}, {10, 5}, {5, 10}, {0, 5}});
    CCurveArray holes;
    // This hole has no area either, yet it is merged, so zero area alone does not make a hole drop
    // out.
    holes.Add(MakeClosedCurve({{5, 1}, {5, 2}, {5, 3}}));
    CCurveArray output;
    MergeHoles(output, diamond, holes);
    ASSERT_EQ(output.GetSize(), 2);
    ExpectVertices(output.GetAt(0), {{5, 0}, {10, 5}, {5, 3}, {5, 1}, {5, 0}});
    ExpectVertices(output.GetAt(1),
                   {{10, 5}, {5, 10}, {0, 5}, {5, 0}, {5, 1}, {5, 2}, {5, 3}, {10, 5}});
}

// Areas 100, 36 and 4 fix the order: the ring's two pieces, 64 in all, come first and the island
// follows unchanged, although it was passed first.
TEST(FillContoursTest, IslandInsideAHoleBecomesAnOuterCurve) {
    const CGeoCurve hole = MakeSquare(2, 2, 6);
    const CGeoCurve island = MakeSquare(4, 4, 2);
    const CCurveArray output = Contours({island, kOuter, hole});
    ASSERT_EQ(output.GetSize(), 3);
    EXPECT_NEAR(AbsoluteArea(output.GetAt(0)) + AbsoluteArea(output.GetAt(1)), 100.0 - 36.0, 1e-9);
    ExpectSameVertices(output.GetAt(2), island);
}

TEST(FillContoursTest, IslandWithAHoleOfItsOwnIsMergedWithIt) {
    const CGeoCurve islandHole = MakeSquare(4.5, 4.5, 1);
    const CCurveArray output =
        Contours({kOuter, MakeSquare(2, 2, 6), MakeSquare(4, 4, 2), islandHole});
    ASSERT_EQ(output.GetSize(), 4);
    EXPECT_NEAR(AbsoluteArea(output.GetAt(0)) + AbsoluteArea(output.GetAt(1)), 100.0 - 36.0, 1e-9);
    EXPECT_NEAR(AbsoluteArea(output.GetAt(2)) + AbsoluteArea(output.GetAt(3)), 4.0 - 1.0, 1e-9);
    // The point (5, 5) is the centre of the innermost hole and also lies within the larger one, so
    // neither the ring's pieces nor the island's may contain it.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(output.GetAt(i).ContainsPoint(CGeoPoint(5, 5)));
}

// The sorted input stays at indices 0 and 1 and the two pieces follow at 2 and 3, so results must
// be appended without disturbing curves still to be read from the same list.
TEST(FillContoursTest, OutputMayBeTheInputList) {
    CCurveArray list;
    list.Add(MakeSquare(4, 4, 2));
    list.Add(kOuter);
    BuildFillContours(list, list);
    ASSERT_EQ(list.GetSize(), 4);
    ExpectSameVertices(list.GetAt(0), kOuter);
    ExpectVertices(list.GetAt(2), {{0, 0}, {10, 0}, {6, 4}, {4, 4}, {0, 0}});
}

}  // namespace
