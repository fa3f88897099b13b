/*
 * Tests the insertion of one curve's contacts with another as new vertices. For each contact the
 * call appends two parallel entries: the new vertex's index in the rebuilt curve and the index of
 * the other curve's segment that was hit. Contacts are found segment against segment, so one at a
 * vertex is reported by each segment meeting there and is inserted more than once. Most tests go
 * through Insertion, which works on a copy and leaves the input curves reusable.
 */
#include <gtest/gtest.h>
#include <kestrelle/geo_curve.h>

#include <vector>

#include "curve_test_support.h"

namespace {

// Runs the insertion on a copy of curve and keeps its outputs.
struct Insertion {
    // Both arrays are constructed empty before the body runs, so their entries come from this one
    // call.
    Insertion(const CGeoCurve& curve, const CGeoCurve& other) : rebuilt(curve) {
        count = rebuilt.InsertIntersections(other, vertexIndices, segmentIndices);
    }
    CGeoCurve rebuilt;
    // Entry k here and entry k of segmentIndices describe the same contact.
    CIntArray vertexIndices;
    CIntArray segmentIndices;
    int count = 0;
};

// Closed, with five vertices and four segments; segment 3 is the left edge from (0, 4) back to (0,
// 0).
const CGeoCurve kSquare = MakeCurve({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}});

TEST(CurveIntersectionsTest, CurvesThatDoNotTouchKeepTheirVerticesAndTheArrays) {
    CGeoCurve curve = MakeCurve({{0, 0}, {1, 0}, {1, 1}});
    CIntArray vertexIndices;
    CIntArray segmentIndices;
    // Entries put in beforehand show that the call leaves existing contents in place when it finds
    // nothing.
    vertexIndices.Add(42);
    segmentIndices.Add(43);
    EXPECT_EQ(curve.InsertIntersections(MakeCurve({{5, 5}, {6, 5}, {6, 6}}), vertexIndices,
                                        segmentIndices),
              0);
    ExpectVertices(curve, {{0, 0}, {1, 0}, {1, 1}});
    EXPECT_EQ(Entries(vertexIndices), std::vector<int>{42});
    EXPECT_EQ(Entries(segmentIndices), std::vector<int>{43});
}

TEST(CurveIntersectionsTest, ContactsOfOneSegmentAreOrderedFromItsStart) {
    // The other curve crosses at x = 7 on its segment 0 and at x = 3 on its segment 2.
    const Insertion insertion(MakeCurve({{0, 0}, {10, 0}}),
                              MakeCurve({{7, 1}, {7, -1}, {3, -1}, {3, 1}}));
    EXPECT_EQ(insertion.count, 2);
    ExpectVertices(insertion.rebuilt, {{0, 0}, {3, 0}, {7, 0}, {10, 0}});
    EXPECT_EQ(Entries(insertion.vertexIndices), (std::vector<int>{1, 2}));
    // The contact at x = 3 is nearer the start and becomes vertex 1, though it lies on the later
    // segment 2. The segment indices follow that order and need not ascend.
    EXPECT_EQ(Entries(insertion.segmentIndices), (std::vector<int>{2, 0}));
}

TEST(CurveIntersectionsTest, EntriesFollowTheCurveAndOldVerticesShiftUp) {
    // A vertical line crossing the square's bottom and top edges.
    const Insertion insertion(kSquare, MakeCurve({{1, -1}, {1, 5}}));
    EXPECT_EQ(insertion.count, 2);
    ExpectVertices(insertion.rebuilt, {{0, 0}, {1, 0}, {4, 0}, {4, 4}, {1, 4}, {0, 4}, {0, 0}});
    // Indices count the vertices inserted earlier: the bottom contact is vertex 1 and pushes (4,
    // 4) from 2 to 3, so the top contact lands at 4.
    EXPECT_EQ(Entries(insertion.vertexIndices), (std::vector<int>{1, 4}));
    EXPECT_EQ(Entries(insertion.segmentIndices), (std::vector<int>{0, 0}));
}

TEST(CurveIntersectionsTest, ContactAtAVertexOfTheOtherCurveIsInsertedTwice) {
    // The other curve's vertex (1, 0) lies on the segment; both its segments report it.
    const Insertion insertion(MakeCurve({{0, 0}, {2, 0}}), MakeCurve({{1, 1}, {1, 0}, {1.5, 1}}));
    EXPECT_EQ(insertion.count, 2);
    ExpectVertices(insertion.rebuilt, {{0, 0}, {1, 0}, {1, 0}, {2, 0}});
    EXPECT_EQ(Entries(insertion.vertexIndices), (std::vector<int>{1, 2}));
    EXPECT_EQ(Entries(insertion.segmentIndices), (std::vector<int>{0, 1}));
}

