/*
 * Checks the vertex-list operations of a curve and the sort that keeps three parallel arrays in
 * step. Most tests build a curve whose x values are the original indices, run one operation and
 * read the x values back, so a rearrangement shows up as a plain list of integers. Operations with
 * many edge cases run from tables: a case struct feeds a parameterised fixture, and its PrintTo
 * overload labels a failing case. Copying a curve onto itself is tested apart, because source and
 * target then share one storage.
 */
#include <gtest/gtest.h>
#include <kestrelle/geo_curve.h>

#include <ostream>
#include <vector>

#include "curve_test_support.h"

namespace {

// Five vertices whose x is their index, so a vertex tells where it came from.
CGeoCurve MakeIndexedCurve(int count) {
    CGeoCurve curve;
    for (int i = 0; i < count; ++i) curve.AddPoint(CGeoPoint(i, 10.0 * i));
    return curve;
}

// Inverts MakeIndexedCurve. The cast loses nothing as long as the x values are whole numbers, so
// use it only on curves built that way.
std::vector<int> SourceIndices(const CGeoCurve& curve) {
    std::vector<int> indices;
    for (const CGeoPoint& vertex : Vertices(curve)) indices.push_back(static_cast<int>(vertex.x));
    return indices;
}

TEST(CurveBasicsTest, NextIndexWrapsFromTheLastVertex) {
    const CGeoCurve five = MakeIndexedCurve(5);
    // Each pair is an index and its expected successor. Index 4 is the last of five and wraps to
    // 0, while 5 and -1 are out of range and give -1 instead of wrapping.
    const int cases[][2] = {{0, 1}, {3, 4}, {4, 0}, {5, -1}, {-1, -1}};
    for (const auto& c : cases) EXPECT_EQ(five.NextIndex(c[0]), c[1]) << "index " << c[0];

    // A lone vertex has no successor, so even its valid index 0 gives -1 and does not wrap to
    // itself.
    const CGeoCurve one = MakeIndexedCurve(1);
    for (const int index : {-1, 0, 1}) EXPECT_EQ(one.NextIndex(index), -1);
    EXPECT_EQ(CGeoCurve().NextIndex(0), -1);
}

TEST(CurveBasicsTest, SegmentsJoinConsecutiveVertices) {
    // The count is the number of vertices minus one, also for an empty curve. Loops of the form i
    // < GetSegmentCount() still run zero times, but an unsigned conversion of -1 would not.
    EXPECT_EQ(CGeoCurve().GetSegmentCount(), -1);
    EXPECT_EQ(MakeIndexedCurve(1).GetSegmentCount(), 0);
    const CGeoCurve curve = MakeIndexedCurve(3);
    EXPECT_EQ(curve.GetSegmentCount(), 2);
    const CGeoSegment segment = curve.GetSegment(1);
    EXPECT_EQ(segment.GetStart().x, 1);
    EXPECT_EQ(segment.GetEnd().x, 2);
}

TEST(CurveBasicsTest, ReadingAnEmptyCurveIsSafe) {
    const CGeoCurve empty;
    EXPECT_FALSE(empty.IsClosed());
    // Missing end points read as zero coordinates, which look just like a real vertex at the
    // origin. Callers that care must check the point count first.
    EXPECT_EQ(empty.GetFirstPoint().x, 0.0);
    EXPECT_EQ(empty.GetLastPoint().y, 0.0);
    EXPECT_EQ(MakeIndexedCurve(2).GetPoint(7).x, 0.0);
}

TEST(CurveBasicsTest, ClosedMeansFirstAndLastEqualWithinTolerance) {
    // A single vertex is both first and last, so it counts as closed. Below, a gap of 1e-8 still
    // closes the curve and one of 1e-6 does not.
    EXPECT_TRUE(MakeCurve({{3, 4}}).IsClosed());
    EXPECT_TRUE(MakeCurve({{0, 0}, {1, 0}, {0, 1e-8}}).IsClosed());
    EXPECT_FALSE(MakeCurve({{0, 0}, {1, 0}, {0, 1e-6}}).IsClosed());
    EXPECT_FALSE(MakeCurve({{0, 0}, {1, 0}}).IsClosed());
}

TEST(CurveBasicsTest, OffsetMovesEveryVertexAndKeepsClosure) {
    CGeoCurve square = MakeCurve({{0, 0}, {1, 0}, {1, 1}, {0, 0}});
    square.Offset(0.5, -2);
    ExpectVertices(square, {{0.5, -2}, {1.5, -2}, {1.5, -1}, {0.5, -2}});
    EXPECT_TRUE(square.IsClosed());
}

TEST(CurveBasicsTest, ReverseReversesInPlace) {
    CGeoCurve curve = MakeIndexedCurve(4);
    curve.Reverse();
    EXPECT_EQ(SourceIndices(curve), (std::vector<int>{3, 2, 1, 0}));
    // Four vertices occupy storage for 100, and the reversal must leave that capacity as it was.
    EXPECT_EQ(curve.GetCapacity(), 100);

    CGeoCurve empty;
    empty.Reverse();
    EXPECT_EQ(empty.GetPointCount(), 0);
    CGeoCurve one = MakeCurve({{2, 3}});
    one.Reverse();
    ExpectVertices(one, {{2, 3}});
}

// Both ends of the range are inclusive, and expected lists the source indices in order. An empty
// list stands for a range that yields no vertices.
struct SubCurveCase {
    int from;
    int to;
    std::vector<int> expected;
};

void PrintTo(const SubCurveCase& c, std::ostream* os) {
    *os << "from " << c.from << " to " << c.to;
}

class SubCurveTest : public ::testing::TestWithParam<SubCurveCase> {};

TEST_P(SubCurveTest, HoldsTheIndexRange) {
    const CGeoCurve curve = MakeIndexedCurve(5);
    const SubCurveCase& c = GetParam();
    EXPECT_EQ(SourceIndices(curve.GetSubCurve(c.from, c.to)), c.expected)
        << "from " << c.from << " to " << c.to;
    EXPECT_EQ(curve.GetPointCount(), 5);
}

// A range with from above to runs over the end: 3 to 1 gives 3, 4, 0, 1. Ending at 0 stops at the
// last vertex instead, so 3 to 0 gives 3, 4 without vertex 0. Equal indices and any index outside
// 0 to 4 give an empty curve.
INSTANTIATE_TEST_SUITE_P(FiveVertices, SubCurveTest,
                         ::testing::Values(SubCurveCase{2, 2, {}}, SubCurveCase{1, 3, {1, 2, 3}},
                                           SubCurveCase{0, 4, {0, 1, 2, 3, 4}},
                                           SubCurveCase{3, 1, {3, 4, 0, 1}},
                                           SubCurveCase{3, 0, {3, 4}}, SubCurveCase{4, 0, {4}},
                                           SubCurveCase{0, 5, {}}, SubCurveCase{-1, 2, {}},
                                           SubCurveCase{5, 2, {}}, SubCurveCase{2, -1, {}}));

TEST(CurveBasicsTest, SubCurveAcrossTheSeamOfAClosedCurveRepeatsTheSeamPoint) {
    const CGeoCurve closed = MakeCurve({{0, 0}, {1, 0}, {1, 1}, {0, 0}});
    // Vertices 3 and 0 are both (0, 0), and the walk 2, 3, 0, 1 visits the two of them, so the
    // result holds a zero-length segment.
    ExpectVertices(closed.GetSubCurve(2, 1), {{1, 1}, {0, 0}, {0, 0}, {1, 0}});
}

struct ShortSegmentCase {
    const char* name;
    std::vector<CGeoPoint> vertices;
    double minimumLength;
    int removed;
    std::vector<CGeoPoint> remaining;
};

void PrintTo(const ShortSegmentCase& c, std::ostream* os) { *os << c.name; }

class RemoveShortSegmentsTest : public ::testing::TestWithParam<ShortSegmentCase> {};

TEST_P(RemoveShortSegmentsTest, RemovesTheEarlierVertexOfEachShortPair) {
    const ShortSegmentCase& c = GetParam();
    CGeoCurve curve;
    for (const CGeoPoint& vertex : c.vertices) curve.AddPoint(vertex);
    EXPECT_EQ(curve.RemoveShortSegments(c.minimumLength), c.removed);
    const std::vector<CGeoPoint> remaining = Vertices(curve);
    // A fatal check, since the loop below indexes both lists by the same i.
    ASSERT_EQ(remaining.size(), c.remaining.size());
    for (size_t i = 0; i < remaining.size(); ++i) {
        // Exact comparison tells which vertex of a close pair survived; a coarse tolerance could
        // take one for the other.
        EXPECT_EQ(remaining[i].x, c.remaining[i].x) << "vertex " << i;
        EXPECT_EQ(remaining[i].y, c.remaining[i].y) << "vertex " << i;
    }
}

// Comparison starts with the pair of vertices 1 and 2, and a pair goes only if strictly shorter
// than the minimum. In the first case 1 to 1.01 and 1.01 to 1.02 are both under 0.05, so 1 and
// 1.01 go and 1.02 stays. Because the earlier vertex is the one removed, the last vertex survives,
// which keeps the closed curve closed.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveShortSegmentsTest,
    ::testing::Values(
        // A run collapses onto the later vertex it is near to.
        ShortSegmentCase{"RunCollapsesForward",
                         {{0, 0}, {1, 0}, {1.01, 0}, {1.02, 0}, {2, 0}},
                         0.05,
                         2,
                         {{0, 0}, {1.02, 0}, {2, 0}}},
        ShortSegmentCase{"FirstPairNeverCompared",
                         {{0, 0}, {0.01, 0}, {1, 0}},
                         0.05,
                         0,
                         {{0, 0}, {0.01, 0}, {1, 0}}},
        ShortSegmentCase{
            "LastVertexStays", {{0, 0}, {1, 0}, {1.01, 0}}, 0.05, 1, {{0, 0}, {1.01, 0}}},
        ShortSegmentCase{"ExactlyTheMinimumIsKept",
                         {{0, 0}, {1, 0}, {1.5, 0}, {3, 0}},
                         0.5,
                         0,
                         {{0, 0}, {1, 0}, {1.5, 0}, {3, 0}}},
        ShortSegmentCase{"TwoVerticesUntouched", {{0, 0}, {0, 0}}, 1.0, 0, {{0, 0}, {0, 0}}},
        ShortSegmentCase{"ClosedCurveStaysClosed",
                         {{0, 0}, {1, 0}, {1, 1}, {0.001, 0}, {0, 0}},
                         0.01,
                         1,
                         {{0, 0}, {1, 0}, {1, 1}, {0, 0}}}),
    [](const ::testing::TestParamInfo<ShortSegmentCase>& param_info) {
        // The name becomes part of the test's name, so it must be unique in the table and use only
        // letters, digits and underscores.
        return param_info.param.name;
    });

