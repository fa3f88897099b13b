// Subtraction and fill contours where the two curves share boundary: stretches of
// one curve that run along the other, and contacts at vertices the other passes
// twice, must stay as they are instead of growing detours round the other curve.
#include <gtest/gtest.h>
#include <kestrelle/curve_algorithms.h>
#include <kestrelle/geo_curve.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "curve_search.h"
#include "curve_test_support.h"

namespace {

double Perimeter(const CGeoCurve& curve) {
    double length = 0.0;
    for (int i = 0; i + 1 < curve.GetPointCount(); ++i)
        length += curve.GetPoint(i).DistanceTo(curve.GetPoint(i + 1));
    return length;
}

int VertexCount(const CCurveArray& curves) {
    int count = 0;
    for (int i = 0; i < curves.GetSize(); ++i) count += curves.ElementAt(i).GetPointCount();
    return count;
}

// A difference never has more area than the curve it is taken from, up to what the
// merge of vertices closer than 5 * GEO_MERGE_TOL may add along the perimeter.
::testing::AssertionResult AreaDidNotGrow(const CGeoCurve& before, const CGeoCurve& after) {
    const double allowed = std::fabs(before.GetArea()) + 5.0 * GEO_MERGE_TOL * Perimeter(before);
    if (std::fabs(after.GetArea()) <= allowed) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "area " << before.GetArea() << " became " << after.GetArea();
}

// Subtracting the same curve a second time adds no vertex and moves none by more
// than GEO_EPS. (The contacts are computed afresh, so their last bits may differ.)
::testing::AssertionResult SecondSubtractionChangesNothing(const CGeoCurve& once,
                                                           const CGeoCurve& cutter) {
    CGeoCurve twice(once);
    twice.Subtract(cutter);
    if (twice.GetPointCount() != once.GetPointCount()) {
        return ::testing::AssertionFailure()
               << once.GetPointCount() << " vertices became " << twice.GetPointCount();
    }
    for (int i = 0; i < once.GetPointCount(); ++i) {
        if (!once.GetPoint(i).IsEqual(twice.GetPoint(i)))
            return ::testing::AssertionFailure() << "vertex " << i << " moved";
    }
    return ::testing::AssertionSuccess();
}

// The outline of the square (0, 0)-(10, 10) with a slit from (0, 0) into a
// hourglass-shaped hole whose two loops meet at (5, 5), and the hourglass itself.
const CGeoCurve kSlitSquare = MakeClosedCurve(
    {{10, 0}, {10, 10}, {0, 10}, {0, 0}, {3, 3}, {5, 5}, {3, 7}, {7, 7}, {5, 5}, {7, 3}});
const CGeoCurve kHourglass = MakeClosedCurve({{3, 3}, {7, 3}, {5, 5}, {7, 7}, {3, 7}, {5, 5}});

TEST(SubtractionAlongBoundaryTest, HoleTouchingAlongItsWholeBoundaryLeavesTheCurve) {
    // Every stretch of the slit square that meets the hourglass runs along it, so
    // the difference is the slit square itself, however often it is taken.
    CGeoCurve difference(kSlitSquare);
    for (int round = 0; round < 4; ++round) {
        ASSERT_TRUE(difference.Subtract(kHourglass));
        ExpectSameVertices(difference, kSlitSquare);
    }
    EXPECT_DOUBLE_EQ(difference.GetArea(), 71.0);
}

// The slit square with the hourglass's waist pulled down to the bottom edge: the
// slit now cuts through the hourglass's lower loop, and the short way round the
// hourglass has every vertex on the slit square's boundary but runs through its
// upper loop, outside the slit square. The way through the hourglass's vertex 0
// is taken instead.
TEST(SubtractionAlongBoundaryTest, PathWithItsVerticesOnTheBoundaryButRunningOutsideIsRefused) {
    const CGeoCurve slit = MakeClosedCurve(
        {{10, 0}, {10, 10}, {0, 10}, {0, 0}, {3, 3}, {5, -2.5e-8}, {3, 7}, {7, 7}, {5, 5}, {7, 3}});
    CGeoCurve difference(slit);
    ASSERT_TRUE(difference.Subtract(kHourglass));
    EXPECT_TRUE(difference.IsClosed());
    EXPECT_LT(difference.GetArea(), slit.GetArea());
    EXPECT_EQ(difference.GetPointCount(), 14);
    EXPECT_TRUE(SecondSubtractionChangesNothing(difference, kHourglass));
}

// A long thin triangle far from the origin minus itself: its nearly parallel long
// edges cross each other's lines a little off their shared vertices, and those
// contacts must not take the vertices' place, nor add one when cut again.
TEST(SubtractionAlongBoundaryTest, FarThinTriangleMinusItselfKeepsItsVertices) {
    const CGeoCurve triangle = MakeClosedCurve({{10000.799999999999, 10000.200000000001},
                                                {10000.299999999999, 10000.299999999999},
                                                {10000.6, 4.8467751666294453e-62}});
    CGeoCurve difference(triangle);
    ASSERT_TRUE(difference.Subtract(triangle));
    EXPECT_TRUE(difference.IsClosed());
    EXPECT_TRUE(AreaDidNotGrow(triangle, difference));
    EXPECT_TRUE(SecondSubtractionChangesNothing(difference, triangle));
}

TEST(SubtractionAlongBoundaryTest, PiecesOfAMergedSquareHoleKeepTheirVertices) {
    const CGeoCurve hole = MakeSquare(4, 4, 2);
    CCurveArray holes;
    holes.Add(hole);
    CCurveArray pieces;
    MergeHoles(pieces, MakeSquare(0, 0, 10), holes);
    ASSERT_EQ(pieces.GetSize(), 2);
    for (int i = 0; i < pieces.GetSize(); ++i) {
        SCOPED_TRACE("piece " + std::to_string(i));
        const CGeoCurve piece = pieces.GetAt(i);
        CGeoCurve difference(piece);
        for (int round = 0; round < 3; ++round) {
            ASSERT_TRUE(difference.Subtract(hole));
            ExpectSameVertices(difference, piece);
        }
    }
}

// The same closed curve starting at its vertex k.
CGeoCurve StartingAt(const CGeoCurve& closed, int k) {
    const int corners = closed.GetPointCount() - 1;
    CGeoCurve turned;
    for (int i = 0; i < corners; ++i) turned.AddPoint(closed.GetPoint((i + k) % corners));
    return WithClosingVertex(turned);
}

// The square (0, 0)-(4, 4) moved by (dx, dy), started at its vertex start and
// reversed if asked: the same boundary within GEO_EPS.
CGeoCurve NearlyTheSquare(double dx, double dy, int start, bool reversed) {
    CGeoCurve square = StartingAt(MakeSquare(0, 0, 4), start);
    square.Offset(dx, dy);
    if (reversed) square.Reverse();
    return square;
}

// Curves that touch the square (0, 0)-(4, 4) without entering it, lie inside it
// and touch its boundary, or share much of its boundary. Subtracting any of them
// must not add area, and the second subtraction must leave the first result as it
// is.
struct TouchingCase {
    const char* name;
    CGeoCurve cutter;
};

class SubtractTouchingTest : public ::testing::TestWithParam<TouchingCase> {};

TEST_P(SubtractTouchingTest, AddsNoAreaAndIsStableWhenRepeated) {
    const CGeoCurve square = MakeSquare(0, 0, 4);
    CGeoCurve difference(square);
    ASSERT_TRUE(difference.Subtract(GetParam().cutter));
    EXPECT_TRUE(difference.IsClosed());
    EXPECT_TRUE(AreaDidNotGrow(square, difference));
    EXPECT_TRUE(SecondSubtractionChangesNothing(difference, GetParam().cutter));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SubtractTouchingTest,
    ::testing::Values(
        TouchingCase{"ItselfInTheSameDirection", MakeSquare(0, 0, 4)},
        TouchingCase{"ItselfReversed", MakeClosedCurve({{0, 0}, {0, 4}, {4, 4}, {4, 0}})},
        TouchingCase{"SquareAlongTheRightEdge", MakeSquare(4, 0, 4)},
        TouchingCase{"SquareAlongPartOfTheRightEdge", MakeSquare(4, 1, 2)},
        TouchingCase{"TriangleAtTheBottomFromOutside", MakeClosedCurve({{2, 0}, {3, -1}, {1, -1}})},
        TouchingCase{"TriangleAtTheBottomFromInside", MakeClosedCurve({{2, 0}, {3, 1}, {1, 1}})},
        TouchingCase{"ReversedTriangleAtTheBottomFromInside",
                     MakeClosedCurve({{2, 0}, {1, 1}, {3, 1}})},
        TouchingCase{"TriangleInTheSeamCorner", MakeClosedCurve({{0, 0}, {1, 0.5}, {0.5, 1}})},
        // Within GEO_EPS of the square all round: the contacts, some at a corner's
        // other edge, used to make it run round twice.
        TouchingCase{"ItselfMovedByEpsInX", NearlyTheSquare(GEO_EPS, 0, 0, false)},
        TouchingCase{"ItselfMovedByHalfEpsInX", NearlyTheSquare(0.5 * GEO_EPS, 0, 0, false)},
        TouchingCase{"ItselfMovedByEpsInY", NearlyTheSquare(0, GEO_EPS, 0, false)},
        TouchingCase{"ItselfMovedByMinusEpsInXAndY", NearlyTheSquare(-GEO_EPS, -GEO_EPS, 0, false)},
        TouchingCase{"ItselfMovedByEpsReversed", NearlyTheSquare(GEO_EPS, 0, 0, true)},
        TouchingCase{"ItselfMovedByEpsFromVertexTwo", NearlyTheSquare(GEO_EPS, 0, 2, false)},
        TouchingCase{"ItselfMovedByEpsInYFromVertexOneReversed",
                     NearlyTheSquare(0, GEO_EPS, 1, true)},
        // Crossing the left edge within GEO_EPS of vertex 0: the result closed within
        // GEO_EPS at a contact, which cut again came out further off.
        TouchingCase{"TriangleAlongTheDiagonalEndingNearVertexZero",
                     MakeClosedCurve({{1e-8, 0}, {4 + 1e-8, 4}, {1e-8, 4}, {-4, -4}})},
        // A needle on the bottom edge leaning along the left edge: the difference
        // in two parts is joined along the bottom edge, where the needle's corner
        // within GEO_EPS of vertex 0 runs both ways and covers nothing.
        TouchingCase{
            "NeedleOnTheBottomEdgeAlongTheLeftEdge",
            MakeClosedCurve({{1e-8, 0}, {4 + 1e-8, 0}, {4 + 1e-8, 0}, {1e-4, 9999.999999964999}})},
        TouchingCase{"HourglassMeetingAtACorner",
                     MakeClosedCurve({{4, 4}, {6, 4}, {5, 5}, {6, 6}, {4, 6}, {5, 5}})}),
    [](const ::testing::TestParamInfo<TouchingCase>& param) { return param.param.name; });

// Whether a path of the cutter is taken depends on its segments only where they meet
// a vertex at which the cutter touches the curve. Here the short way from the
// contact (1.75, 2.25) to (1.87, 2.6) passes the shared vertex (0, 4) and runs
// outside the curve, so the way round through (2, 2) and (4, 0) is taken. Where
// the path's vertices lie strictly inside, a path segment that leaves the curve
// between them does not matter: across the U's notch the path (1, 5)-(9, 5) is
// taken, as the path rule states.
TEST(SubtractionAlongBoundaryTest, PathSegmentsMatterOnlyAtVerticesWhereTheCutterTouches) {
    const CGeoCurve triangle = MakeClosedCurve({{1, 0}, {4, 9}, {4.0005, -113.04296875}, {0, 4}});
    const CGeoCurve touching = MakeClosedCurve({{2, 2.5}, {0, 4}, {2, 2}, {4, 0}});
    CGeoCurve difference(triangle);
    ASSERT_TRUE(difference.Subtract(touching));
    ExpectVertices(difference, {{1, 0},
                                {1.75, 2.25},
                                {2, 2},
                                {4, 0},
                                {2, 2.5},
                                {1.8666666666666667, 2.6},
                                {4, 9},
                                {4.0005, -113.04296875},
                                {0, 4},
                                {1, 0}});
    EXPECT_TRUE(AreaDidNotGrow(triangle, difference));
    EXPECT_TRUE(SecondSubtractionChangesNothing(difference, touching));

    CGeoCurve u =
        MakeClosedCurve({{0, 0}, {10, 0}, {10, 10}, {6, 10}, {6, 2}, {4, 2}, {4, 10}, {0, 10}});
    ASSERT_TRUE(u.Subtract(MakeClosedCurve({{1, -1}, {9, -1}, {9, 5}, {1, 5}})));
    ExpectVertices(u, {{0, 0},
                       {1, 0},
                       {1, 5},
                       {9, 5},
                       {9, 0},
                       {10, 0},
                       {10, 10},
                       {6, 10},
                       {6, 5},
                       {4, 5},
                       {4, 10},
                       {0, 10},
                       {0, 0}});
}

// A contact at a vertex of the cutter is a touch too: the path's segment from it
// counts. Here the cutter's short way leaves the slit square's shared corner (3, 3)
// through the hourglass hole towards (7, 5); taken by its vertices alone it added
// 5.33 to the area. The way round through (3, 5) is the true difference.
TEST(SubtractionAlongBoundaryTest, PathFromAContactAtACutterVertexMustStayInside) {
    const CGeoCurve cutter = MakeClosedCurve({{3, 5}, {3, 3}, {7, 5}, {7, 7}, {3, 7}, {5, 5}});
    CGeoCurve difference(kSlitSquare);
    ASSERT_TRUE(difference.Subtract(cutter));
    ExpectVertices(difference, {{10, 0},
                                {10, 10},
                                {0, 10},
                                {0, 0},
                                {3, 3},
                                {3, 5},
                                {5, 5},
                                {3, 7},
                                {7, 7},
                                {7, 5},
                                {5.6666666666666661, 4.333333333333333},
                                {7, 3},
                                {10, 0}});
    EXPECT_NEAR(difference.GetArea(), 66.0 + 1.0 / 3.0, 1e-12);
    EXPECT_TRUE(SecondSubtractionChangesNothing(difference, cutter));
}

// A curve inside a triangle, touching it at one vertex, used to run round the hole
// in the orientation that adds area: the touching contact now stays a contact.
TEST(SubtractionAlongBoundaryTest, TriangleTouchingFromInsideAtOneVertexLeavesTheSquare) {
    CGeoCurve square = MakeSquare(0, 0, 4);
    ASSERT_TRUE(square.Subtract(MakeClosedCurve({{2, 0}, {3, 1}, {1, 1}})));
    ExpectVertices(square, {{0, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}});
}

// ---------------------------------------------------------------------------
// Cutters that share stretches of the square's boundary

// The rectangle (x0, y0)-(x1, y1), counter-clockwise from (x0, y0) or clockwise.
CGeoCurve Rectangle(double x0, double y0, double x1, double y1, bool counterClockwise) {
    if (counterClockwise) return MakeClosedCurve({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    return MakeClosedCurve({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}});
}

struct SharedEdgeCase {
    const char* name;
    CGeoCurve curve;
    CGeoCurve cutter;
    std::vector<CGeoPoint> expected;
    double area;
};

class SubtractSharedEdgeTest : public ::testing::TestWithParam<SharedEdgeCase> {};

// A notch flush with an edge of the square is cut out, also in a corner, along a
// whole side, and whichever way either curve runs; a cutter outside the square
// that shares an edge with it leaves the square as it is. Subtracting the cutter
// once more changes nothing.
TEST_P(SubtractSharedEdgeTest, CutsOutWhatTheCutterCoversAndIsStableWhenRepeated) {
    const SharedEdgeCase& shared = GetParam();
    CGeoCurve difference(shared.curve);
    ASSERT_TRUE(difference.Subtract(shared.cutter));
    ExpectSameVertices(difference, MakeCurve(shared.expected));
    EXPECT_DOUBLE_EQ(difference.GetArea(), shared.area);
    EXPECT_TRUE(SecondSubtractionChangesNothing(difference, shared.cutter));
}

const CGeoCurve kSquare = MakeSquare(0, 0, 10);

INSTANTIATE_TEST_SUITE_P(
    Cases, SubtractSharedEdgeTest,
    ::testing::Values(
        SharedEdgeCase{"NotchFlushWithTheBottomEdge",
                       kSquare,
                       Rectangle(4, 0, 6, 3, true),
                       {{0, 0}, {4, 0}, {4, 3}, {6, 3}, {6, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
                       94},
        SharedEdgeCase{"NotchFlushWithTheLeftEdge",
                       kSquare,
                       Rectangle(0, 4, 3, 6, true),
                       {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 6}, {3, 6}, {3, 4}, {0, 4}, {0, 0}},
                       94},
        SharedEdgeCase{"ClockwiseNotch",
                       kSquare,
                       Rectangle(4, 0, 6, 3, false),
                       {{0, 0}, {4, 0}, {4, 3}, {6, 3}, {6, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
                       94},
        SharedEdgeCase{"NotchInAClockwiseSquare",
                       Rectangle(0, 0, 10, 10, false),
                       Rectangle(4, 0, 6, 3, true),
                       {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {6, 0}, {6, 3}, {4, 3}, {4, 0}, {0, 0}},
                       -94},
        SharedEdgeCase{"NotchInACorner",
                       kSquare,
                       Rectangle(7, 0, 10, 3, true),
                       {{0, 0}, {7, 0}, {7, 3}, {10, 3}, {10, 10}, {0, 10}, {0, 0}},
                       91},
        SharedEdgeCase{"NotchInTheCornerAtVertexZero",
                       kSquare,
                       Rectangle(0, 0, 3, 3, true),
                       // The result begins at the doubled contact (3, 0): the merge
                       // never compares the first two vertices.
                       {{3, 0}, {3, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 3}, {3, 3}, {3, 0}},
                       91},
        SharedEdgeCase{"NotchAlongTheWholeRightSide",
                       kSquare,
                       Rectangle(7, 0, 10, 10, true),
                       {{0, 0}, {7, 0}, {7, 10}, {0, 10}, {0, 0}},
                       70},
        SharedEdgeCase{"ClockwiseNotchAlongTheWholeBottomSide",
                       kSquare,
                       Rectangle(0, 0, 10, 3, false),
                       {{10, 3}, {10, 3}, {10, 10}, {0, 10}, {0, 3}, {10, 3}},
                       70},
        SharedEdgeCase{"OutsideAlongPartOfAnEdge",
                       kSquare,
                       Rectangle(10, 2, 12, 5, true),
                       {{0, 0}, {10, 0}, {10, 2}, {10, 5}, {10, 10}, {0, 10}, {0, 0}},
                       100},
        SharedEdgeCase{"OutsideAlongAWholeEdge",
                       kSquare,
                       Rectangle(10, 0, 12, 10, false),
                       {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
                       100},
        SharedEdgeCase{"OutsideBeyondBothEndsOfAnEdge",
                       kSquare,
                       Rectangle(10, -2, 12, 12, true),
                       {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
                       100},
        // Covered all the way: one curve cannot hold the empty difference, and the
        // square keeps its vertices (the contact at vertex 0 doubled at the start).
        SharedEdgeCase{
            "Itself", kSquare, kSquare, {{0, 0}, {0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 100}),
    [](const ::testing::TestParamInfo<SharedEdgeCase>& param) { return param.param.name; });

// A comb whose eight teeth stand flush on the square's bottom edge, its bar
// finely divided: enough segments and contacts for the segment runs index. The side
// along each shared stretch is decided from every segment there, so the indexed
// search gives the reference result bit for bit.
TEST(SubtractionAlongBoundaryTest, CombFlushWithAnEdgeMatchesTheReference) {
    using kestrelle::detail::Search;
    CGeoCurve comb;
    for (int tooth = 0; tooth < 8; ++tooth) {
        const double x = 1.0 + tooth;
        for (const CGeoPoint corner :
             {CGeoPoint(x, 2), CGeoPoint(x, 0), CGeoPoint(x + 0.5, 0), CGeoPoint(x + 0.5, 2)})
            comb.AddPoint(corner);
    }
    for (int i = 0; i <= 40; ++i) comb.AddPoint(CGeoPoint(9.0 - 8.0 * i / 40.0, 3.0));
    comb = WithClosingVertex(comb);
    ASSERT_GE(comb.GetSegmentCount(), 64);
    CGeoCurve reference(kSquare);
    CGeoCurve indexed(kSquare);
    ASSERT_TRUE(kestrelle::detail::Subtract(reference, comb, Search::kReference));
    ASSERT_TRUE(kestrelle::detail::Subtract(indexed, comb, Search::kIndexed));
    ExpectSameVertices(indexed, reference);
    EXPECT_TRUE(AreaDidNotGrow(kSquare, indexed));
    EXPECT_TRUE(SecondSubtractionChangesNothing(indexed, comb));
}

// ---------------------------------------------------------------------------
// Hole merging with repeated, identical and touching holes

// A hole with a spike, (4, 5) to (3, 5) and back, and a repeated vertex: every copy
// after the first straddles the bridges and is cut out of both pieces.
const CGeoCurve kSpikedHole = MakeCurve(
    {{6, 5}, {7, 6}, {6, 7}, {5, 6}, {4, 5}, {3, 5}, {4, 5}, {5, 4}, {5, 4}, {6, 4}, {6, 5}});

// The bound on the size of the contours: each hole adds its vertices twice (once to
// each piece) and a few bridge ends.
int ContourVertexBound(const CGeoCurve& outer, const CCurveArray& holes) {
    int vertices = outer.GetPointCount();
    for (int i = 0; i < holes.GetSize(); ++i) vertices += holes.ElementAt(i).GetPointCount();
    return 2 * vertices + 8 * holes.GetSize();
}

TEST(SubtractionAlongBoundaryTest, CopiesOfAHoleDoNotMultiplyTheContours) {
    const CGeoCurve outer = MakeSquare(0, 0, 10);
    for (int copies = 1; copies <= 8; ++copies) {
        SCOPED_TRACE(std::to_string(copies) + " copies");
        CCurveArray holes;
        for (int k = 0; k < copies; ++k) holes.Add(kSpikedHole);
        const int bound = ContourVertexBound(outer, holes);
        CCurveArray merged;
        MergeHoles(merged, outer, holes);
        EXPECT_LE(VertexCount(merged), bound);

        CCurveArray input;
        input.Add(outer);
        for (int k = 0; k < copies; ++k) input.Add(kSpikedHole);
        CCurveArray contours;
        BuildFillContours(contours, input);
        EXPECT_LE(VertexCount(contours), bound);
    }
}

// A random star-shaped closed curve round (cx, cy): simple, of radius up to r.
CGeoCurve RandomStar(std::mt19937& random, int corners, double cx, double cy, double r,
                     bool onGrid) {
    constexpr double kPi = 3.14159265358979323846;
    std::uniform_real_distribution<double> reach(0.4, 1.0);
    CGeoCurve star;
    for (int i = 0; i < corners; ++i) {
        const double angle = 2.0 * kPi * i / corners;
        const double radius = r * reach(random);
        double x = cx + radius * std::cos(angle);
        double y = cy + radius * std::sin(angle);
        if (onGrid) {
            x = std::round(x);
            y = std::round(y);
        }
        star.AddPoint(CGeoPoint(x, y));
    }
    return WithClosingVertex(star);
}

bool CrossesItself(const CGeoCurve& curve) {
    CGeoCurve work(curve);
    CIntArray contacts;
    return work.InsertSelfIntersections(contacts) > 0;
}

// Random stars with random star holes, on a coarse grid too, where shared vertices
// and edges are the rule.
struct StarWithHole {
    CGeoCurve outer;
    CGeoCurve hole;
    bool onGrid;
};

std::vector<StarWithHole> RandomStarsWithHoles() {
    std::mt19937 random(11);
    std::vector<StarWithHole> shapes;
    for (int round = 0; round < 400; ++round) {
        const bool onGrid = round % 2 == 1;
        const double scale = onGrid ? 20.0 : 1.0;
        StarWithHole shape{RandomStar(random, 8 + round % 9, 0, 0, scale, onGrid),
                           RandomStar(random, 5 + round % 7, 0, 0, 0.3 * scale, onGrid), onGrid};
        if (round % 3 == 0) shape.hole.Reverse();
        if (!CrossesItself(shape.hole)) shapes.push_back(shape);
    }
    return shapes;
}

// The holes repeated, given twice in the same place, or set side by side so that
// they touch: the contours keep to the size bound.
TEST(SubtractionAlongBoundaryTest, RandomRepeatedAndTouchingHolesKeepTheContoursSmall) {
    int round = 0;
    for (const StarWithHole& shape : RandomStarsWithHoles()) {
        SCOPED_TRACE("round " + std::to_string(++round));
        const CGeoBox box = shape.hole.GetBoundBox();
        const double width = box.GetMaxPoint().x - box.GetMinPoint().x;
        CCurveArray holes;
        for (int k = 0; k < 1 + round % 5; ++k) {
            CGeoCurve copy(shape.hole);
            if (round % 4 == 1 && k % 2 == 1) copy.Offset(width, 0);
            holes.Add(copy);
        }
        const int bound = ContourVertexBound(shape.outer, holes);
        CCurveArray input;
        input.Add(shape.outer);
        for (int k = 0; k < holes.GetSize(); ++k) input.Add(holes.ElementAt(k));
        CCurveArray merged;
        MergeHoles(merged, shape.outer, holes);
        EXPECT_LE(VertexCount(merged), bound);
        CCurveArray contours;
        BuildFillContours(contours, input);
        EXPECT_LE(VertexCount(contours), bound);
    }
}

// The two pieces of a star with one hole run round the hole; the hole, started at
// any of its vertices and in either direction, cut from them again adds no area,
// and cutting it a second time changes nothing.
TEST(SubtractionAlongBoundaryTest, RandomPiecesMinusTheirHoleAddNoAreaAndStayPut) {
    int checked = 0;
    for (const StarWithHole& shape : RandomStarsWithHoles()) {
        CCurveArray holes;
        holes.Add(shape.hole);
        CCurveArray pieces;
        MergeHoles(pieces, shape.outer, holes);
        for (int k = 0; k + 1 < shape.hole.GetPointCount(); ++k) {
            for (const bool reversed : {false, true}) {
                CGeoCurve cutter = StartingAt(shape.hole, k);
                if (reversed) cutter.Reverse();
                for (int i = 0; i < pieces.GetSize(); ++i) {
                    const CGeoCurve& piece = pieces.ElementAt(i);
                    CGeoCurve difference(piece);
                    difference.Subtract(cutter);
                    ASSERT_TRUE(AreaDidNotGrow(piece, difference)) << checked;
                    ASSERT_TRUE(SecondSubtractionChangesNothing(difference, cutter)) << checked;
                    ++checked;
                }
            }
        }
    }
    EXPECT_GT(checked, 5000);
}

}  // namespace
