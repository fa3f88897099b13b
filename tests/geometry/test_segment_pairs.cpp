/*
 * Checks two search shortcuts against slower, exhaustive answers: the candidate segment pairs of
 * SegmentPairs and the vertices found by VerticesOnRows. Candidates may outnumber the real
 * contacts but must include each of them, whereas the row index must return precisely the vertices
 * a plain loop finds. Curves come from a seeded generator or are written out by hand to reach
 * parallel, empty and non-finite input.
 */
#include <gtest/gtest.h>
#include <kestrelle/geo_curve.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "curve_test_support.h"
#include "segment_pairs.h"
#include "vertices_on_rows.h"

namespace {

using kestrelle::detail::SegmentPairs;

// Vertices on a small integer grid: many repeated, collinear and parallel segments.
CGeoCurve GridCurve(std::mt19937& random, int count, double scale) {
    std::uniform_int_distribution<int> coordinate(-6, 6);
    CGeoCurve curve;
    for (int i = 0; i < count; ++i) {
        curve.AddPoint(CGeoPoint(coordinate(random) * scale, coordinate(random) * scale));
    }
    return curve;
}

// Segments along nearly one direction, parallel within tolerance, spread far apart.
CGeoCurve NearParallelCurve(std::mt19937& random, int count, double length) {
    std::uniform_real_distribution<double> offset(-5.0, 5.0);
    std::uniform_real_distribution<double> tilt(-1e-9, 1e-9);
    CGeoCurve curve;
    // Each turn adds two vertices, so a count of 60 gives 119 segments: the even ones have the
    // wanted direction, the odd ones join one end to the next random start.
    for (int i = 0; i < count; ++i) {
        const CGeoPoint start(offset(random), offset(random));
        const double angle = 0.7 + tilt(random);
        curve.AddPoint(start);
        curve.AddPoint(
            CGeoPoint(start.x + length * std::cos(angle), start.y + length * std::sin(angle)));
    }
    return curve;
}

TEST(SegmentPairsTest, FarParallelContactIsACandidate) {
    // Parallel within tolerance, apart, yet reported as meeting at the receiver's start.
    const CGeoCurve receiver = MakeCurve({{0, 0}, {-5, -5}});
    const CGeoCurve argument = MakeCurve({{-4, 2}, {-3, 3}});
    CGeoPoint point;
    // The lines are about 4.24 apart and the bounding boxes do not overlap (the receiver ends at y
    // = 0, the argument starts at y = 2), so a search by boxes alone would miss this contact. If
    // Intersect stopped reporting it, the rest would prove nothing.
    ASSERT_EQ(receiver.GetSegment(0).Intersect(argument.GetSegment(0), point, false), 1);
    // ReceiversOf takes a segment index of the first curve and yields segment indices of the
    // second, so the argument goes first here.
    const SegmentPairs pairs = SegmentPairs::Between(argument, receiver);
    const auto range = pairs.ReceiversOf(0);
    ASSERT_EQ(range.end() - range.begin(), 1);
    EXPECT_EQ(*range.begin(), 0);
}

// Segment 0 of both curves lies on y = 0, so being collinear is not enough to pair segments when a
// gap of 9 separates them in x.
TEST(SegmentPairsTest, CurvesFarApartHaveNoCandidates) {
    const CGeoCurve a = MakeCurve({{0, 0}, {1, 0}, {1, 1}});
    const CGeoCurve b = MakeCurve({{10, 0}, {11, 0}, {11, 1}});
    const SegmentPairs pairs = SegmentPairs::Between(a, b);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(pairs.ReceiversOf(i).begin(), pairs.ReceiversOf(i).end());
}

struct CoverageCase {
    const char* name;
    // Multiplies the grid coordinates, or gives the segment length when nearParallel is set.
    double scale;
    bool nearParallel;
};

class SegmentPairsCoverageTest : public testing::TestWithParam<CoverageCase> {};

TEST_P(SegmentPairsCoverageTest, EveryContactIsACandidate) {
    const CoverageCase& c = GetParam();
    // The generator runs on through all six rounds, so each round tests new curves while the fixed
    // seed lets a failure be repeated.
    std::mt19937 random(12345);
    for (int round = 0; round < 6; ++round) {
        const CGeoCurve a = c.nearParallel ? NearParallelCurve(random, 60, c.scale)
                                           : GridCurve(random, 120, c.scale);
        const CGeoCurve b = c.nearParallel ? NearParallelCurve(random, 60, c.scale)
                                           : GridCurve(random, 120, c.scale);
        ExpectCandidatesCoverContacts(a, b, SegmentPairs::Between(a, b), false);
        ExpectCandidatesCoverContacts(b, a, SegmentPairs::Between(b, a), false);
        ExpectCandidatesCoverContacts(a, a, SegmentPairs::Within(a), true);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, SegmentPairsCoverageTest,
                         testing::Values(CoverageCase{"UnitGrid", 1.0, false},
                                         CoverageCase{"TinyGrid", 1e-5, false},
                                         CoverageCase{"HugeGrid", 1e7, false},
                                         CoverageCase{"EpsGrid", 1e-9, false},
                                         CoverageCase{"NearParallelLong", 3.0, true},
                                         CoverageCase{"NearParallelShort", 1e-4, true}),
                         [](const testing::TestParamInfo<CoverageCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

TEST(SegmentPairsTest, SegmentsWithWildCoordinatesPairWithEverything) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each of the four segments has at least one end at NaN, infinity or 3e200, whose square
    // overflows a double. Each must pair with both tame segments, although the finite vertices
    // near the origin are far from them.
    const CGeoCurve wild = MakeCurve({{nan, 0}, {1, 1}, {inf, 2}, {3e200, 3}, {4, 4}});
    const CGeoCurve tame = MakeCurve({{100, 100}, {101, 100}, {102, 100}});
    const SegmentPairs pairs = SegmentPairs::Between(wild, tame);
    for (int i = 0; i < wild.GetSegmentCount(); ++i) {
        EXPECT_EQ(pairs.ReceiversOf(i).end() - pairs.ReceiversOf(i).begin(), 2) << i;
    }
    const SegmentPairs reverse = SegmentPairs::Between(tame, wild);
    for (int i = 0; i < tame.GetSegmentCount(); ++i) {
        EXPECT_EQ(reverse.ReceiversOf(i).end() - reverse.ReceiversOf(i).begin(), 4) << i;
    }
    ExpectCandidatesCoverContacts(wild, wild, SegmentPairs::Within(wild), true);
}

TEST(SegmentPairsTest, EmptyAndSingleVertexCurvesHaveNoSegments) {
    const CGeoCurve empty;
    const CGeoCurve single = MakeCurve({{1, 1}});
    const CGeoCurve line = MakeCurve({{0, 0}, {2, 2}});
    const SegmentPairs a = SegmentPairs::Between(line, empty);
    // The line has one segment, so index 0 is valid and its range is merely empty.
    EXPECT_EQ(a.ReceiversOf(0).begin(), a.ReceiversOf(0).end());
    const SegmentPairs b = SegmentPairs::Between(line, single);
    EXPECT_EQ(b.ReceiversOf(0).begin(), b.ReceiversOf(0).end());
    SegmentPairs::Within(empty);
    SegmentPairs::Within(single);
}

// The search of the row index finds the partition point from any start.
TEST(SegmentPairsTest, PartitionFromAnyGuessFindsThePoint) {
    for (int size = 0; size <= 40; ++size) {
        std::vector<int> values(static_cast<size_t>(size));
        // With values 0, 1, 2 and so on, v < point holds for precisely the first point elements,
        // so the answer is first + point; when point equals size no element fails and the answer
        // is last.
        for (int i = 0; i < size; ++i) values[static_cast<size_t>(i)] = i;
        const int* first = values.data();
        const int* last = first + size;
        for (int point = 0; point <= size; ++point) {
            const auto before = [point](int v) { return v < point; };
            // A guess of size points one past the last element, which the search must not read.
            for (int guess = 0; guess <= size; ++guess) {
                EXPECT_EQ(kestrelle::detail::PartitionFrom(first, last, first + guess, before),
                          first + point)
                    << "size " << size << " point " << point << " guess " << guess;
            }
        }
    }
}

// The row index visits exactly the vertices that DistanceRing::Holds accepts, each
// once: rings round vertices and round points between them, with bounds at exact
// vertex distances, on rows of -0 and 0, on rows of evenly and of unevenly spread x
// (where the searches start far from their ends), on rows met in order and
// backwards, with wild vertices left out; and it declines curves of more than
// kMostRows heights.
TEST(SegmentPairsTest, RowRingsFindExactlyWhatTheRingHolds) {
    using kestrelle::detail::DistanceRing;
    using kestrelle::detail::IsTame;
    using kestrelle::detail::VerticesOnRows;
    std::mt19937 random(777);
    std::uniform_int_distribution<int> column(-20, 20);
    std::uniform_int_distribution<int> row(0, 4);
    // -0.0 and 0.0 compare equal though their bits differ, while 1e-9 is a height of its own right
    // beside them.
    const double heights[] = {-0.0, 0.0, 1.0, 2.5, 1e-9};
    const double scales[] = {1.0, 1e-7, 3e5};
    for (const double scale : scales) {
        enum Spread { kEven, kUneven, kForwards, kBackwards };
        for (const Spread spread : {kEven, kUneven, kForwards, kBackwards}) {
            CGeoCurve curve;
            for (int i = 0; i < 300; ++i) {
                const int c = spread == kForwards    ? i / 8 - 20
                              : spread == kBackwards ? 20 - i / 8
                                                     : column(random);
                // In the uneven spread c = 15 gives 3.375 but c = 16 gives 4096000, so some
                // vertices lie far to the right of a tight cluster.
                const double x = spread == kUneven ? c * c * c * (c > 15 ? 1e3 : 1e-3) : c * 0.25;
                curve.AddPoint(CGeoPoint(x * scale, heights[row(random)] * scale));
            }
            // Replacing vertices keeps the count at 300 and the other indices in place, so the
            // index must report positions in the curve, not among the vertices it kept.
            curve.SetAt(17, CGeoPoint(kNaN, 0.0));
            curve.SetAt(40, CGeoPoint(1.0, kInf));
            curve.SetAt(41, CGeoPoint(2e100, 1.0 * scale));
            const std::optional<VerticesOnRows> rows = VerticesOnRows::Of(curve);
            ASSERT_TRUE(rows.has_value());
            for (int q = 0; q < 400; ++q) {
                const CGeoPoint& vertex = curve.GetPoint(q % curve.GetPointCount());
                if (!IsTame(vertex)) continue;
                const CGeoPoint centre =
                    q % 2 == 0 ? vertex : CGeoPoint(vertex.x + 0.1 * scale, vertex.y + 0.3 * scale);
                // For q = 2 this picks vertex 17, whose x is NaN, so bounds that are not finite
                // are compared too.
                const double distance = centre.DistanceTo(curve.GetPoint((q * 7 + 3) % 300));
                // When q is a multiple of 15 both bounds equal the distance and the ring has no
                // width. In the widened case the added 1e-100 keeps high above a distance of 0,
                // which scaling alone would leave at 0.
                const double low = q % 3 == 0 ? distance : distance * (1.0 - 1e-12);
                const double high = q % 5 == 0 ? distance : distance * (1.0 + 1e-12) + 1e-100;
                const DistanceRing ring(centre, low, high);
                std::vector<int> expected, visited;
                for (int k = 0; k < curve.GetPointCount(); ++k) {
                    if (IsTame(curve.GetPoint(k)) && ring.Holds(curve.GetPoint(k)))
                        expected.push_back(k);
                }
                rows->ForEachInRing(ring, [&visited](int k) { visited.push_back(k); });
                // The plain loop lists indices in ascending order but the rows need not, hence the
                // sort; duplicates stay, so a vertex visited twice fails the comparison.
                std::sort(visited.begin(), visited.end());
                EXPECT_EQ(expected, visited) << "scale " << scale << " query " << q;
            }
        }
    }
    CGeoCurve manyHeights;
    // Counting up to and including kMostRows gives one height too many; dropping the first vertex
    // leaves precisely kMostRows, which is still accepted.
    for (int i = 0; i <= VerticesOnRows::kMostRows; ++i) manyHeights.AddPoint(CGeoPoint(0.0, i));
    EXPECT_FALSE(VerticesOnRows::Of(manyHeights).has_value());
    manyHeights.RemoveAt(0);
    EXPECT_TRUE(VerticesOnRows::Of(manyHeights).has_value());
}

}  // namespace