TEST(CurveIntersectionsTest, ContactAtAVertexOfThisCurveTriplesTheVertex) {
    // The other curve passes through the corner (1, 0): the segment ending there and
    // the segment starting there both report it.
    const Insertion insertion(MakeCurve({{0, 0}, {1, 0}, {1, 1}}),
                              MakeCurve({{0.5, -0.5}, {1.5, 0.5}}));
    EXPECT_EQ(insertion.count, 2);
    ExpectVertices(insertion.rebuilt, {{0, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 1}});
    // The curve's own corner sits at index 2 between the two inserted copies and has no entry, so
    // the indices jump from 1 to 3.
    EXPECT_EQ(Entries(insertion.vertexIndices), (std::vector<int>{1, 3}));
    EXPECT_EQ(Entries(insertion.segmentIndices), (std::vector<int>{0, 0}));
}

TEST(CurveIntersectionsTest, TShapedTouchesCountFromEitherSide) {
    const CGeoCurve bar = MakeCurve({{0, 0}, {2, 0}});
    const CGeoCurve stem = MakeCurve({{1, 0}, {1, 1}});

    const Insertion onBar(bar, stem);
    EXPECT_EQ(onBar.count, 1);
    ExpectVertices(onBar.rebuilt, {{0, 0}, {1, 0}, {2, 0}});

    const Insertion onStem(stem, bar);
    EXPECT_EQ(onStem.count, 1);
    // The contact coincides with the stem's first vertex, yet it is inserted behind it, which
    // doubles that point. The original vertex keeps index 0.
    ExpectVertices(onStem.rebuilt, {{1, 0}, {1, 0}, {1, 1}});
    EXPECT_EQ(Entries(onStem.vertexIndices), std::vector<int>{1});

    // A stem ending within the tolerance of the bar still touches it.
    const Insertion nearly(bar, MakeCurve({{1, 0.5e-8}, {1, 1}}));
    EXPECT_EQ(nearly.count, 1);
    // One ending further off does not.
    EXPECT_EQ(Insertion(bar, MakeCurve({{1, 2e-8}, {1, 1}})).count, 0);
}

TEST(CurveIntersectionsTest, OverlappingParallelSegmentsInsertNothing) {
    // Collinear segments that overlap share no single crossing point, so even the inner ends (1,
    // 0) and (2, 0) are not inserted. The second pair is parallel at a distance of 1.
    EXPECT_EQ(Insertion(MakeCurve({{0, 0}, {3, 0}}), MakeCurve({{1, 0}, {2, 0}})).count, 0);
    EXPECT_EQ(Insertion(MakeCurve({{0, 0}, {1, 0}}), MakeCurve({{0, 1}, {1, 1}})).count, 0);
}

TEST(CurveIntersectionsTest, ClosingSegmentOfTheOtherCurveHasTheLastSegmentIndex) {
    const Insertion insertion(MakeCurve({{-1, 2}, {1, 2}}), kSquare);
    EXPECT_EQ(insertion.count, 1);
    ExpectVertices(insertion.rebuilt, {{-1, 2}, {0, 2}, {1, 2}});
    // The line meets the left edge at (0, 2). Five vertices give segments 0 to 3, so the last
    // index is the point count minus 2.
    EXPECT_EQ(Entries(insertion.segmentIndices), std::vector<int>{kSquare.GetPointCount() - 2});
}

TEST(CurveIntersectionsTest, CurvesWithoutSegmentsFindNothing) {
    const CGeoCurve empty;
    // This vertex lies on the square's bottom edge, but a curve without segments yields no
    // contact.
    const CGeoCurve single = MakeCurve({{2, 0}});
    const Insertion emptyThis(empty, kSquare);
    EXPECT_EQ(emptyThis.count, 0);
    EXPECT_EQ(emptyThis.rebuilt.GetPointCount(), 0);
    const Insertion singleThis(single, kSquare);
    EXPECT_EQ(singleThis.count, 0);
    ExpectVertices(singleThis.rebuilt, {{2, 0}});
    EXPECT_EQ(Insertion(kSquare, empty).count, 0);
    EXPECT_EQ(Insertion(kSquare, single).count, 0);
}

TEST(CurveIntersectionsTest, CurveAgainstItselfBehavesAsAgainstACopy) {
    const CGeoCurve zigzag = MakeCurve({{0, 0}, {2, 2}, {2, 0}, {0, 2}, {0, 0}});
    const Insertion withCopy(zigzag, CGeoCurve(zigzag));

    CGeoCurve curve(zigzag);
    CIntArray vertexIndices;
    CIntArray segmentIndices;
    // The curve is read as the other operand while vertices are inserted into it, so the result
    // must match a run against an unchanging copy.
    EXPECT_EQ(curve.InsertIntersections(curve, vertexIndices, segmentIndices), withCopy.count);
    // Guards against a hollow pass: two runs that both found nothing would also agree.
    EXPECT_GT(withCopy.count, 0);
    ASSERT_EQ(curve.GetPointCount(), withCopy.rebuilt.GetPointCount());
    for (int i = 0; i < curve.GetPointCount(); ++i) {
        EXPECT_TRUE(curve.GetPoint(i).IsEqual(withCopy.rebuilt.GetPoint(i))) << "vertex " << i;
    }
    EXPECT_EQ(Entries(vertexIndices), Entries(withCopy.vertexIndices));
    EXPECT_EQ(Entries(segmentIndices), Entries(withCopy.segmentIndices));
}

}  // namespace