TEST(CurveBasicsTest, CopyToReplacesOrAppends) {
    const CGeoCurve source = MakeCurve({{1, 1}, {2, 2}});
    CGeoCurve target = MakeCurve({{9, 9}, {8, 8}, {7, 7}});
    // The target starts out longer than the source, so a leftover third vertex would show.
    source.CopyTo(target, false);
    ExpectVertices(target, {{1, 1}, {2, 2}});

    CGeoCurve front = MakeCurve({{0, 0}});
    source.CopyTo(front, true);
    ExpectVertices(front, {{0, 0}, {1, 1}, {2, 2}});
    ExpectVertices(source, {{1, 1}, {2, 2}});
}

TEST(CurveBasicsTest, CopyToItselfActsAsACopy) {
    CGeoCurve curve = MakeCurve({{1, 1}, {2, 2}});
    // Emptying the target before reading the source would lose both vertices here, as they are the
    // same object.
    curve.CopyTo(curve, false);
    ExpectVertices(curve, {{1, 1}, {2, 2}});
    // Appending must stop at the original two vertices; a loop bounded by the growing count would
    // not end.
    curve.CopyTo(curve, true);
    ExpectVertices(curve, {{1, 1}, {2, 2}, {1, 1}, {2, 2}});
}

TEST(CurveBasicsTest, CopyToItselfPastAStepOfCapacity) {
    CGeoCurve curve = MakeIndexedCurve(80);
    // Going from 80 to 160 vertices outgrows a capacity of 100, so the storage is replaced while
    // it is also the source. A reference kept into the old storage would dangle.
    curve.CopyTo(curve, true);
    ASSERT_EQ(curve.GetPointCount(), 160);
    EXPECT_EQ(curve.GetCapacity(), 200);
    for (int i = 0; i < 160; ++i) ASSERT_EQ(curve.GetPoint(i).x, i % 80) << "vertex " << i;
}

TEST(SortByDistanceTest, SortsThreeParallelArraysByTheKeys) {
    CIntArray indices;
    CGeoCurve points;
    CDoubleArray keys;
    const double keyValues[] = {0.5, 0.2, 0.9};
    const int indexValues[] = {7, 3, 9};
    for (int i = 0; i < 3; ++i) {
        keys.Add(keyValues[i]);
        indices.Add(indexValues[i]);
        points.AddPoint(CGeoPoint(i, 0));  // p, q, r
    }
    // With false the keys ascend: 0.5, 0.2, 0.9 becomes 0.2, 0.5, 0.9, so original positions 1, 0,
    // 2 are expected in the points as well.
    SortByDistance(indices, points, keys, false);
    EXPECT_EQ(keys.GetAt(0), 0.2);
    EXPECT_EQ(keys.GetAt(1), 0.5);
    EXPECT_EQ(keys.GetAt(2), 0.9);
    EXPECT_EQ(SourceIndices(points), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(indices.GetAt(0), 3);
    EXPECT_EQ(indices.GetAt(1), 7);
    EXPECT_EQ(indices.GetAt(2), 9);
}

struct EqualKeyCase {
    const char* name;
    std::vector<double> keys;
    bool descending;
    std::vector<int> order;  // the original positions, in the sorted order
};

void PrintTo(const EqualKeyCase& c, std::ostream* os) { *os << c.name; }

class SortEqualKeysTest : public ::testing::TestWithParam<EqualKeyCase> {};

// The exchange sort is not stable; callers observe where equal keys end up.
TEST_P(SortEqualKeysTest, LeavesEqualKeysInTheExchangeOrder) {
    const EqualKeyCase& c = GetParam();
    CIntArray indices;
    CGeoCurve points;
    CDoubleArray keys;
    for (size_t i = 0; i < c.keys.size(); ++i) {
        keys.Add(c.keys[i]);
        indices.Add(static_cast<int>(i));
        // Index and x both hold the original position, so the checks after the sort can tell
        // whether the three entries moved together.
        points.AddPoint(CGeoPoint(static_cast<double>(i), c.keys[i]));
    }
    SortByDistance(indices, points, keys, c.descending);
    std::vector<int> order;
    for (int i = 0; i < indices.GetSize(); ++i) {
        order.push_back(indices.GetAt(i));
        EXPECT_EQ(points.GetPoint(i).x, indices.GetAt(i)) << "position " << i;
        EXPECT_EQ(keys.GetAt(i), c.keys[static_cast<size_t>(indices.GetAt(i))]);
    }
    EXPECT_EQ(order, c.order);
}

// Swapping only on a strict difference, each position against the later ones, explains the orders.
// For 2, 1, 2, 1 position 0 swaps with 1, then position 1 swaps with 3, leaving original positions
// 1, 3, 2, 0. Keys that are all equal never swap.
INSTANTIATE_TEST_SUITE_P(
    Cases, SortEqualKeysTest,
    ::testing::Values(EqualKeyCase{"AscendingSwapsTheTwins", {2, 2, 1}, false, {2, 1, 0}},
                      EqualKeyCase{"DescendingSwapsTheTwins", {1, 1, 2}, true, {2, 1, 0}},
                      EqualKeyCase{"EqualKeysAloneStay", {3, 3, 3}, false, {0, 1, 2}},
                      EqualKeyCase{"MixedRun", {2, 1, 2, 1}, false, {1, 3, 2, 0}}),
    [](const ::testing::TestParamInfo<EqualKeyCase>& param_info) { return param_info.param.name; });

TEST(SortByDistanceTest, ArraysOfUnequalLengthLoseNothing) {
    CIntArray indices;
    CGeoCurve points;
    CDoubleArray keys;
    for (const double key : {3.0, 2.0, 1.0}) keys.Add(key);
    indices.Add(30);
    indices.Add(20);
    points.AddPoint(CGeoPoint(3, 0));
    points.AddPoint(CGeoPoint(2, 0));
    // Only the first two entries exist in all three arrays, so only they are sorted: keys 3, 2
    // become 2, 3. The third key, 1.0, stays last although it is the smallest.
    SortByDistance(indices, points, keys, false);
    EXPECT_EQ(indices.GetAt(0), 20);
    EXPECT_EQ(indices.GetAt(1), 30);
    EXPECT_EQ(points.GetPoint(0).x, 2);
    EXPECT_EQ(points.GetPoint(1).x, 3);
    EXPECT_EQ(keys.GetAt(0), 2.0);
    EXPECT_EQ(keys.GetAt(1), 3.0);
    EXPECT_EQ(keys.GetAt(2), 1.0);
}

}  // namespace
