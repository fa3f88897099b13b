// The indexed searches and one-pass edits against the plain reference paths, on
// random and degenerate curves: every vertex, index and result must be identical
// to the last bit.
#include <gtest/gtest.h>
#include <kestrelle/curve_algorithms.h>
#include <kestrelle/geo_curve.h>
#include <kestrelle/point_in_curve.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench_shapes.h"
#include "changed_zone.h"
#include "curve_algorithm_support.h"
#include "curve_search.h"
#include "curve_test_support.h"
#include "fill_reach.h"
#include "segment_pairs.h"
#include "sorted_heights.h"
#include "vertex_blocks.h"

namespace {

using kestrelle::detail::Search;

// ---------------------------------------------------------------------------
// Comparing to the last bit

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

::testing::AssertionResult SameCurve(const CGeoCurve& expected, const CGeoCurve& actual) {
    if (expected.GetPointCount() != actual.GetPointCount()) {
        return ::testing::AssertionFailure()
               << "vertex counts " << expected.GetPointCount() << " and " << actual.GetPointCount();
    }
    if (expected.GetCapacity() != actual.GetCapacity()) {
        return ::testing::AssertionFailure()
               << "capacities " << expected.GetCapacity() << " and " << actual.GetCapacity();
    }
    for (int i = 0; i < expected.GetPointCount(); ++i) {
        const CGeoPoint a = expected.GetPoint(i);
        const CGeoPoint b = actual.GetPoint(i);
        if (!SameBits(a.x, b.x) || !SameBits(a.y, b.y)) {
            return ::testing::AssertionFailure() << "vertex " << i << ": (" << a.x << ", " << a.y
                                                 << ") and (" << b.x << ", " << b.y << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameInts(const CIntArray& expected, const CIntArray& actual) {
    if (expected.GetSize() != actual.GetSize()) {
        return ::testing::AssertionFailure()
               << "sizes " << expected.GetSize() << " and " << actual.GetSize();
    }
    for (int i = 0; i < expected.GetSize(); ++i) {
        if (expected.GetAt(i) != actual.GetAt(i)) {
            return ::testing::AssertionFailure()
                   << "entry " << i << ": " << expected.GetAt(i) << " and " << actual.GetAt(i);
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameCurves(const CCurveArray& expected, const CCurveArray& actual) {
    if (expected.GetSize() != actual.GetSize()) {
        return ::testing::AssertionFailure()
               << "curve counts " << expected.GetSize() << " and " << actual.GetSize();
    }
    for (int i = 0; i < expected.GetSize(); ++i) {
        const auto same = SameCurve(expected.ElementAt(i), actual.ElementAt(i));
        if (!same) return ::testing::AssertionFailure() << "curve " << i << ": " << same.message();
    }
    return ::testing::AssertionSuccess();
}

// Builds the fill contours of input by the reference and the indexed search, checks
// that both sort the input alike and give the same contours, and returns them.
CCurveArray ExpectFillContoursMatch(const CCurveArray& input) {
    CCurveArray referenceInput(input);
    CCurveArray indexedInput(input);
    CCurveArray referenceOutput, indexedOutput;
    kestrelle::detail::BuildFillContours(referenceOutput, referenceInput, Search::kReference);
    kestrelle::detail::BuildFillContours(indexedOutput, indexedInput, Search::kIndexed);
    EXPECT_TRUE(SameCurves(referenceInput, indexedInput));
    EXPECT_TRUE(SameCurves(referenceOutput, indexedOutput));
    return indexedOutput;
}

// ---------------------------------------------------------------------------
// Curves to compare on

// Vertices on a coarse grid: shared vertices, collinear overlaps, repeated vertices
// and touching end points between any two such curves are common.
CGeoCurve GridCurve(std::mt19937& random, int corners, int cells, double cell) {
    std::uniform_int_distribution<int> coordinate(0, cells);
    CGeoCurve curve;
    for (int i = 0; i < corners; ++i) {
        curve.AddPoint(CGeoPoint(coordinate(random) * cell, coordinate(random) * cell));
    }
    return WithClosingVertex(curve);
}

// Random vertices in a box: a closed curve that crosses itself many times.
CGeoCurve Scribble(std::mt19937& random, int corners, double size) {
    std::uniform_real_distribution<double> coordinate(0.0, size);
    CGeoCurve curve;
    for (int i = 0; i < corners; ++i) {
        curve.AddPoint(CGeoPoint(coordinate(random), coordinate(random)));
    }
    return WithClosingVertex(curve);
}

CGeoCurve Shifted(CGeoCurve curve, double dx, double dy) {
    curve.Offset(dx, dy);
    return curve;
}

// Every vertex given twice in a row.
CGeoCurve Doubled(const CGeoCurve& curve) {
    CGeoCurve doubled;
    for (int i = 0; i < curve.GetPointCount(); ++i) {
        doubled.AddPoint(curve.GetPoint(i));
        if (i + 1 < curve.GetPointCount()) doubled.AddPoint(curve.GetPoint(i));
    }
    return doubled;
}

struct CurvePair {
    std::string name;
    CGeoCurve a;
    CGeoCurve b;
};

// The benchmark families, at a size the quadratic reference searches handle: long
// segments close together, exactly parallel and collinear overlapping edges, many
// crossings and many pieces.
void AddBenchmarkFamilies(std::vector<CurvePair>& pairs, int n) {
    using bench::ToCurve;
    const auto add = [&](const bench::RingPairShape& shape) {
        for (const CurvePair& pair : pairs) {
            if (pair.name == shape.name) return;
        }
        pairs.push_back({shape.name, ToCurve(shape.first(n)), ToCurve(shape.second(n))});
    };
    for (const bench::RingPairShape& shape : bench::kCrossingShapes) add(shape);
    for (const bench::RingPairShape& shape : bench::kSubtractionShapes) add(shape);
    // Exactly parallel edges side by side, and a wave crossing itself often.
    pairs.push_back({"zigzag one step on", ToCurve(bench::ZigzagRing(n, 0.0, 0.0)),
                     ToCurve(bench::ZigzagRing(n, 2.0 / (n - 3), 0.0))});
    const CGeoCurve wave = ToCurve(bench::SteepWave(n));
    pairs.push_back({"steep wave", wave, Shifted(wave, 0.01, 0.2)});
}

// Small random and degenerate pairs.
std::vector<CurvePair> SmallCurvePairs() {
    std::mt19937 random(20240611);
    std::vector<CurvePair> pairs;
    for (int round = 0; round < 12; ++round) {
        const std::string n = std::to_string(round);
        pairs.push_back({"grid" + n, GridCurve(random, 12, 6, 1.0), GridCurve(random, 12, 6, 1.0)});
        pairs.push_back(
            {"fine grid" + n, GridCurve(random, 30, 4, 0.5), GridCurve(random, 30, 4, 0.5)});
        pairs.push_back({"scribbles" + n, Scribble(random, 40, 10.0), Scribble(random, 40, 10.0)});
        const CGeoCurve ring = MakeRing(40 + round, 0.0, 0.0, 5.0, 0.1 * (round % 3), 0.3 * round);
        // Within tolerance of each other: parallel pairs everywhere.
        pairs.push_back({"near copy" + n, ring, Shifted(ring, 3e-9 * (round % 4), -2e-9)});
        pairs.push_back({"same" + n, ring, ring});
        pairs.push_back({"reversed" + n, ring, [&] {
                             CGeoCurve back(ring);
                             back.Reverse();
                             return back;
                         }()});
        // Collinear overlaps and shared vertices: the same polygon moved along an edge.
        pairs.push_back({"slid" + n, MakeRing(8, 0, 0, 4.0, 0.0, 0.0),
                         Shifted(MakeRing(8, 0, 0, 4.0, 0.0, 0.0), 1.0 + round, 0.0)});
        pairs.push_back({"overlap" + n, MakeRing(60, 0, 0, 5.0, 0.05, 0.1),
                         MakeRing(70, 3.0, 1.0 + 0.1 * round, 5.0, 0.08, 0.2)});
        pairs.push_back({"repeated vertices" + n, Doubled(GridCurve(random, 10, 5, 1.0)),
                         Doubled(Scribble(random, 12, 5.0))});
        pairs.push_back(
            {"tiny" + n, GridCurve(random, 15, 3, 1e-5), GridCurve(random, 15, 3, 1e-5)});
    }
    // Curves that run along each other: a hole touching along its whole boundary,
    // with loops meeting at a vertex, and the pieces hole merging makes round a hole.
    pairs.push_back(
        {"slit square",
         MakeClosedCurve(
             {{10, 0}, {10, 10}, {0, 10}, {0, 0}, {3, 3}, {5, 5}, {3, 7}, {7, 7}, {5, 5}, {7, 3}}),
         MakeClosedCurve({{3, 3}, {7, 3}, {5, 5}, {7, 7}, {3, 7}, {5, 5}})});
    for (int round = 0; round < 3; ++round) {
        const CGeoCurve hole = MakeRing(70 + round, 0.5, 0.2, 2.0, 0.1 * round, 0.2);
        CCurveArray holes;
        holes.Add(hole);
        CCurveArray pieces;
        MergeHoles(pieces, MakeRing(90, 0, 0, 6.0, 0.05, 0.1), holes);
        for (int i = 0; i < pieces.GetSize(); ++i) {
            pairs.push_back({"merged piece" + std::to_string(round) + std::to_string(i),
                             pieces.GetAt(i), hole});
        }
    }
    // Touching at end points and open curves.
    CGeoCurve open;
    open.AddPoint(CGeoPoint(0, 0));
    open.AddPoint(CGeoPoint(2, 0));
    open.AddPoint(CGeoPoint(2, 2));
    CGeoCurve touching;
    touching.AddPoint(CGeoPoint(2, 2));
    touching.AddPoint(CGeoPoint(4, 2));
    touching.AddPoint(CGeoPoint(1, 0));
    pairs.push_back({"open touching", open, touching});
    pairs.push_back({"empty", CGeoCurve(), MakeRing(6, 0, 0, 1, 0, 0)});
    // A tiny segment counted as parallel to a long one, touching its far end by the
    // distance rule from 12 units away.
    pairs.push_back({"far parallel contact",
                     MakeClosedCurve({{16, 12}, {16 + 1e-10, 12 + 1e-10}, {30, 30}}),
                     MakeClosedCurve({{0, 0}, {20, 0}, {10, -10}})});
    return pairs;
}

// Receivers A B and arguments P Q far apart, P at exactly the receiver's length from
// A (a 3-4-5 triangle, turned by a 3-4-5 rotation or not), Q a step along A B and a
// tilt across it that sweeps the determinant over GEO_EPS: the parallel rule reports
// B as a contact on one side of the sweep. Some arguments have length zero or below
// 1e-140. Each curve joins its segments through detours away from the other curve.
// Without tilt and turn, each curve's vertices lie on two rows.
CurvePair FarParallelFamily(double scale, bool turned, double tiltBy = 1.0) {
    const auto place = [&](double x, double y) {
        return turned ? CGeoPoint(3.0 * x - 4.0 * y, 4.0 * x + 3.0 * y) : CGeoPoint(x, y);
    };
    CGeoCurve receivers;
    CGeoCurve arguments;
    const double turn = turned ? 5.0 : 1.0;  // how much place() stretches
    const double length = 5.0 * turn * scale;
    for (int k = -12; k <= 12; ++k) {
        const double x = 64.0 * scale * (k + 12);
        const double tilt = tiltBy * GEO_EPS / (length * turn) * (1.0 + k * 0x1p-22);
        const double step = k % 5 == 0 ? 0.0 : k % 7 == 0 ? 1e-150 * scale : scale * (1 + k % 3);
        receivers.AddPoint(place(x, 0.0));
        receivers.AddPoint(place(x + 5.0 * scale, 0.0));
        receivers.AddPoint(place(x + 30.0 * scale, -50.0 * scale));
        const CGeoPoint p = place(x + 3.0 * scale, 4.0 * scale);
        const CGeoPoint along = place(step, 0.0);
        const CGeoPoint across = place(0.0, k % 2 == 0 ? tilt : -tilt);
        arguments.AddPoint(p);
        arguments.AddPoint(CGeoPoint(p.x + along.x + across.x, p.y + along.y + across.y));
        arguments.AddPoint(place(x + 30.0 * scale, 50.0 * scale));
    }
    return {"far parallel " + std::to_string(scale) + (turned ? " turned" : ""), receivers,
            arguments};
}

// Receivers in one straight run, and arguments in a run beside it far off, nearly
// parallel: a short step P Q from each point P at exactly the receiver's length from
// the receiver's start (a 3-4-5 triangle), lifted by a tilt, and back down to the
// next such point. The first chunks of arguments take a tilt just inside the
// parallel test and touch; the others one far beyond it, which along x, where the
// steps back down turn into the upper half plane beside the steps up, keeps whole
// chunks of directions beyond it. Turned by a 3-4-5 rotation or not.
CurvePair ParallelRuns(bool turned) {
    const auto place = [&](double x, double y) {
        return turned ? CGeoPoint(3.0 * x - 4.0 * y, 4.0 * x + 3.0 * y) : CGeoPoint(x, y);
    };
    constexpr int kSteps = 96;
    constexpr int kTouching = 32;
    const double turn = turned ? 5.0 : 1.0;
    // The tilt at which the determinant of a receiver and a step reaches GEO_EPS.
    const double atThreshold = GEO_EPS / (5.0 * turn * turn);
    CGeoCurve receivers;
    CGeoCurve arguments;
    for (int k = 0; k <= kSteps; ++k) receivers.AddPoint(place(5.0 * k, 0.0));
    for (int k = 0; k < kSteps; ++k) {
        const double tilt = k < kTouching ? atThreshold * (1.0 - k * 0x1p-8) : 40.0 * atThreshold;
        arguments.AddPoint(place(5.0 * k + 3.0, 4.0));
        arguments.AddPoint(place(5.0 * k + 4.0, 4.0 + tilt));
    }
    return {std::string("parallel runs") + (turned ? " turned" : ""), receivers, arguments};
}

// The steep wave and far parallel segments with vertices that are not numbers,
// infinite, at the largest magnitude the search takes as finite, or just beyond.
void AddWildFamilies(std::vector<CurvePair>& pairs) {
    const CGeoCurve wave = bench::ToCurve(bench::SteepWave(600));
    const double wilds[] = {kNaN, kInf, -kInf, 1e100, 1.0000000000000002e100, 1e300};
    for (size_t w = 0; w < std::size(wilds); ++w) {
        CGeoCurve a(wave);
        a.SetAt(17, CGeoPoint(wilds[w], 0.5));
        a.SetAt(300, CGeoPoint(1.0, wilds[w]));
        CGeoCurve b = Shifted(wave, 0.01, 0.2);
        b.SetAt(b.GetPointCount() - 5, CGeoPoint(wilds[w], wilds[w]));
        pairs.push_back({"wild wave " + std::to_string(w), a, b});
        CurvePair far = FarParallelFamily(1.0, w % 2 == 1);
        far.a.SetAt(4, CGeoPoint(wilds[w], 0.0));
        far.b.SetAt(7, CGeoPoint(0.0, wilds[w]));
        far.name = "wild " + far.name + " " + std::to_string(w);
        pairs.push_back(far);
    }
}

// The parallel rule's far contacts at scales from below 1e-140 to near 1e100, and
// steeper waves than the benchmark's.
std::vector<CurvePair> ParallelContactPairs() {
    std::vector<CurvePair> pairs;
    for (const double scale : {0x1p-480, 0x1p-400, 0x1p-30, 0.25, 1.0, 0x1p20, 0x1p290}) {
        CurvePair onRows = FarParallelFamily(scale, false, 0.0);
        onRows.name += " on rows";
        pairs.push_back(std::move(onRows));
        for (const bool turned : {false, true}) {
            CurvePair family = FarParallelFamily(scale, turned);
            // Both in one curve, for the self-contacts.
            CGeoCurve joined(family.a);
            for (int i = 0; i < family.b.GetPointCount(); ++i)
                joined.AddPoint(family.b.GetPoint(i));
            pairs.push_back(std::move(family));
            pairs.push_back({"joined " + pairs.back().name, joined, WithClosingVertex(joined)});
        }
    }
    AddWildFamilies(pairs);
    for (const bool turned : {false, true}) pairs.push_back(ParallelRuns(turned));
    for (const int crossings : {150, 400}) {
        const CGeoCurve wave = bench::ToCurve(bench::SelfCrossingRing(1200, crossings));
        pairs.push_back({"wave " + std::to_string(crossings), wave, Shifted(wave, 0.003, 0.1)});
    }
    return pairs;
}

// Long horizontal bars stacked close together, joined at alternate ends, and back
// down the left: runs of segments whose boxes share most of their x range, so that
// the box sweep takes strips of heights.
CGeoCurve StackedBars(int bars, double length, double spacing) {
    CGeoCurve curve;
    for (int k = 0; k < bars; ++k) {
        const double y = k * spacing;
        const bool rightwards = k % 2 == 0;
        curve.AddPoint(CGeoPoint(rightwards ? 0.0 : length, y));
        curve.AddPoint(CGeoPoint(rightwards ? length : 0.0, y));
    }
    curve.AddPoint(CGeoPoint(-1.0, (bars - 1) * spacing));
    curve.AddPoint(CGeoPoint(-1.0, -spacing));
    return WithClosingVertex(curve);
}

// The curve turned by an angle about the origin and moved.
CGeoCurve Turned(const CGeoCurve& curve, double angle, double dx, double dy) {
    CGeoCurve turned;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    for (int i = 0; i < curve.GetPointCount(); ++i) {
        const CGeoPoint p = curve.GetPoint(i);
        turned.AddPoint(CGeoPoint(c * p.x - s * p.y + dx, s * p.x + c * p.y + dy));
    }
    return turned;
}

// Stacked bars crossed by the same bars a little turned, each bar of one crossing a
// few of the other; the same with vertices out of range, whose boxes reach every
// strip; and more bars beside a copy of themselves half a spacing up, parallel.
void AddStackedBars(std::vector<CurvePair>& pairs) {
    const CGeoCurve bars = StackedBars(300, 10.0, 0.1);
    pairs.push_back({"stacked bars crossed", bars, Turned(bars, 0.05, 0.37, 0.011)});
    for (const double wild : {kNaN, 1e300}) {
        CGeoCurve a(bars);
        a.SetAt(211, CGeoPoint(wild, 5.0));
        CGeoCurve b = Turned(bars, 0.05, 0.37, 0.011);
        b.SetAt(77, CGeoPoint(3.0, wild));
        pairs.push_back(
            {std::isnan(wild) ? "stacked bars with a NaN" : "stacked bars beyond 1e100", a, b});
    }
    // Enough bars for the sweep within one curve to take strips too.
    const CGeoCurve moreBars = StackedBars(560, 10.0, 0.1);
    pairs.push_back({"stacked bars beside", moreBars, Shifted(moreBars, 0.0, 0.05)});
}

std::vector<CurvePair> CurvePairs() {
    std::vector<CurvePair> pairs = SmallCurvePairs();
    AddStackedBars(pairs);
    AddBenchmarkFamilies(pairs, 1500);
    for (CurvePair& pair : ParallelContactPairs()) pairs.push_back(std::move(pair));
    return pairs;
}

// ---------------------------------------------------------------------------
// Crossing insertion, self-intersection splitting, subtraction

TEST(FastPathsMatchReference, CrossingInsertion) {
    int contacts = 0;
    for (const CurvePair& pair : CurvePairs()) {
        SCOPED_TRACE(pair.name);
        for (const bool swapped : {false, true}) {
            const CGeoCurve& a = swapped ? pair.b : pair.a;
            const CGeoCurve& b = swapped ? pair.a : pair.b;
            CGeoCurve reference(a);
            CGeoCurve indexed(a);
            CIntArray referenceVertices, referenceSegments, indexedVertices, indexedSegments;
            referenceVertices.Add(-7);
            indexedVertices.Add(-7);
            const int expected = kestrelle::detail::InsertIntersections(
                reference, b, referenceVertices, referenceSegments, Search::kReference);
            const int actual = kestrelle::detail::InsertIntersections(
                indexed, b, indexedVertices, indexedSegments, Search::kIndexed);
            EXPECT_EQ(expected, actual);
            contacts += expected;
            EXPECT_TRUE(SameCurve(reference, indexed));
            EXPECT_TRUE(SameInts(referenceVertices, indexedVertices));
            EXPECT_TRUE(SameInts(referenceSegments, indexedSegments));
        }
    }
    EXPECT_GT(contacts, 1000);  // the shapes do meet
}

// Stretches of at most eight segments of the second curve, closed and open: the
// few receivers that the crossing search judges with one pass over the first curve.
std::vector<CGeoCurve> ShortStretches(const CGeoCurve& curve) {
    std::vector<CGeoCurve> stretches;
    const int segments = curve.GetSegmentCount();
    const int step = std::max(1, segments / 12);
    for (int first = 0; first < segments; first += step) {
        const int length = 1 + first % 8;
        CGeoCurve stretch;
        for (int i = first; i <= std::min(first + length, segments); ++i)
            stretch.AddPoint(curve.GetPoint(i));
        if (first % 3 == 0 && stretch.GetPointCount() < 9)
            stretch.AddPoint(stretch.GetFirstPoint());
        stretches.push_back(stretch);
    }
    return stretches;
}

// A long curve against a few receivers: crossing insertion and the common points of
// subtraction, with the candidates covering every contact, on every family, the
// far parallel ones included.
TEST(FastPathsMatchReference, CrossingInsertionWithFewReceivers) {
    using kestrelle::detail::SegmentPairs;
    int contacts = 0;
    for (const CurvePair& pair : CurvePairs()) {
        SCOPED_TRACE(pair.name);
        for (const CGeoCurve& few : ShortStretches(pair.b)) {
            ExpectCandidatesCoverContacts(pair.a, few, SegmentPairs::Between(pair.a, few), false);
            for (const bool common : {false, true}) {
                const auto insert = common ? kestrelle::detail::InsertCommonPoints
                                           : kestrelle::detail::InsertIntersections;
                CGeoCurve reference(pair.a);
                CGeoCurve indexed(pair.a);
                CIntArray referenceVertices, referenceSegments, indexedVertices, indexedSegments;
                const int expected = insert(reference, few, referenceVertices, referenceSegments,
                                            Search::kReference);
                const int actual =
                    insert(indexed, few, indexedVertices, indexedSegments, Search::kIndexed);
                ASSERT_EQ(expected, actual);
                contacts += expected;
                EXPECT_TRUE(SameCurve(reference, indexed));
                EXPECT_TRUE(SameInts(referenceVertices, indexedVertices));
                EXPECT_TRUE(SameInts(referenceSegments, indexedSegments));
            }
        }
    }
    EXPECT_GT(contacts, 1000);
}

// Long curves that stay far from a few receivers in whole blocks of segments, come
// near them in others, or hold a vertex that is not tame in a far block: the block
// test of the pass over the long curve never hides a segment that Reach keeps, and
// the contacts stay those of the reference search.
TEST(FastPathsMatchReference, FewReceiversSkipOnlyFarBlocks) {
    using kestrelle::detail::FewReceivers;
    std::mt19937 random(77);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double tiny = 4.0 * GEO_EPS;
    const CGeoCurve receiverSets[] = {
        MakeSquare(10.0, 10.0, 1.0),
        MakeClosedCurve({{10.0, 10.0}, {11.0, 10.0 + 1e-9}, {11.0, 11.0}}),
        MakeSquare(10.0, 10.0, 1e-9),  // a ring of little more than its vertices
    };
    // Where the vertices of a block gather: (centre, spread) per axis.
    struct Gathering {
        const char* name;
        double x, y, spread;
    };
    const Gathering gatherings[] = {
        {"far left", 0.0, 10.5, 5.0},
        {"far right", 21.0, 10.5, 5.0},
        {"far below", 10.5, 0.0, 5.0},
        {"far above", 10.5, 21.0, 5.0},
        {"over the receivers", 10.5, 10.5, 1.0},
        {"at the margin", 10.0 - tiny, 10.0, 1e-8},
        {"within the margin", 10.0 - 1.5 * tiny, 10.0, 1e-8},
        {"just beyond the margin", 10.0 - 2.25 * tiny, 10.0, 1e-9},
        {"in the ring only", 8.5, 10.5, 0.5},
        {"round the ring", 10.5, 10.5, 4.0},
    };
    int skipped = 0;
    int kept = 0;
    int contacts = 0;
    for (const CGeoCurve& receivers : receiverSets) {
        ASSERT_TRUE(FewReceivers::Usable(receivers));
        const FewReceivers near(receivers);
        for (int round = 0; round < 40; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            // Blocks of 33 vertices, each from one gathering, in a random order.
            CGeoCurve longCurve;
            for (int block = 0; block < 12; ++block) {
                const Gathering& g =
                    gatherings[static_cast<size_t>(round + 3 * block) % std::size(gatherings)];
                for (int k = 0; k < 33; ++k) {
                    longCurve.AddPoint(CGeoPoint(g.x + g.spread * (unit(random) - 0.5),
                                                 g.y + g.spread * (unit(random) - 0.5)));
                }
            }
            if (round % 5 == 4) longCurve.SetAt(40, CGeoPoint(round % 2 ? kNaN : 1e200, 0.0));
            const CGeoPoint* points = longCurve.GetData();
            for (int first = 0; first + 33 <= longCurve.GetPointCount(); first += 11) {
                if (!near.MissesAll(points + first, 33)) {
                    ++kept;
                    continue;
                }
                ++skipped;
                for (int i = first; i + 1 < first + 33; ++i)
                    ASSERT_FALSE(near.Reach(points[i], points[i + 1])) << "segment " << i;
            }
            CGeoCurve reference(longCurve);
            CGeoCurve indexed(longCurve);
            CIntArray referenceVertices, referenceSegments, indexedVertices, indexedSegments;
            const int expected = kestrelle::detail::InsertCommonPoints(
                reference, receivers, referenceVertices, referenceSegments, Search::kReference);
            kestrelle::detail::InsertCommonPoints(indexed, receivers, indexedVertices,
                                                  indexedSegments, Search::kIndexed);
            contacts += expected;
            EXPECT_TRUE(SameCurve(reference, indexed));
            EXPECT_TRUE(SameInts(referenceVertices, indexedVertices));
            EXPECT_TRUE(SameInts(referenceSegments, indexedSegments));
        }
    }
    EXPECT_GT(skipped, 100);
    EXPECT_GT(kept, 100);
    EXPECT_GT(contacts, 100);
}

// The far parallel families meet only through the parallel rule, and the tilt sweep
// crosses its boundary: some of the exactly placed arguments touch, others do not.
TEST(FastPathsMatchReference, FarParallelFamiliesStraddleTheParallelTest) {
    for (const bool turned : {false, true}) {
        const CurvePair family = FarParallelFamily(1.0, turned);
        SCOPED_TRACE(family.name);
        int touching = 0;
        for (int j = 0; j < family.a.GetSegmentCount(); j += 3) {
            CGeoPoint point;
            if (family.a.GetSegment(j).Intersect(family.b.GetSegment(j), point, false) == 1) {
                EXPECT_TRUE(point.IsEqual(family.a.GetPoint(j + 1)));
                ++touching;
            }
        }
        EXPECT_GT(touching, 2);
        EXPECT_LT(touching, 20);
    }
}

// Untilted, the far parallel family lies on rows and touches through the parallel
// rule: the row index finds the arguments at the receivers' length.
TEST(FastPathsMatchReference, FarParallelFamilyOnRowsTouches) {
    using kestrelle::detail::SegmentPairs;
    const CurvePair family = FarParallelFamily(1.0, false, 0.0);
    int touching = 0;
    for (int j = 0; j < family.a.GetSegmentCount(); j += 3) {
        CGeoPoint point;
        if (family.a.GetSegment(j).Intersect(family.b.GetSegment(j), point, false) == 1) ++touching;
    }
    EXPECT_GT(touching, 2);
    ExpectCandidatesCoverContacts(
        family.b, family.a,
        SegmentPairs::Between(family.b, family.a, SegmentPairs::RingIndex::kByRow), false);
}

// The candidates of the segment-pair search hold every pair for which Intersect
// returns 1, with the ring search by nearby chunks, by vertex, by direction and by
// row alike:
// the indexed crossing searches then ask Intersect about the same contacts in the
// same order.
TEST(FastPathsMatchReference, CandidatesCoverContacts) {
    using kestrelle::detail::SegmentPairs;
    constexpr SegmentPairs::RingIndex kRingIndexes[] = {
        SegmentPairs::RingIndex::kChosen, SegmentPairs::RingIndex::kNearbyChunks,
        SegmentPairs::RingIndex::kByVertex, SegmentPairs::RingIndex::kByDirection,
        SegmentPairs::RingIndex::kByRow};
    for (const CurvePair& pair : CurvePairs()) {
        SCOPED_TRACE(pair.name);
        std::vector<SegmentPairs> between, betweenSwapped, within;
        for (const auto ringIndex : kRingIndexes) {
            between.push_back(SegmentPairs::Between(pair.a, pair.b, ringIndex));
            betweenSwapped.push_back(SegmentPairs::Between(pair.b, pair.a, ringIndex));
            within.push_back(SegmentPairs::Within(pair.a, ringIndex));
        }
        ExpectCandidatesCoverContacts(pair.a, pair.b, between, false);
        ExpectCandidatesCoverContacts(pair.b, pair.a, betweenSwapped, false);
        ExpectCandidatesCoverContacts(pair.a, pair.a, within, true);
    }
}

TEST(FastPathsMatchReference, SelfIntersections) {
    for (const CurvePair& pair : CurvePairs()) {
        SCOPED_TRACE(pair.name);
        for (const CGeoCurve* curve : {&pair.a, &pair.b}) {
            CGeoCurve reference(*curve);
            CGeoCurve indexed(*curve);
            CIntArray referenceVertices, indexedVertices;
            EXPECT_EQ(kestrelle::detail::InsertSelfIntersections(reference, referenceVertices,
                                                                 Search::kReference),
                      kestrelle::detail::InsertSelfIntersections(indexed, indexedVertices,
                                                                 Search::kIndexed));
            EXPECT_TRUE(SameCurve(reference, indexed));
            EXPECT_TRUE(SameInts(referenceVertices, indexedVertices));

            CCurveArray referenceLoops, indexedLoops;
            kestrelle::detail::SplitSelfIntersections(*curve, referenceLoops, Search::kReference);
            kestrelle::detail::SplitSelfIntersections(*curve, indexedLoops, Search::kIndexed);
            EXPECT_TRUE(SameCurves(referenceLoops, indexedLoops));

            // The curve stored in the output list, which moves while the loops come.
            CCurveArray storedLoops;
            storedLoops.Add(*curve);
            for (int i = 1; i < storedLoops.GetGrowBy(); ++i) storedLoops.Add(CGeoCurve());
            kestrelle::detail::SplitSelfIntersections(storedLoops.ElementAt(0), storedLoops,
                                                      Search::kIndexed);
            CCurveArray addedLoops;
            addedLoops.Append(storedLoops, storedLoops.GetGrowBy(), storedLoops.GetSize());
            EXPECT_TRUE(SameCurves(referenceLoops, addedLoops));
        }
    }
}

TEST(FastPathsMatchReference, Subtraction) {
    for (const CurvePair& pair : CurvePairs()) {
        SCOPED_TRACE(pair.name);
        for (const bool swapped : {false, true}) {
            CGeoCurve reference(swapped ? pair.b : pair.a);
            CGeoCurve indexed(reference);
            const CGeoCurve& other = swapped ? pair.a : pair.b;
            EXPECT_EQ(kestrelle::detail::Subtract(reference, other, Search::kReference),
                      kestrelle::detail::Subtract(indexed, other, Search::kIndexed));
            EXPECT_TRUE(SameCurve(reference, indexed));
        }
    }
}

// Many small cutters taken in turn from one long curve, as the fill cuts the holes
// that straddle a bridge: the indexed subtraction with one edit carried from cut to
// cut (the blocks' reaches, the merged head) against the reference from scratch, and
// the edit's record of what it kept and replaced against the curve before each cut.
struct CutSequence {
    std::string name;
    CGeoCurve curve;
    std::vector<CGeoCurve> cutters;
    // The blocks and the vertices known to lie apart handed to the first cut, as the
    // fill hands a piece's (none by default).
    kestrelle::detail::fill::VertexBlocks blocks;
    int knownApart;
};

// SubtractionEdit::knownApart of a curve, read off its vertices: the vertices from 1
// on that lie at least the merge length from the next one.
int KnownApart(const CGeoCurve& curve) {
    int apart = 1;
    while (apart + 1 < curve.GetPointCount() &&
           !(curve.GetPoint(apart).DistanceTo(curve.GetPoint(apart + 1)) < 5.0 * GEO_MERGE_TOL))
        ++apart;
    return apart;
}

// A small square about a point, turned by angle.
CGeoCurve TurnedSquare(const CGeoPoint& centre, double half, double angle) {
    std::vector<CGeoPoint> corners;
    for (int k = 0; k < 4; ++k) {
        const double a = angle + 1.5707963267948966 * k;
        corners.push_back(CGeoPoint(centre.x + half * std::cos(a), centre.y + half * std::sin(a)));
    }
    return WithClosingVertex(MakeCurve(corners));
}

// A curve of count vertices round a circle with, every so often, a hook of four
// vertices before a vertex p, about a point X between it and the vertex before:
// the last hook vertex 3e-4 from X on the line from p through X, the others 4.5e-4
// from X. Each lies apart from the next by more than the merge length and within it
// of X, so that a contact at X (on the segment from the hook to p) starts a merge
// that runs back over all four. The points X are appended to hooks.
CGeoCurve CircleWithHooks(int count, double radius, int hookEvery, std::vector<CGeoPoint>& hooks) {
    CGeoCurve curve;
    for (int i = 0; i < count; ++i) {
        const double t = 6.283185307179586 * i / count;
        const CGeoPoint p(radius * std::cos(t), radius * std::sin(t));
        if (hookEvery > 0 && i > 0 && i % hookEvery == hookEvery / 2) {
            const CGeoPoint q = curve.GetLastPoint();
            const CGeoPoint x(0.6 * p.x + 0.4 * q.x, 0.6 * p.y + 0.4 * q.y);
            const double back = std::atan2(x.y - p.y, x.x - p.x);  // from p through X
            for (const double turn : {4.89, 3.32, 1.75}) {
                curve.AddPoint(CGeoPoint(x.x + 4.5e-4 * std::cos(back + turn),
                                         x.y + 4.5e-4 * std::sin(back + turn)));
            }
            curve.AddPoint(CGeoPoint(x.x + 3e-4 * std::cos(back), x.y + 3e-4 * std::sin(back)));
            hooks.push_back(x);
        }
        curve.AddPoint(p);
    }
    return WithClosingVertex(curve);
}

// A square of side 0.1 with one edge across the segment from a hook to its vertex p
// at X, covering the segment from there towards p.
CGeoCurve CutterAtHook(const CGeoPoint& x, const CGeoCurve& curve) {
    int nearest = 0;
    for (int i = 0; i < curve.GetPointCount(); ++i) {
        if (curve.GetPoint(i).DistanceTo(x) > 1e-3 &&
            curve.GetPoint(i).DistanceTo(x) < curve.GetPoint(nearest).DistanceTo(x))
            nearest = i;
    }
    const CGeoPoint p = curve.GetPoint(nearest);
    const double length = p.DistanceTo(x);
    const CGeoPoint u((p.x - x.x) / length, (p.y - x.y) / length);
    const CGeoPoint v(-u.y, u.x);
    const double w = 0.05;
    return MakeClosedCurve({{x.x - w * v.x, x.y - w * v.y},
                            {x.x - w * v.x + 2 * w * u.x, x.y - w * v.y + 2 * w * u.y},
                            {x.x + w * v.x + 2 * w * u.x, x.y + w * v.y + 2 * w * u.y},
                            {x.x + w * v.x, x.y + w * v.y}});
}

std::vector<CutSequence> CutSequences() {
    std::mt19937 random(15);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<CutSequence> sequences;
    for (const int hookEvery : {0, 7}) {
        const std::string suffix = hookEvery > 0 ? " with hooks" : "";
        std::vector<CGeoPoint> hooks;
        const CGeoCurve circle = CircleWithHooks(1200, 50.0, hookEvery, hooks);
        const int last = circle.GetPointCount() - 1;
        const auto cutterAt = [&](const CGeoPoint& centre, double half) {
            return TurnedSquare(centre, half, 6.283185307179586 * unit(random));
        };
        CutSequence near{"near the end" + suffix, circle, {}, {}, 0};
        for (int k = 0; k < 40; ++k) {
            // Over the last few segments and the seam, where the fill's bridges lie.
            const int v = last - 1 - static_cast<int>(unit(random) * 60.0);
            const CGeoPoint at = circle.GetPoint(v);
            near.cutters.push_back(cutterAt(
                CGeoPoint(at.x + 0.3 * (unit(random) - 0.5), at.y + 0.3 * (unit(random) - 0.5)),
                0.05 + 0.4 * unit(random)));
        }
        sequences.push_back(near);
        CutSequence anywhere{"anywhere" + suffix, circle, {}, {}, 0};
        for (int k = 0; k < 40; ++k) {
            const CGeoPoint at = circle.GetPoint(static_cast<int>(unit(random) * last));
            anywhere.cutters.push_back(cutterAt(at, 0.02 + 0.6 * unit(random)));
        }
        sequences.push_back(anywhere);
        // Cutters with a corner on a vertex, over vertex 0 and the last vertex, far
        // outside, inside without a contact, and wide enough to join stretches.
        CutSequence special{"special" + suffix, circle, {}, {}, 0};
        for (const int v : {last - 1, last - 2, 1, 0, last - 5, 600, last - 3}) {
            const CGeoPoint at = circle.GetPoint(v);
            special.cutters.push_back(MakeSquare(at.x, at.y, 0.7));
            special.cutters.push_back(MakeSquare(at.x - 0.7, at.y - 0.7, 0.7));
        }
        special.cutters.push_back(cutterAt(circle.GetPoint(0), 0.5));
        special.cutters.push_back(cutterAt(circle.GetPoint(last - 1), 0.5));
        special.cutters.push_back(MakeSquare(500.0, 500.0, 1.0));
        special.cutters.push_back(MakeSquare(-1.0, -1.0, 2.0));
        special.cutters.push_back(
            MakeClosedCurve({{40.0, -1.0}, {60.0, -1.0}, {60.0, 1.0}, {40.0, 1.0}}));
        special.cutters.push_back(MakeClosedCurve({{49.0, -3.0}, {51.0, -3.0}, {51.0, 3.0}}));
        sequences.push_back(special);
        if (hooks.empty()) continue;
        // After a first cut near the end, so that the curve comes out of a merge, cuts
        // at hooks from the last one back, and some before vertex 0.
        CutSequence atHooks{"at hooks", circle, {near.cutters.front()}, {}, 0};
        for (size_t h = hooks.size(); h-- > hooks.size() - 12;)
            atHooks.cutters.push_back(CutterAtHook(hooks[h], circle));
        for (size_t h = 0; h < 3; ++h) atHooks.cutters.push_back(CutterAtHook(hooks[h], circle));
        sequences.push_back(atHooks);
    }
    // Fresh pieces as the fill cuts them: an arc of a long outer curve, round its end
    // or not, closed by a hole's arc whose first vertex lies a short segment from the
    // arc's last, with the blocks taken over from the outer curve's. Cuts at the
    // joins of the arcs, the seam of the wrapped arc, vertex 0, the last vertex and
    // along the bridges.
    std::vector<CGeoPoint> hooks;
    const CGeoCurve outer = CircleWithHooks(3000, 50.0, 0, hooks);
    const kestrelle::detail::fill::VertexBlocks outerBlocks(outer);
    const int outerLast = outer.GetPointCount() - 1;
    for (const auto& [a, b] : {std::pair{outerLast - 700, 900}, std::pair{200, 2500}}) {
        CutSequence piece{"fresh piece from " + std::to_string(a), CGeoCurve(), {}, {}, 0};
        kestrelle::detail::AppendSubCurve(piece.curve, outer, a, b, false);
        const int kept = piece.curve.GetPointCount();
        const CGeoPoint end = outer.GetPoint(b);
        const CGeoPoint start = outer.GetPoint(a);
        piece.curve.AddPoint(CGeoPoint(end.x + 2e-4, end.y));
        for (int k = 0; k < 10; ++k) {
            const double t = 6.283185307179586 * k / 10;
            piece.curve.AddPoint(CGeoPoint(0.2 * (end.x + start.x) + 3.0 * std::cos(t),
                                           0.2 * (end.y + start.y) - 3.0 * std::sin(t)));
        }
        piece.curve.AddPoint(piece.curve.GetFirstPoint());
        piece.blocks = outerBlocks.OfPiece(outer, a, b, piece.curve, kept);
        piece.knownApart = KnownApart(piece.curve);
        const int last = piece.curve.GetPointCount() - 1;
        const int seam = a > b ? outerLast - a : kept / 2;
        const auto cutterAt = [&](const CGeoPoint& centre, double half) {
            return TurnedSquare(centre, half, 6.283185307179586 * unit(random));
        };
        for (const int v : {kept - 1, kept, seam, 0, last - 1, kept + 5, seam + 1, 1}) {
            const CGeoPoint at = piece.curve.GetPoint(v);
            piece.cutters.push_back(cutterAt(at, 0.05 + 0.3 * unit(random)));
        }
        for (const int v : {kept - 1, last - 1}) {
            const CGeoPoint at = piece.curve.GetSegment(v).GetCenter();
            piece.cutters.push_back(cutterAt(at, 0.3));
        }
        sequences.push_back(piece);
    }
    return sequences;
}

TEST(FastPathsMatchReference, RepeatedSubtractionFromOneCurve) {
    for (const CutSequence& sequence : CutSequences()) {
        SCOPED_TRACE(sequence.name);
        CGeoCurve reference(sequence.curve);
        CGeoCurve indexed(sequence.curve);
        kestrelle::detail::SubtractionEdit edit;
        edit.blocks = sequence.blocks;
        edit.knownApart = sequence.knownApart;
        size_t changed = 0;
        for (size_t k = 0; k < sequence.cutters.size(); ++k) {
            SCOPED_TRACE("cut " + std::to_string(k));
            const CGeoCurve before(indexed);
            const CGeoCurve& cutter = sequence.cutters[k];
            ASSERT_EQ(kestrelle::detail::Subtract(reference, cutter, Search::kReference),
                      kestrelle::detail::Subtract(indexed, cutter, Search::kIndexed, &edit));
            ASSERT_TRUE(SameCurve(reference, indexed));
            // The blocks the edit carries on answer for the curve as it is now.
            ASSERT_TRUE(edit.blocks.Fit(indexed));
            const kestrelle::detail::fill::Reach whole = edit.blocks.Whole();
            const kestrelle::detail::fill::Reach scanned =
                kestrelle::detail::fill::ReachOf(indexed);
            ASSERT_TRUE(whole.wild == scanned.wild && SameBits(whole.minX, scanned.minX) &&
                        SameBits(whole.maxX, scanned.maxX) && SameBits(whole.minY, scanned.minY) &&
                        SameBits(whole.maxY, scanned.maxY));
            ASSERT_GE(edit.unchanged, 0);
            ASSERT_LE(edit.unchanged, std::min(before.GetPointCount(), indexed.GetPointCount()));
            CGeoCurve rebuilt;
            rebuilt.Append(indexed, 0, edit.unchanged);
            rebuilt.Append(edit.replaced);
            ASSERT_EQ(rebuilt.GetPointCount(), before.GetPointCount());
            if (edit.unchanged < before.GetPointCount()) ++changed;
            for (int i = 0; i < before.GetPointCount(); ++i) {
                ASSERT_TRUE(SameBits(rebuilt.GetPoint(i).x, before.GetPoint(i).x) &&
                            SameBits(rebuilt.GetPoint(i).y, before.GetPoint(i).y))
                    << "vertex " << i;
            }
        }
        // Most cutters meet the curve, so that each sequence reaches the cuts after a cut.
        EXPECT_GE(2 * changed, sequence.cutters.size());
    }
}

// ---------------------------------------------------------------------------
// Point in curve

// Probes: random points, every vertex, every segment's midpoint and points just off
// the vertices, on and off the vertices' heights.
std::vector<CGeoPoint> Probes(const CGeoCurve& curve, std::mt19937& random) {
    std::vector<CGeoPoint> probes;
    const CGeoBox box = curve.GetBoundBox();
    std::uniform_real_distribution<double> u(-0.2, 1.2);
    const double w = box.GetMaxPoint().x - box.GetMinPoint().x;
    const double h = box.GetMaxPoint().y - box.GetMinPoint().y;
    for (int k = 0; k < 60; ++k) {
        probes.emplace_back(box.GetMinPoint().x + u(random) * w,
                            box.GetMinPoint().y + u(random) * h);
    }
    probes.emplace_back(kNaN, box.GetMinPoint().y + 0.5 * h);
    probes.emplace_back(box.GetMinPoint().x + 0.5 * w, kNaN);
    for (int i = 0; i < curve.GetPointCount(); ++i) {
        const CGeoPoint v = curve.GetPoint(i);
        probes.push_back(v);
        for (const double d : {-3e-8, -1e-8, -5e-9, 5e-9, 1e-8, 3e-8}) {
            probes.emplace_back(v.x - 0.5 * w, v.y + d);
            probes.emplace_back(v.x + d, v.y);
        }
        if (i + 1 < curve.GetPointCount()) {
            probes.push_back(curve.GetSegment(i).GetCenter());
        }
    }
    return probes;
}

// On the boundary, the indexed search finds the segments through the probe that run
// with and against a direction as the reference does.
void ExpectSamePassage(const kestrelle::detail::PointInCurve& reference,
                       const kestrelle::detail::PointInCurve& indexed, const CGeoPoint& probe) {
    if (reference.Place(probe) != kestrelle::detail::PointPlace::kOnBoundary) return;
    for (const CGeoPoint direction : {CGeoPoint(1.0, 0.0), CGeoPoint(0.3, -1.0)}) {
        const kestrelle::detail::Passage want = reference.PassageAt(probe, direction);
        const kestrelle::detail::Passage got = indexed.PassageAt(probe, direction);
        EXPECT_EQ(want.with, got.with) << probe.x << ", " << probe.y;
        EXPECT_EQ(want.against, got.against) << probe.x << ", " << probe.y;
    }
}

TEST(FastPathsMatchReference, PointInCurve) {
    std::mt19937 random(77);
    std::vector<CGeoCurve> curves;
    std::vector<CurvePair> pairs = SmallCurvePairs();
    AddBenchmarkFamilies(pairs, 200);  // every vertex is probed, each probe asks every segment
    for (const CurvePair& pair : pairs) {
        curves.push_back(pair.a);
        curves.push_back(Doubled(pair.b));
    }
    // Horizontal runs on the ray's line, and a curve flat within tolerance.
    CGeoCurve steps;
    for (int i = 0; i < 80; ++i) {
        steps.AddPoint(CGeoPoint(i, (i / 2) % 2));
    }
    steps.AddPoint(CGeoPoint(79, -5));
    curves.push_back(WithClosingVertex(steps));
    CGeoCurve flat;
    for (int i = 0; i < 70; ++i) flat.AddPoint(CGeoPoint(i, (i % 3) * 4e-9));
    curves.push_back(WithClosingVertex(flat));
    // Far from the origin, where vertices count as on the curve only through the
    // test from each segment's start, and segments rising by exactly GEO_EPS.
    curves.push_back(Shifted(MakeRing(70, 0.0, 0.0, 0.5, 0.1, 0.2), 1e5, 1e5));
    CGeoCurve rises;
    for (int i = 0; i < 70; ++i) rises.AddPoint(CGeoPoint(i, (i % 2) * GEO_EPS));
    rises.AddPoint(CGeoPoint(69, 5));
    curves.push_back(WithClosingVertex(rises));
    // Heights so large that the index's margin of 4 GEO_EPS vanishes in rounding.
    curves.push_back(Shifted(MakeRing(80, 0.0, 0.0, 3.0, 0.1, 0.3), 2e12, 1e12));
    CGeoCurve comb;  // a zigzag between two tall sides, so that the index holds both kinds
    for (int i = 0; i < 80; ++i) comb.AddPoint(CGeoPoint(i, 1e12 + (i % 2) * 0.5));
    comb.AddPoint(CGeoPoint(79, 1e12 - 1e3));
    comb.AddPoint(CGeoPoint(0, 1e12 - 1e3));
    curves.push_back(WithClosingVertex(comb));
    // Heights so far apart that their range overflows; vertices that are not finite.
    curves.push_back(MakeRing(70, 0.0, 0.0, 1.5e308, 0.0, 0.1));
    for (const double wild : {kNaN, kInf, -kInf}) {
        CGeoCurve ring = MakeRing(80, 0.0, 0.0, 3.0, 0.1, 0.2);
        ring.SetAt(7, CGeoPoint(wild, 1.0));
        ring.SetAt(40, CGeoPoint(-1.0, wild));
        curves.push_back(ring);
    }

    for (size_t c = 0; c < curves.size(); ++c) {
        const CGeoCurve& curve = curves[c];
        SCOPED_TRACE("curve " + std::to_string(c));
        const kestrelle::detail::PointInCurve reference(curve, Search::kReference);
        const kestrelle::detail::PointInCurve indexed(curve, Search::kIndexed);
        CGeoCurve inside;
        for (const CGeoPoint& probe : Probes(curve, random)) {
            const bool expected = reference.Contains(probe);
            ASSERT_EQ(expected, curve.ContainsPoint(probe)) << probe.x << ", " << probe.y;
            ASSERT_EQ(expected, indexed.Contains(probe)) << probe.x << ", " << probe.y;
            ASSERT_EQ(reference.Place(probe), indexed.Place(probe)) << probe.x << ", " << probe.y;
            ExpectSamePassage(reference, indexed, probe);
            if (expected) inside.AddPoint(probe);
        }
        EXPECT_EQ(kestrelle::detail::ContainsCurve(curve, inside, Search::kReference),
                  kestrelle::detail::ContainsCurve(curve, inside, Search::kIndexed));
        EXPECT_EQ(kestrelle::detail::ContainsCurve(curve, curve, Search::kReference),
                  kestrelle::detail::ContainsCurve(curve, curve, Search::kIndexed));
    }
}

// The single point query against the reference ray cast, where its prefilter and
// short paths decide: heights at and next to the band bounds py +- 4 GEO_EPS and the
// rules' bounds py +- GEO_EPS, level edges and rises of exactly GEO_EPS, vertices
// that are not finite, coordinates so large that GEO_EPS vanishes in rounding, and
// curves of every length up to 70 and of lengths about one and two blocks (of 128
// segments), so that short tails, long tails and full blocks are met, with vertices
// that are not finite at the ends of both.

struct NamedCurve {
    std::string name;
    CGeoCurve curve;
};

// The heights next to y: the rules' and the band's bounds, each with its neighbouring
// doubles, and a few steps beyond.
std::vector<double> HeightsNear(double y) {
    std::vector<double> heights;
    for (const double steps : {0.0, 1.0, 2.0, 3.0, 4.0, 8.0}) {
        for (const double sign : {-1.0, 1.0}) {
            const double h = y + sign * steps * GEO_EPS;
            heights.push_back(h);
            heights.push_back(std::nextafter(h, -kInf));
            heights.push_back(std::nextafter(h, kInf));
        }
    }
    return heights;
}

// At every vertex's nearby heights: the vertex's x and GEO_EPS either side of it, and
// a point well left of it whose ray meets the segments there; and points that are
// not finite.
std::vector<CGeoPoint> EdgeProbes(const CGeoCurve& curve) {
    std::vector<CGeoPoint> probes;
    for (int i = 0; i < curve.GetPointCount(); ++i) {
        const CGeoPoint v = curve.GetPoint(i);
        for (const double h : HeightsNear(v.y)) {
            for (const double x : {v.x, v.x - GEO_EPS, v.x + GEO_EPS, v.x - 3.0}) {
                probes.emplace_back(x, h);
            }
        }
    }
    for (const double wild : {kNaN, kInf, -kInf}) {
        probes.emplace_back(wild, 0.5);
        probes.emplace_back(0.5, wild);
    }
    return probes;
}

// Corners on a grid of three heights: level edges, shared heights and vertices on
// the ray's line are common.
CGeoCurve TerracedCurve(std::mt19937& random, int corners) {
    std::uniform_int_distribution<int> column(0, 6);
    std::uniform_int_distribution<int> row(0, 2);
    CGeoCurve curve;
    for (int i = 0; i < corners; ++i) curve.AddPoint(CGeoPoint(column(random), row(random)));
    return corners == 0 ? curve : WithClosingVertex(curve);
}

// Rises of a few GEO_EPS, exactly and a rounding step either way, round a tall
// return, so that segments straddle the band by a hair or just fail to.
CGeoCurve HairlineRises() {
    CGeoCurve curve;
    double x = 0.0;
    for (const double steps : {1.0, 2.0, 4.0, 8.0, 9.0, 16.0}) {
        for (const double ulps : {-1.0, 0.0, 1.0}) {
            double rise = steps * GEO_EPS;
            if (ulps != 0.0) rise = std::nextafter(rise, ulps * kInf);
            curve.AddPoint(CGeoPoint(x, 1.0));
            curve.AddPoint(CGeoPoint(x + 0.5, 1.0 + rise));
            x += 1.0;
        }
    }
    curve.AddPoint(CGeoPoint(x, -2.0));
    return WithClosingVertex(curve);
}

std::vector<NamedCurve> SinglePointQueryCurves() {
    std::mt19937 random(1511);
    std::vector<NamedCurve> curves;
    for (int corners = 0; corners <= 70; ++corners) {
        curves.push_back(
            {"terraces of " + std::to_string(corners), TerracedCurve(random, corners)});
    }
    for (const int corners : {127, 128, 129, 260}) {
        curves.push_back(
            {"terraces of " + std::to_string(corners), TerracedCurve(random, corners)});
    }
    curves.push_back({"hairline rises", HairlineRises()});
    CGeoCurve reversed = HairlineRises();
    reversed.Reverse();
    curves.push_back({"hairline rises reversed", reversed});
    // Far from the origin, where the band's 4 GEO_EPS vanishes in rounding, and so
    // large that the line's coefficients overflow.
    const CGeoCurve terraces = TerracedCurve(random, 37);
    for (const double far : {1e8, 1e12, 1e16}) {
        curves.push_back({"terraces at " + std::to_string(far), Shifted(terraces, far, -far)});
    }
    CGeoCurve vast;
    for (int i = 0; i < terraces.GetPointCount(); ++i) {
        const CGeoPoint v = terraces.GetPoint(i);
        vast.AddPoint(CGeoPoint(v.x * 1e307, v.y * 4e307));
    }
    curves.push_back({"terraces near the largest double", vast});
    // Vertices that are not finite at block starts, ends and inside blocks.
    for (const int at : {0, 5, 15, 16, 17, 30, 31, 32, 33}) {
        for (const double wild : {kNaN, kInf, -kInf}) {
            CGeoCurve ring = MakeRing(40, 0.0, 0.0, 3.0, 0.1, 0.2);
            ring.SetAt(at, CGeoPoint(ring.GetPoint(at).x, wild));
            ring.SetAt(at + 2, CGeoPoint(wild, ring.GetPoint(at + 2).y));
            curves.push_back({"wild vertex at " + std::to_string(at), ring});
        }
    }
    for (const int at : {126, 127, 128}) {
        for (const double wild : {kNaN, kInf, -kInf}) {
            CGeoCurve ring = MakeRing(132, 0.0, 0.0, 3.0, 0.1, 0.2);
            ring.SetAt(at, CGeoPoint(ring.GetPoint(at).x, wild));
            ring.SetAt(at + 2, CGeoPoint(wild, ring.GetPoint(at + 2).y));
            curves.push_back({"wild vertex at " + std::to_string(at), ring});
        }
    }
    // The benchmark's star: long runs of segments straddling one height.
    curves.push_back({"star", bench::ToCurve(bench::StarRing(300))});
    return curves;
}

TEST(FastPathsMatchReference, SinglePointQuery) {
    std::mt19937 random(21);
    for (const NamedCurve& named : SinglePointQueryCurves()) {
        SCOPED_TRACE(named.name);
        const CGeoCurve& curve = named.curve;
        const kestrelle::detail::PointInCurve reference(curve, Search::kReference);
        std::vector<CGeoPoint> probes = EdgeProbes(curve);
        if (curve.GetPointCount() > 1) {
            const std::vector<CGeoPoint> more = Probes(curve, random);
            probes.insert(probes.end(), more.begin(), more.end());
        }
        std::vector<bool> expected;
        for (const CGeoPoint& probe : probes) {
            expected.push_back(reference.Contains(probe));
            ASSERT_EQ(expected.back(), curve.ContainsPoint(probe)) << probe.x << ", " << probe.y;
        }
        CGrowArray<bool> inside;
        ContainsPoints(curve, probes.data(), static_cast<int>(probes.size()), inside);
        ASSERT_EQ(inside.GetSize(), static_cast<int>(probes.size()));
        for (size_t k = 0; k < probes.size(); ++k) {
            ASSERT_EQ(expected[k], inside.GetAt(static_cast<int>(k)))
                << probes[k].x << ", " << probes[k].y;
        }
    }
}

// Blocks of segments that lie right of the point are settled at once, by the sides
// of their end vertices, when they clear the point by a margin that grows with their
// coordinates: probes left of each segment by amounts about that margin, at the
// heights between its ends and next to them, on stars near and far from the origin.
TEST(FastPathsMatchReference, SinglePointQueryOnSettledBlocks) {
    const CGeoCurve star = bench::ToCurve(bench::StarRing(1200));
    CGeoCurve reversed = star;
    reversed.Reverse();
    const NamedCurve curves[] = {
        {"star", star},
        {"reversed star", reversed},
        {"star away from the origin", Shifted(star, 30.0, -20.0)},
        {"star above the origin", Shifted(star, 0.0, 60.0)},
        {"star far from the origin", Shifted(star, 1e7, 1e6)},
    };
    const double gaps[] = {0.0,  GEO_EPS, 2.0 * GEO_EPS, 3.0 * GEO_EPS, 4.5e-7,
                           1e-6, 1e-4,    1e-2,          0.5,           1.5};
    for (const NamedCurve& named : curves) {
        SCOPED_TRACE(named.name);
        const CGeoCurve& curve = named.curve;
        const kestrelle::detail::PointInCurve reference(curve, Search::kReference);
        std::vector<CGeoPoint> probes;
        for (int i = 0; i + 1 < curve.GetPointCount(); i += 13) {
            const CGeoPoint a = curve.GetPoint(i);
            const CGeoPoint b = curve.GetPoint(i + 1);
            const double left = std::min(a.x, b.x);
            for (const double y : {0.5 * (a.y + b.y), a.y + 5.0 * GEO_EPS, a.y - 5.0 * GEO_EPS}) {
                for (const double gap : gaps) {
                    const double x = left - gap;
                    probes.emplace_back(x, y);
                    probes.emplace_back(std::nextafter(x, -kInf), y);
                }
            }
        }
        int inside = 0;
        for (const CGeoPoint& probe : probes) {
            const bool expected = reference.Contains(probe);
            ASSERT_EQ(expected, curve.ContainsPoint(probe)) << probe.x << ", " << probe.y;
            inside += expected ? 1 : 0;
        }
        EXPECT_GT(inside, 100);
    }
}

// A zigzag between the heights 1 and -1 over three blocks of 128 segments and a tail,
// its vertices on one side of the probes but one, on the other side, at a block's
// first, second, middle or last vertex or in the tail: the block tests that a block's
// first, second and last vertices answer alone, and the passes they skip, must not
// settle a block that the odd vertex crosses into; probes on the odd vertex's
// segments see it.
CGeoCurve ZigzagWithOneVertexAcross(double bulkX, double oddX, int odd) {
    constexpr int kZigzagVertices = 3 * 128 + 10;
    CGeoCurve curve;
    for (int i = 0; i < kZigzagVertices; ++i) {
        const double x = (i == odd ? oddX : bulkX) + 1e-3 * i;
        curve.AddPoint(CGeoPoint(x, i % 2 == 0 ? 1.0 : -1.0));
    }
    curve.AddPoint(CGeoPoint(bulkX + 1.0, 3.0));
    curve.AddPoint(CGeoPoint(bulkX - 1.0, 3.0));
    return WithClosingVertex(curve);
}

TEST(FastPathsMatchReference, SinglePointQueryOnBlocksWithOneVertexAcross) {
    const struct {
        const char* name;
        double bulkX;
        double oddX;
    } sides[] = {
        {"right of the probes, one vertex left", 5.0, -5.0},
        {"left of the probes, one vertex right", -5.0, 5.0},
    };
    const int odds[] = {128, 129, 191, 255, 256, 387, 390};
    for (const auto& side : sides) {
        for (const int odd : odds) {
            SCOPED_TRACE(std::string(side.name) + " at " + std::to_string(odd));
            const CGeoCurve curve = ZigzagWithOneVertexAcross(side.bulkX, side.oddX, odd);
            const kestrelle::detail::PointInCurve reference(curve, Search::kReference);
            const CGeoPoint oddVertex = curve.GetPoint(odd);
            std::vector<CGeoPoint> probes;
            for (const double x : {-10.0, -1.0, 0.0, oddVertex.x, side.bulkX + 0.2003, 10.0}) {
                for (const double y : {0.0, 0.3, -0.7, 1.0 - 3.0 * GEO_EPS, -1.0 + 5.0 * GEO_EPS})
                    probes.emplace_back(x, y);
            }
            // On the odd vertex's two segments, where only their own rules decide.
            for (const int neighbour : {odd - 1, odd + 1}) {
                const CGeoPoint n = curve.GetPoint(neighbour);
                probes.emplace_back(0.5 * (oddVertex.x + n.x), 0.5 * (oddVertex.y + n.y));
            }
            int inside = 0;
            for (const CGeoPoint& probe : probes) {
                const bool expected = reference.Contains(probe);
                ASSERT_EQ(expected, curve.ContainsPoint(probe)) << probe.x << ", " << probe.y;
                inside += expected ? 1 : 0;
            }
            EXPECT_GT(inside, 0);
        }
    }
}

// Combs whose teeth one horizontal line meets all at once: the index settles the
// runs of teeth right of a probe and asks the segments at vertices near its height.
// The teeth carry vertices on their sides at heights about 5, at and around GEO_EPS
// off it, and flat tops entered by a segment rising by less than GEO_EPS.
CGeoCurve ToothedComb(int teeth, double dx, double dy) {
    const double offsets[] = {
        0.0,           0.5 * GEO_EPS,  GEO_EPS,       std::nextafter(GEO_EPS, 1.0),
        1.5 * GEO_EPS, -2.5 * GEO_EPS, 3.5 * GEO_EPS, -GEO_EPS};
    CGeoCurve comb;
    for (int k = 0; k < teeth; ++k) {
        const double x = dx + k;
        const double side = 5.0 + offsets[k % 8];
        comb.AddPoint(CGeoPoint(x, dy));
        comb.AddPoint(CGeoPoint(x, dy + side));
        comb.AddPoint(CGeoPoint(x, dy + 10.0 - 0.6 * GEO_EPS));
        comb.AddPoint(CGeoPoint(x + 0.25, dy + 10.0));
        comb.AddPoint(CGeoPoint(x + 0.5, dy + 10.0));
        comb.AddPoint(CGeoPoint(x + 0.5, dy + 5.0 + offsets[(k + 3) % 8]));
        comb.AddPoint(CGeoPoint(x + 0.5, dy));
    }
    comb.AddPoint(CGeoPoint(dx + teeth, dy - 2.0));
    comb.AddPoint(CGeoPoint(dx, dy - 2.0));
    return WithClosingVertex(comb);
}

TEST(FastPathsMatchReference, PointInCurveOnCombs) {
    struct Case {
        const char* name;
        CGeoCurve curve;
    };
    CGeoCurve reversed = ToothedComb(100, 0.0, 0.0);
    reversed.Reverse();
    const Case cases[] = {
        {"comb", ToothedComb(100, 0.0, 0.0)},
        {"reversed comb", reversed},
        {"comb away from the origin", ToothedComb(100, 1e6, -3e5)},
        {"comb far from the origin", ToothedComb(100, 3e11, 1e12)},
        {"few teeth", ToothedComb(6, 0.0, 0.0)},  // bands of few blocks
        {"interleaved combs", bench::ToCurve(bench::InterleavedCombB(603))},
    };
    const double heightOffsets[] = {
        0.0,           0.5 * GEO_EPS, GEO_EPS, -GEO_EPS, 1.5 * GEO_EPS, -2.5 * GEO_EPS,
        3.5 * GEO_EPS, 5.0 * GEO_EPS, -6e-8,   1e-6};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const kestrelle::detail::PointInCurve reference(c.curve, Search::kReference);
        const kestrelle::detail::PointInCurve indexed(c.curve, Search::kIndexed);
        const CGeoBox box = c.curve.GetBoundBox();
        const double left = box.GetMinPoint().x;
        const double width = box.GetMaxPoint().x - left;
        int inside = 0;
        for (int i = 0; i < c.curve.GetPointCount(); i += 5) {
            const CGeoPoint vertex = c.curve.GetPoint(i);
            for (const double dy : heightOffsets) {
                for (const double x :
                     {left - 1.0, left + 0.3 * width, vertex.x - 0.1, vertex.x, vertex.x + 0.2}) {
                    const CGeoPoint probe(x, vertex.y + dy);
                    const kestrelle::detail::PointPlace expected = reference.Place(probe);
                    ASSERT_EQ(expected, indexed.Place(probe)) << probe.x << ", " << probe.y;
                    ExpectSamePassage(reference, indexed, probe);
                    inside += expected == kestrelle::detail::PointPlace::kInside;
                }
            }
        }
        EXPECT_GT(inside, 0);
    }
}

// A curve cut to the segments that rays at a band of heights can meet gives the whole
// curve's answer for every point of the band, on and off its vertices and edges, also
// where the band starts or ends at a vertex, holds runs on the ray's line or starts
// at the curve's first vertex.
TEST(FastPathsMatchReference, PointInCurveCutToHeights) {
    std::mt19937 random(91);
    CGeoCurve steps;  // horizontal runs on the rays' lines, vertex 0 among them
    for (int i = 0; i < 120; ++i) steps.AddPoint(CGeoPoint(i, (i / 3) % 4));
    steps.AddPoint(CGeoPoint(119, -5));
    steps.AddPoint(CGeoPoint(0, -5));
    CGeoCurve ring = MakeRing(300, 0.0, 0.0, 5.0, 0.2, 0.3);
    ring.SetAt(100, CGeoPoint(kNaN, 1.0));
    const CGeoCurve curves[] = {
        MakeRing(400, 0.0, 0.0, 5.0, 0.1, 0.2),
        WithClosingVertex(steps),
        ToothedComb(80, 0.0, 0.0),
        ToothedComb(80, 3e11, 1e12),
        ring,
        bench::ToCurve(bench::InterleavedCombB(603)),
    };
    int cuts = 0;
    for (size_t c = 0; c < std::size(curves); ++c) {
        const CGeoCurve& curve = curves[c];
        SCOPED_TRACE("curve " + std::to_string(c));
        const kestrelle::detail::PointInCurve reference(curve, Search::kReference);
        const std::vector<CGeoPoint> probes = Probes(curve, random);
        std::uniform_int_distribution<int> pick(0, curve.GetPointCount() - 1);
        for (int band = 0; band < 12; ++band) {
            const double a = curve.GetPoint(pick(random)).y;
            const double b = band % 3 == 0 ? a : curve.GetPoint(pick(random)).y;
            const double pad = band % 2 == 0 ? 0.0 : 3.0 * GEO_EPS;
            const double low = std::min(a, b) - pad;
            const double high = std::max(a, b) + pad;
            CGeoCurve near;
            if (!kestrelle::detail::SegmentsNearHeights(curve, low, high, near)) continue;
            ++cuts;
            const kestrelle::detail::PointInCurve indexed(near, Search::kIndexed);
            const kestrelle::detail::PointInCurve scanned(near, Search::kReference);
            std::vector<CGeoPoint> inBand;
            for (const CGeoPoint& probe : probes) {
                if (low <= probe.y && probe.y <= high) inBand.push_back(probe);
            }
            for (int i = 0; i < curve.GetPointCount(); i += 7) {
                for (const double y : {low, high}) inBand.emplace_back(curve.GetPoint(i).x, y);
            }
            CGeoCurve held;
            for (const CGeoPoint& probe : inBand) {
                const kestrelle::detail::PointPlace expected = reference.Place(probe);
                ASSERT_EQ(expected, indexed.Place(probe)) << probe.x << ", " << probe.y;
                ASSERT_EQ(expected, scanned.Place(probe)) << probe.x << ", " << probe.y;
                if (expected != kestrelle::detail::PointPlace::kOutside) held.AddPoint(probe);
            }
            EXPECT_TRUE(indexed.ContainsAll(held));
        }
    }
    EXPECT_GT(cuts, 20);
    // Open curves and bands that are not finite are not cut.
    CGeoCurve near;
    CGeoCurve open = curves[0];
    open.RemoveAt(open.GetPointCount() - 1);
    EXPECT_FALSE(kestrelle::detail::SegmentsNearHeights(open, 0.0, 0.1, near));
    EXPECT_FALSE(kestrelle::detail::SegmentsNearHeights(curves[0], kNaN, 0.1, near));
    EXPECT_FALSE(kestrelle::detail::SegmentsNearHeights(curves[0], 0.0, kInf, near));
    EXPECT_EQ(near.GetPointCount(), 0);
}

// A ring whose vertices lie at heights about the bounds of the runs' near heights for
// rays at y, GEO_EPS from the origin's height and 4 GEO_EPS and a rounding step
// either way, so that settled blocks meet near vertices at their ends and inside.
CGeoCurve SerratedRing(int corners, double x, double y) {
    const double offsets[] = {0.0,
                              GEO_EPS,
                              4.0 * GEO_EPS,
                              std::nextafter(4.0 * GEO_EPS, 0.0),
                              std::nextafter(4.0 * GEO_EPS, 1.0),
                              -4.0 * GEO_EPS,
                              -2.5 * GEO_EPS,
                              std::nextafter(-4.0 * GEO_EPS, 0.0)};
    CGeoCurve ring;
    for (int i = 0; i < corners; ++i) {
        const double angle = 2.0 * 3.14159265358979 * i / corners;
        const double h = 3.0 * std::sin(angle);
        const double height = i % 3 == 0 ? y + offsets[(i / 3) % 8] : y + h;
        ring.AddPoint(CGeoPoint(x + 5.0 * std::cos(angle), height));
    }
    return WithClosingVertex(ring);
}

// The many-points query over spans of vertices held apart from any curve gives
// ContainsCurve of the curve of those vertices with every search and with or without
// the segment runs: spans of every length up to six, closed by their first point
// bit for bit or by one that differs only in the sign of a zero, at the heights of
// the runs' near bounds, next to vertices, on segments and not finite.
TEST(FastPathsMatchReference, ManyPointsFromSpans) {
    std::mt19937 random(313);
    CGeoCurve wild = MakeRing(100, 0.0, 0.0, 5.0, 0.1, 0.2);
    wild.SetAt(60, CGeoPoint(kNaN, 1.0));
    const NamedCurve curves[] = {
        {"serrated ring at the origin", SerratedRing(120, 0.0, 0.0)},
        {"serrated ring at 1e6", SerratedRing(120, 1e6, 1e6)},
        {"ring", MakeRing(150, 0.0, 0.0, 5.0, 0.1, 0.2)},
        {"ring with a vertex that is not finite", wild},
        {"comb", ToothedComb(20, 0.0, 0.0)},
    };
    for (const NamedCurve& named : curves) {
        SCOPED_TRACE(named.name);
        const CGeoCurve& curve = named.curve;
        const kestrelle::detail::PointInCurve reference(curve, Search::kReference);
        const kestrelle::detail::PointInCurve indexed(curve, Search::kIndexed);
        const kestrelle::detail::PointInCurve scanned(curve, Search::kIndexed, 1);
        std::vector<CGeoPoint> probes = EdgeProbes(curve);
        const std::vector<CGeoPoint> more = Probes(curve, random);
        probes.insert(probes.end(), more.begin(), more.end());
        probes.emplace_back(0.0, 0.0);
        probes.emplace_back(-0.0, 0.0);
        int held = 0;
        for (const CGeoPoint& probe : probes) {
            const kestrelle::detail::PointPlace expected = reference.Place(probe);
            ASSERT_EQ(expected, indexed.Place(probe)) << probe.x << ", " << probe.y;
            ASSERT_EQ(expected, scanned.Place(probe)) << probe.x << ", " << probe.y;
        }
        // Spans of the probes held inside or on the curve, so that the answers do
        // not all stop at the first vertex, and of all probes.
        std::vector<CGeoPoint> inside;
        for (const CGeoPoint& probe : probes) {
            if (reference.Contains(probe)) inside.push_back(probe);
        }
        for (const std::vector<CGeoPoint>* source : {&inside, &probes}) {
            for (size_t first = 0, length = 0; first < source->size(); first += length + 1) {
                length = std::min<size_t>(first % 7, source->size() - first);
                std::vector<CGeoPoint> span(
                    source->begin() + static_cast<std::ptrdiff_t>(first),
                    source->begin() + static_cast<std::ptrdiff_t>(first + length));
                if (first % 3 == 1 && !span.empty()) span.push_back(span.front());
                if (first % 5 == 2 && !span.empty())
                    span.push_back(CGeoPoint(
                        span.front().x == 0.0 ? -span.front().x : span.front().x, span.front().y));
                CGeoCurve asCurve;
                for (const CGeoPoint& point : span) asCurve.AddPoint(point);
                const bool expected = reference.ContainsAll(asCurve);
                const int count = static_cast<int>(span.size());
                ASSERT_EQ(expected, indexed.ContainsAll(span.data(), count)) << first;
                ASSERT_EQ(expected, scanned.ContainsAll(span.data(), count)) << first;
                ASSERT_EQ(expected, reference.ContainsAll(span.data(), count)) << first;
                held += expected && count > 1 ? 1 : 0;
            }
        }
        EXPECT_GT(held, 10);
    }
}

// ---------------------------------------------------------------------------
// Fill contours

TEST(FastPathsMatchReference, FillContours) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> place(1.0, 17.0);
    std::uniform_real_distribution<double> size(0.3, 2.5);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        CCurveArray input;
        input.Add(MakeRing(90, 10, 10, 9.5, 0.02 * round, 0.1));
        for (int k = 0; k < 6 + 3 * round; ++k) {
            // Holes that may overlap each other, islands in holes, repeated sizes.
            const double s = round % 2 == 0 ? size(random) : 1.0;
            input.Add(MakeSquare(place(random), place(random), s));
            if (k % 4 == 0) input.Add(MakeRing(12, place(random), place(random), s, 0.1, 0.5));
        }
        ExpectFillContoursMatch(input);
    }
}

// Outer curves of few vertices with holes on a coarse lattice: holes share heights
// with each other and with the outer vertices where pieces part, overlap each other
// and straddle bridges, so that the pieces change under subtraction, and the
// indexed search decides many holes from a piece's changes alone.
TEST(FastPathsMatchReference, LatticeHoles) {
    std::mt19937 random(21);
    std::uniform_int_distribution<int> lattice(1, 38);
    std::uniform_int_distribution<int> side(1, 4);
    const CGeoCurve outers[] = {
        MakeClosedCurve({{0, 0}, {20, 0}, {20, 20}, {0, 20}}),
        MakeClosedCurve({{0, 0}, {20, 0}, {20, 20}, {14, 20}, {14, 6}, {6, 6}, {6, 20}, {0, 20}}),
        MakeClosedCurve(
            {{0, 10}, {10, 0}, {20, 10}, {15, 10}, {20, 20}, {10, 15}, {0, 20}, {5, 10}}),
    };
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        CCurveArray input;
        input.Add(outers[round % 3]);
        for (int k = 0; k < 20 + 4 * round; ++k) {
            input.Add(MakeSquare(0.5 * lattice(random), 0.5 * lattice(random), 0.5 * side(random)));
        }
        // An empty curve, and a hole with a vertex that is not a number.
        if (round % 4 == 3) {
            input.Add(CGeoCurve());
            CGeoCurve wild = MakeSquare(0.5 * lattice(random), 0.5 * lattice(random), 1.0);
            wild.SetAt(2, CGeoPoint(kNaN, 3.0));
            input.Add(wild);
        }
        ExpectFillContoursMatch(input);
    }
}

// Outer curves of many vertices on lattice heights, whose changes run to many
// windows and parting heights shared with the holes: a comb whose teeth hold holes
// that lie within the reach of the pieces between them, and a square with zigzag
// edges. Lattice holes lie in the teeth, right and left of bridges, straddle them,
// touch the outer curve, repeat a vertex or repeat a hole.
TEST(FastPathsMatchReference, HolesOfBusyOuters) {
    CGeoCurve comb;
    comb.AddPoint(CGeoPoint(0, 0));
    comb.AddPoint(CGeoPoint(40, 0));
    comb.AddPoint(CGeoPoint(40, 20));
    for (int k = 0; k < 19; ++k) {
        const double x = 39 - 2 * k;
        for (const CGeoPoint& corner :
             {CGeoPoint(x, 20), CGeoPoint(x, 8), CGeoPoint(x - 1, 8), CGeoPoint(x - 1, 20)})
            comb.AddPoint(corner);
    }
    comb.AddPoint(CGeoPoint(0, 20));
    comb.AddPoint(CGeoPoint(0, 0));
    CGeoCurve zigzag;
    for (int i = 0; i <= 40; ++i) zigzag.AddPoint(CGeoPoint(i, i % 2));
    for (int i = 40; i >= 0; --i) zigzag.AddPoint(CGeoPoint(i, 20 - i % 2));
    zigzag.AddPoint(CGeoPoint(0, 0));
    std::mt19937 random(33);
    std::uniform_int_distribution<int> column(1, 78);
    std::uniform_int_distribution<int> row(1, 38);
    std::uniform_int_distribution<int> side(1, 4);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        CCurveArray input;
        input.Add(round % 2 == 0 ? comb : zigzag);
        for (int k = 0; k < 40 + 10 * round; ++k) {
            CGeoCurve hole =
                MakeSquare(0.5 * column(random), 0.5 * row(random), 0.5 * side(random));
            if (k % 9 == 0) hole.InsertAt(1, hole.GetPoint(1));
            input.Add(hole);
            if (k % 13 == 0) input.Add(hole);
        }
        ExpectFillContoursMatch(input);
    }
}

// An outer curve whose bridges to the first hole run nearly level, with holes across
// a bridge from below the upper piece to above the lower one: neither piece can hold
// them by their reach, so whole runs of them are cut out of both without a visit.
// Beside them, shorter holes across a bridge and holes inside either piece.
TEST(FastPathsMatchReference, HolesAcrossLevelBridges) {
    const CGeoCurve outer =
        MakeClosedCurve({{0, 0}, {20, 0}, {20, 10}, {20, 20}, {0, 20}, {0, 10}});
    const CGeoCurve first = MakeClosedCurve({{7, 8.5}, {13, 8.5}, {13, 11.5}, {7, 11.5}});
    const auto across = [](double x) {
        return MakeClosedCurve({{x, 8.3}, {x + 0.2, 8.3}, {x + 0.2, 10.3}, {x, 10.3}});
    };
    std::vector<CGeoCurve> tall;
    for (int k = 0; k < 10; ++k) {
        tall.push_back(across(1.0 + 0.5 * k));
        tall.push_back(across(14.0 + 0.5 * k));
    }
    const CGeoCurve shortAcross = MakeSquare(4.6, 9, 0.3);
    const std::vector<CGeoCurve> inside = {MakeSquare(2, 14, 1), MakeSquare(15, 3, 1),
                                           MakeSquare(10, 15, 1.5)};
    std::vector<CGeoCurve> mixed(tall);
    mixed.push_back(shortAcross);
    mixed.insert(mixed.end(), inside.begin(), inside.end());
    for (const std::vector<CGeoCurve>& holes : {tall, mixed}) {
        SCOPED_TRACE(std::to_string(holes.size()) + " holes");
        CCurveArray input;
        input.Add(outer);
        input.Add(first);
        for (const CGeoCurve& hole : holes) input.Add(hole);
        ExpectFillContoursMatch(input);
    }
}

// Holes beside the long bridges from a first hole to the corners of an outer curve:
// steep, slanting and shallow ones from the origin, a nearly upright one and a long
// falling one on the right. Small holes lie left and right of the left bridge from a
// few GEO_EPS to a good part of a unit off its line and across it, at the height of
// its upper end and a few GEO_EPS beyond it, at the height of the right bridge's
// lower end, and on a grid about them; near the origin and a million units away,
// where the rounding margins grow past the nearest ones. The pieces' changes hold
// the bridges, whose windows settle the holes beside them by the side of the line
// they lie on, one hole or a subtree of them at a time.
TEST(FastPathsMatchReference, HolesBesideLongBridges) {
    const CGeoPoint firstHoleLefts[] = {{12, 90}, {35, 40}, {90, 5}};
    const double offsets[] = {GEO_EPS, 2 * GEO_EPS, 3 * GEO_EPS, 5 * GEO_EPS, 8 * GEO_EPS,
                              1e-6,    1e-4,        0.05,        -0.05};
    const double side = 0.2;
    for (const double shift : {0.0, 1e6}) {
        for (const CGeoPoint& left : firstHoleLefts) {
            SCOPED_TRACE("bridge to (" + std::to_string(left.x) + ", " + std::to_string(left.y) +
                         "), shifted by " + std::to_string(shift));
            std::vector<CGeoCurve> curves;
            // Only the origin lies left of the first hole: the left bridge runs to it.
            curves.push_back(MakeClosedCurve({{0, 0}, {100, 0}, {100, 200}, {left.x + 2, 200}}));
            curves.push_back(MakeClosedCurve({left,
                                              {left.x + 0.5, left.y - 0.5},
                                              {left.x + 1, left.y},
                                              {left.x + 0.5, left.y + 0.5}}));
            const auto lineX = [&](double y) { return y * left.x / left.y; };
            for (int k = 1; k < 10; ++k) {
                const double low = 0.1 * k * left.y;
                const double offset = offsets[static_cast<size_t>(k - 1)];
                curves.push_back(MakeSquare(lineX(low) - offset - side, low, side));
                curves.push_back(MakeSquare(lineX(low + side) + offset, low, side));
            }
            // Holes smaller than GEO_EPS within GEO_EPS of the line or just beyond,
            // which lie on the boundary of both pieces or inside one.
            const double tiny = 0.25 * GEO_EPS;
            for (int k = 0; k < 4; ++k) {
                const double low = (0.15 + 0.2 * k) * left.y;
                const double offset = (k < 3 ? 0.3 + 0.3 * k : 1.5) * GEO_EPS;
                curves.push_back(MakeSquare(lineX(low) - offset - tiny, low, tiny));
                curves.push_back(MakeSquare(lineX(low + tiny) + offset, low, tiny));
            }
            for (const double below : {3 * GEO_EPS, 5 * GEO_EPS, 0.0, -0.5 * side})
                curves.push_back(MakeSquare(left.x - 0.3 - side, left.y - side - below, side));
            for (const double above : {3 * GEO_EPS, 5 * GEO_EPS})
                curves.push_back(MakeSquare(97, above, side));
            for (double x = 3; x < 100; x += 7) {
                for (double y = 4; y < 200; y += 13) {
                    if (x > 0.01 * (left.x + 2) * (y + 1) + 0.5)
                        curves.push_back(MakeSquare(x, y, 0.3));
                }
            }
            CCurveArray input;
            for (const CGeoCurve& curve : curves) input.Add(Shifted(curve, shift, shift));
            EXPECT_GT(ExpectFillContoursMatch(input).GetSize(), 1);
        }
    }
}

// Holes left of an outer vertex where a bridge ends, at its height and about it: the
// pieces part there, so that a crossing through it takes another way in each.
TEST(FastPathsMatchReference, HolesLeftOfAPartingVertex) {
    for (const double notch : {50.0, 50.5}) {
        SCOPED_TRACE("notch at " + std::to_string(notch));
        CCurveArray input;
        input.Add(MakeClosedCurve({{0, 0}, {100, 0}, {80, notch}, {100, 100}, {0, 100}}));
        input.Add(MakeClosedCurve({{40, 47}, {41, 44}, {42, 45}, {41, 48}}));
        for (const double y : {notch, notch - 0.5, notch + GEO_EPS, notch - 3 * GEO_EPS}) {
            for (const double x : {5.0, 20.0, 60.0}) {
                input.Add(MakeClosedCurve({{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}}));
                input.Add(MakeClosedCurve({{x + 2, y}, {x + 3, y - 1}, {x + 3, y + 1}}));
            }
        }
        ExpectFillContoursMatch(input);
    }
}

// Holes at the height of a first hole's bridge ends, beside a bridge that a hole
// straddling it cuts: the cut piece's changes end on the holes' ray lines at the
// first hole's vertex, where the walk over the vertices on the line leaves the
// changed segments. Mirrored and with the first hole turned the other way round, so
// that the curves go on to either side.
TEST(FastPathsMatchReference, HolesAtTheEndsOfCutBridges) {
    for (const double flip : {1.0, -1.0}) {
        for (const bool reversed : {false, true}) {
            SCOPED_TRACE(std::string(flip > 0 ? "upright" : "mirrored") +
                         (reversed ? ", first hole reversed" : ""));
            const auto at = [flip](double x, double y) {
                return CGeoPoint(x, 50 + flip * (y - 50));
            };
            const auto square = [&](double x, double y, double side) {
                return MakeClosedCurve(
                    {at(x, y), at(x + side, y), at(x + side, y + side), at(x, y + side)});
            };
            CCurveArray input;
            input.Add(MakeClosedCurve({at(0, 0), at(100, 0), at(100, 100), at(0, 100)}));
            CGeoCurve first = MakeClosedCurve({at(48, 45), at(50, 43), at(52, 45), at(50, 47)});
            if (reversed) first.Reverse();
            input.Add(first);
            // Across the bridge from the corner at the origin, which the upper piece
            // runs to the first hole; and one merged next, away from that height.
            input.Add(square(23.5, 22, 1));
            input.Add(square(30, 80, 1.2));
            for (const double x : {10.0, 20.0, 30.0, 40.0, 60.0, 70.0, 85.0}) {
                input.Add(square(x, 45, 0.5));
                input.Add(square(x + 2, 44.5, 0.5));
            }
            ExpectFillContoursMatch(input);
        }
    }
}

// Hundreds of holes on a grid, many of them straddling the bridges of others: the
// merging runs without recursion and gives the same contours both ways.
TEST(FastPathsMatchReference, ManyHoles) {
    CCurveArray input;
    input.Add(MakeSquare(0, 0, 61));
    for (int k = 0; k < 400; ++k) {
        input.Add(MakeSquare(1.0 + 3.0 * (k % 20) + 0.01 * (k % 7),
                             1.0 + 3.0 * (k / 20) + 0.01 * (k % 5), 1.5));
    }
    CCurveArray referenceInput(input);
    CCurveArray referenceOutput, indexedOutput;
    kestrelle::detail::BuildFillContours(referenceOutput, referenceInput, Search::kReference);
    BuildFillContours(indexedOutput, input);
    EXPECT_TRUE(SameCurves(referenceOutput, indexedOutput));
    EXPECT_GT(indexedOutput.GetSize(), 300);
    for (int i = 0; i < indexedOutput.GetSize(); ++i)
        EXPECT_TRUE(indexedOutput.ElementAt(i).IsClosed());
}

// The benchmark's circle with small holes at random places and sizes, some of them
// straddling the bridges of others.
TEST(FastPathsMatchReference, RandomHoles) {
    CCurveArray input;
    for (const bench::Ring& ring : bench::RandomlyHoledCircle(2000))
        input.Add(bench::ToCurve(ring));
    EXPECT_GT(ExpectFillContoursMatch(input).GetSize(), 100);
}

// The benchmark's circle with its holes moved where the shortcuts of the merging
// stop deciding: bottoms at the height of an outer vertex (where pieces part) and
// GEO_EPS or two off it, neighbours within the vertex merge distance, islands in
// holes, and holes touching the outer curve at a vertex and along an edge.
TEST(FastPathsMatchReference, RandomHolesAtPartingHeights) {
    const std::vector<bench::Ring> rings = bench::RandomlyHoledCircle(3000);
    const CGeoCurve outer = bench::ToCurve(rings.front());
    CCurveArray input;
    input.Add(outer);
    const double offsets[] = {0.0, GEO_EPS, -GEO_EPS, 2.0 * GEO_EPS};
    for (size_t k = 1; k < rings.size(); ++k) {
        CGeoCurve hole = bench::ToCurve(rings[k]);
        const CGeoBox box = hole.GetBoundBox();
        if (k % 5 == 1) {
            // The outer vertex nearest in height to the hole's bottom.
            double nearest = outer.GetPoint(0).y;
            for (int i = 0; i < outer.GetPointCount(); ++i) {
                const double y = outer.GetPoint(i).y;
                if (std::fabs(y - box.GetMinPoint().y) < std::fabs(nearest - box.GetMinPoint().y))
                    nearest = y;
            }
            hole.Offset(0.0, nearest + offsets[k % 4] - box.GetMinPoint().y);
        }
        input.Add(hole);
        const CGeoPoint low = hole.GetBoundBox().GetMinPoint();
        const CGeoPoint high = hole.GetBoundBox().GetMaxPoint();
        const double side = high.x - low.x;
        if (k % 9 == 2) input.Add(MakeSquare(low.x + side / 3, low.y + side / 3, side / 3));
        if (k % 13 == 3) input.Add(MakeSquare(high.x + 3e-4, low.y + 4e-4, 0.2));
    }
    const CGeoPoint seam = outer.GetPoint(0);
    const CGeoPoint quarter = outer.GetPoint(outer.GetPointCount() / 4);
    const CGeoPoint next = outer.GetPoint(outer.GetPointCount() / 4 + 1);
    input.Add(MakeClosedCurve({seam, {seam.x - 1.0, seam.y + 0.5}, {seam.x - 1.0, seam.y - 0.5}}));
    input.Add(
        MakeClosedCurve({quarter, next, {next.x, next.y - 1.0}, {quarter.x, quarter.y - 1.0}}));
    EXPECT_GT(ExpectFillContoursMatch(input).GetSize(), 100);
}

// The grouping asks small holes from copies of their vertices and larger ones from
// the curves: holes of 63 to 66 vertices about that limit and of many more, islands
// in each (touching their hole at a vertex, on an edge, or inside), islands in
// islands, a hole that is not closed, and holes touching the outer curve.
TEST(FastPathsMatchReference, GroupingOfNestedHoles) {
    std::mt19937 random(41);
    std::uniform_real_distribution<double> wobble(0.0, 0.2);
    const int corners[] = {4, 63, 64, 65, 66, 300};
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        CCurveArray input;
        const CGeoCurve outer = MakeRing(120, 0.0, 0.0, 50.0, 0.0, 0.0);
        input.Add(outer);
        for (int k = 0; k < 12; ++k) {
            const double cx = -30.0 + 20.0 * (k % 4);
            const double cy = -20.0 + 20.0 * (k / 4);
            const CGeoCurve hole =
                MakeRing(corners[(k + round) % 6], cx, cy, 8.0, wobble(random), 0.1 * round);
            input.Add(hole);
            // An island on a vertex of the hole, one inside, one beyond it, and one in
            // the island inside.
            const CGeoPoint vertex = hole.GetPoint(hole.GetPointCount() / 2);
            input.Add(MakeClosedCurve({vertex, {cx, cy + 1.0}, {cx, cy - 1.0}}));
            input.Add(MakeSquare(cx - 2.0, cy - 2.0, 4.0));
            input.Add(MakeSquare(cx - 1.0, cy - 1.0, 2.0));
            input.Add(MakeSquare(cx + 9.0, cy - 0.5, 1.0));
        }
        // A hole on an edge of the outer curve, one through its seam, one not closed.
        const CGeoPoint a = outer.GetPoint(30);
        const CGeoPoint b = outer.GetPoint(31);
        input.Add(MakeClosedCurve({a, b, {b.x * 0.9, b.y * 0.9}, {a.x * 0.9, a.y * 0.9}}));
        input.Add(MakeClosedCurve({outer.GetPoint(0), {45.0, 2.0}, {45.0, -2.0}}));
        input.Add(MakeCurve({{-5.0, 35.0}, {5.0, 35.0}, {0.0, 40.0}}));
        EXPECT_GT(ExpectFillContoursMatch(input).GetSize(), 12);
    }
}

// The grouping passes over a hole that lies wholly right of a curve, clear of its
// heights, without a ray cast. Curves left of a hole of side 4, at the origin and far
// from it: clear of it, with their bottom at the hole's height or within 4 GEO_EPS
// of it, their right side on the hole's left side or just short of it, clear of a
// vertex halfway up that side or at its height, a curve lying on that side (inside
// the hole, on its boundary), a hole that is not closed, and curves whose closing
// vertex lies near their first.
TEST(FastPathsMatchReference, GroupingPassesOverHolesRightOfACurve) {
    const double e = GEO_EPS;
    // The gap from a unit square's right side to the hole's left side, and the
    // height of its bottom over the hole's; a negative gap puts it inside the hole.
    const double placements[][2] = {{1.0, 1.0},     {1.0, 0.0},     {1.0, 4.0 * e}, {1.0, 5.0 * e},
                                    {1.0, 3.0},     {1.0, 3.0 + e}, {0.0, 1.0},     {e, 1.0},
                                    {3.0 * e, 1.0}, {1e-9, 1.0},    {-2.0, 1.0}};
    for (const double base : {0.0, 1e6}) {
        SCOPED_TRACE("base " + std::to_string(base));
        CCurveArray input;
        input.Add(MakeSquare(base - 20.0, base - 20.0, 80.0));
        for (int k = 0; k < static_cast<int>(std::size(placements)); ++k) {
            const double y = base - 15.0 + 5.0 * k;
            // A square hole, and one with a vertex halfway up its left side.
            const double lefts[] = {base, base + 20.0};
            input.Add(MakeSquare(lefts[0], y, 4.0));
            input.Add(MakeClosedCurve({{lefts[1], y},
                                       {lefts[1] + 4.0, y},
                                       {lefts[1] + 4.0, y + 4.0},
                                       {lefts[1], y + 4.0},
                                       {lefts[1], y + 2.0}}));
            for (const double left : lefts) {
                const double right = left - placements[k][0];
                input.Add(MakeSquare(right - 1.0, y + placements[k][1], 1.0));
                input.Add(MakeSquare(right - 3.0, y + placements[k][1] + 1.5, 1.0));
            }
        }
        input.Add(MakeClosedCurve({{base, base + 46.0}, {base, base + 47.0}, {base, base + 46.5}}));
        input.Add(MakeSquare(base, base + 45.0, 4.0));
        input.Add(MakeCurve({{base + 10.0, base + 45.0},
                             {base + 14.0, base + 45.0},
                             {base + 14.0, base + 49.0},
                             {base + 10.0, base + 49.0}}));
        input.Add(MakeSquare(base + 8.0, base + 46.0, 1.0));
        // Closing vertices near the first but not equal to it, beyond the outer curve.
        for (const double off : {0.5 * e, 2.0 * e}) {
            const double x = base - 20.0;
            input.Add(MakeCurve({{x, base},
                                 {x + 1.0, base},
                                 {x + 1.0, base + 1.0},
                                 {x, base + 1.0},
                                 {x - off, base}}));
        }
        EXPECT_GT(ExpectFillContoursMatch(input).GetSize(), 0);
    }
}

// A piece's changed zone against ray casts of the piece and of the outer curve by
// the reference: wherever its crossings decide, over a reach or at a point, the two
// curves agree on the boundary and otherwise differ just by their parity; the parity
// over a reach from its near windows is the one asked afresh. Outer rings of few
// vertices, of more (windows in a tree), one with a vertex that is not a number, and
// one too long for a zone; points anywhere, at the heights of outer vertices, on them
// and at the parting height, alone and in boxes about them.
TEST(FastPathsMatchReference, PieceZoneLikeRayCasts) {
    using kestrelle::detail::AppendSubCurve;
    using kestrelle::detail::PointInCurve;
    using kestrelle::detail::PointPlace;
    using kestrelle::detail::fill::ChangedZone;
    using kestrelle::detail::fill::Reach;
    struct Case {
        int corners;
        bool wild;
    };
    const Case cases[] = {{40, false}, {600, false}, {1300, false}, {1300, true}, {4000, false}};
    std::mt19937 random(47);
    for (const Case& c : cases) {
        SCOPED_TRACE("corners " + std::to_string(c.corners));
        CGeoCurve outer = MakeRing(c.corners, 0, 0, 50, 0.1, 0.3);
        const int a = 3 * c.corners / 4 + 3;
        const int b = 5;
        if (c.wild) outer.SetAt(c.corners / 4, CGeoPoint(kNaN, 1.0));
        const CGeoCurve hole = MakeSquare(-4, -2, 3);
        // The pieces as the merging makes them: an outer arc, a hole arc, closed.
        const auto pieceOf = [&](int from, int to, int holeFrom, int holeTo, int& kept) {
            CGeoCurve piece;
            AppendSubCurve(piece, outer, from, to, false);
            kept = piece.GetPointCount();
            AppendSubCurve(piece, hole, holeFrom, holeTo, true);
            piece.AddPoint(piece.GetFirstPoint());
            return piece;
        };
        int kept1 = 0, kept2 = 0;
        const CGeoCurve piece1 = pieceOf(a, b, 0, 2, kept1);
        const CGeoCurve piece2 = pieceOf(b, a, 2, 0, kept2);
        const ChangedZone zone = ChangedZone::OfPiece(outer, piece2, kept2, piece1, kept1);
        const bool fits = kept2 + piece1.GetPointCount() - kept1 + 1 <= 1024;
        ASSERT_EQ(fits, zone.Usable());
        if (!zone.Usable()) continue;
        const PointInCurve inOuter(outer, Search::kReference, 1);
        const PointInCurve inPiece(piece1, Search::kReference, 1);
        std::uniform_real_distribution<double> coordinate(-60.0, 60.0);
        std::uniform_int_distribution<int> vertex(0, c.corners - 1);
        std::uniform_real_distribution<double> spread(0.0, 3.0);
        int decided = 0;
        for (int k = 0; k < 3000; ++k) {
            CGeoPoint p(coordinate(random), coordinate(random));
            if (k % 4 == 1) p.y = outer.GetPoint(vertex(random)).y;
            if (k % 4 == 2) p = outer.GetPoint(vertex(random));
            if (k % 16 == 3) p.y = piece1.GetPoint(kept1 - 1).y;
            Reach reach;
            reach.Add(p);
            if (k % 2 == 0) {
                reach.Add(CGeoPoint(p.x - spread(random), p.y - spread(random)));
                reach.Add(CGeoPoint(p.x + spread(random), p.y + spread(random)));
            }
            ChangedZone::NearWindows near;
            zone.FindNearWindows(reach, near);
            const int parity = zone.CrossingParity(p, near);
            const int over = zone.ParityOver(reach);
            ASSERT_EQ(over, zone.ParityOver(reach, near)) << "point " << k;
            if (over >= 0) {
                ASSERT_EQ(over, parity) << "point " << k;
            }
            if (parity < 0) continue;
            ++decided;
            const PointPlace inKnown = inOuter.Place(p);
            const PointPlace inChanged = inPiece.Place(p);
            ASSERT_EQ(inKnown == PointPlace::kOnBoundary, inChanged == PointPlace::kOnBoundary)
                << "point " << k;
            if (inKnown == PointPlace::kOnBoundary) continue;
            ASSERT_EQ((inKnown == PointPlace::kInside) != (inChanged == PointPlace::kInside),
                      parity == 1)
                << "point " << k;
        }
        EXPECT_EQ(c.wild, decided == 0);
    }
}

// The sorted heights of the merging's changed zones against asking every height:
// ranges and single heights within GEO_EPS of them or just beyond, at several
// magnitudes, with infinite heights, signed zeros and heights that are not a number.
TEST(FastPathsMatchReference, SortedHeightsNearLikeEveryHeight) {
    std::mt19937 random(31);
    const double inf = std::numeric_limits<double>::infinity();
    const double bases[] = {0.0, -0.0, 1.0, -3.5, 1e8, inf, -inf};
    const double offsets[] = {0.0, GEO_EPS, -GEO_EPS, 2.0 * GEO_EPS, 0.5 * GEO_EPS, 1e-3};
    std::uniform_int_distribution<size_t> base(0, std::size(bases) - 1);
    std::uniform_int_distribution<size_t> offset(0, std::size(offsets) - 1);
    std::uniform_int_distribution<int> nudge(-2, 2);
    const auto pick = [&] {
        double value = bases[base(random)] + offsets[offset(random)];
        for (int n = nudge(random); n != 0; n += n > 0 ? -1 : 1)
            value = std::nextafter(value, n > 0 ? inf : -inf);
        return value;
    };
    for (int round = 0; round < 400; ++round) {
        std::vector<double> heights;
        kestrelle::detail::SortedHeights first, second;
        for (int k = 0; k < round % 9; ++k) {
            const double h = k == 7 && round % 5 == 0 ? kNaN : pick();
            heights.push_back(h);
            (k % 2 == 0 ? first : second).Add(h);
        }
        first.Join(second);
        for (int query = 0; query < 20; ++query) {
            double low = query == 19 ? kNaN : pick();
            double high = query % 2 == 0 ? low : pick();
            if (high < low) std::swap(low, high);
            const bool expected = std::any_of(heights.begin(), heights.end(), [&](double h) {
                return !(low - h > GEO_EPS || h - high > GEO_EPS);
            });
            ASSERT_EQ(expected, first.Near(low, high))
                << "round " << round << ", " << low << " .. " << high;
        }
    }
}

// The equal runs that the changed zones skip, against a vertex-by-vertex comparison
// of the bits: curves differing in a few vertices, by a signed zero or a NaN too.
TEST(FastPathsMatchReference, SameVerticesFromLikeOneByOne) {
    std::mt19937 random(13);
    std::uniform_int_distribution<int> length(0, 300);
    for (int round = 0; round < 200; ++round) {
        CGeoCurve a = Scribble(random, std::max(length(random), 1), 10.0);
        if (round % 7 == 0) a.SetAt(0, CGeoPoint(0.0, 1.0));
        CGeoCurve b(a);
        std::uniform_int_distribution<int> at(0, a.GetPointCount() - 1);
        for (int change = 0; change < round % 4; ++change) {
            const int i = at(random);
            const CGeoPoint p = a.GetPoint(i);
            b.SetAt(i, change == 1 ? CGeoPoint(-p.x, p.y)
                                   : CGeoPoint(p.x, change == 2 ? kNaN : p.y + 1e-12));
        }
        if (round % 3 == 0) b.RemoveAt(at(random));
        for (int query = 0; query < 10; ++query) {
            const int i = std::uniform_int_distribution<int>(0, a.GetPointCount())(random);
            const int j = query % 2 == 0
                              ? std::min(i, b.GetPointCount())
                              : std::uniform_int_distribution<int>(0, b.GetPointCount())(random);
            int expected = 0;
            while (i + expected < a.GetPointCount() && j + expected < b.GetPointCount() &&
                   std::memcmp(&a.ElementAt(i + expected), &b.ElementAt(j + expected),
                               sizeof(CGeoPoint)) == 0)
                ++expected;
            ASSERT_EQ(expected, kestrelle::detail::SameVerticesFrom(a, i, b, j))
                << "round " << round << ", from " << i << " and " << j;
        }
    }
}

// The nearest vertex in a box by blocks, against the scan of every vertex: exact
// ties on a grid, roots that tie for squares a few units apart, box bounds on the
// vertices, NaN and infinite coordinates, a NaN point, an invalid box, and counts
// about the block length.
TEST(FastPathsMatchReference, NearestVertex) {
    std::mt19937 random(17);
    const double inf = std::numeric_limits<double>::infinity();
    std::uniform_int_distribution<int> grid(-4, 4);
    std::uniform_real_distribution<double> real(-4.0, 4.0);
    std::uniform_int_distribution<int> oneIn(0, 9);
    const auto gridPoint = [&] { return CGeoPoint(grid(random), grid(random)); };
    const auto oddPoint = [&]() -> CGeoPoint {
        switch (oneIn(random)) {
            case 0:
                return CGeoPoint(kNaN, grid(random));
            case 1:
                return CGeoPoint(grid(random), kNaN);
            case 2:
                return CGeoPoint(inf, grid(random));
            case 3:
                return CGeoPoint(-1e300, 1e300);
            case 4:
                return CGeoPoint(1.0, std::ldexp(1.0, -26));  // square 1 + 2^-52 from 0
            case 5:
                return CGeoPoint(std::nextafter(1.0, 2.0), 0.0);
            default:
                return CGeoPoint(real(random), real(random));
        }
    };
    for (const int count : {0, 1, 2, 31, 32, 33, 64, 65, 100, 257}) {
        for (int round = 0; round < 60; ++round) {
            CGeoCurve curve;
            for (int i = 0; i < count; ++i)
                curve.AddPoint(oneIn(random) < 2 ? oddPoint() : gridPoint());
            if (round % 4 == 0 && count > 2) {
                // A root tie: the larger square first, the smaller one later.
                curve.SetAt(count / 2, CGeoPoint(1.0, std::ldexp(1.0, -26)));
                curve.SetAt(count - 1, CGeoPoint(1.0, 0.0));
            }
            const CGeoPoint point = round % 9 == 0   ? CGeoPoint(kNaN, 0.0)
                                    : round % 3 == 0 ? CGeoPoint(0.0, 0.0)
                                                     : gridPoint();
            std::vector<CGeoBox> boxes = {CGeoBox(),
                                          curve.GetBoundBox(),
                                          CGeoBox(gridPoint(), gridPoint()),
                                          CGeoBox(gridPoint(), gridPoint()),
                                          CGeoBox(CGeoPoint(kNaN, -1.0), CGeoPoint(2.0, 3.0)),
                                          CGeoBox(CGeoPoint(-inf, -inf), CGeoPoint(inf, inf))};
            for (const CGeoBox& box : boxes) {
                ASSERT_EQ(
                    kestrelle::detail::FindNearestVertex(curve, point, box, Search::kReference),
                    kestrelle::detail::FindNearestVertex(curve, point, box, Search::kIndexed))
                    << count << " vertices, round " << round;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// One-pass edits against the one-at-a-time operations they replace

// Removal one vertex at a time, scanning backwards.
int RemoveShortSegmentsOneByOne(CGeoCurve& curve, double minimumLength) {
    if (curve.GetPointCount() < 3) return 0;
    int removed = 0;
    for (int j = curve.GetPointCount() - 2; j >= 1; --j) {
        if (curve.GetPoint(j).DistanceTo(curve.GetPoint(j + 1)) < minimumLength) {
            curve.RemoveAt(j);
            ++removed;
        }
    }
    return removed;
}

TEST(FastPathsMatchReference, ShortSegmentRemoval) {
    std::mt19937 random(9);
    std::uniform_real_distribution<double> step(0.0, 1.0);
    for (int round = 0; round < 40; ++round) {
        CGeoCurve curve;
        double x = 0.0;
        const int count = 1 + round * 13;
        for (int i = 0; i < count; ++i) {
            x += step(random) < 0.6 ? 1e-4 * step(random) : step(random);
            curve.AddPoint(CGeoPoint(x, round % 3 == 0 ? 0.0 : x * 0.5));
        }
        if (round % 5 == 0) curve = WithClosingVertex(curve);
        // Long runs of steps far apart, which the prefilter passes over a block at a
        // time, between clusters of short ones.
        if (round % 4 == 1) {
            curve.RemoveAll();
            x = 0.0;
            for (int i = 0; i < count * 4; ++i) {
                x += (i / 40) % 3 == 0 ? 1e-4 * step(random) : 1.0 + step(random);
                curve.AddPoint(CGeoPoint(x, 0.5 * x));
            }
        }
        // The merge length, one near the steps, and one too small for the prefilter.
        for (const double length : {5e-4, 0.4, 1e-300}) {
            CGeoCurve reference(curve);
            CGeoCurve onePass(curve);
            EXPECT_EQ(RemoveShortSegmentsOneByOne(reference, length),
                      onePass.RemoveShortSegments(length));
            EXPECT_TRUE(SameCurve(reference, onePass)) << "round " << round << " length " << length;
        }
    }
}

// Arcs appended in place against GetSubCurve, reversed as a curve of its own when
// asked, and appended: every pair of ends in and out of range, onto targets whose
// capacity the arc fills or passes.
TEST(FastPathsMatchReference, SubCurveAppendedInPlace) {
    for (const int count : {0, 1, 2, 5, 150}) {
        CGeoCurve curve;
        for (int i = 0; i < count; ++i) curve.AddPoint(CGeoPoint(i, i % 3));
        for (const int targetCount : {0, 3, 98}) {
            CGeoCurve target;
            for (int i = 0; i < targetCount; ++i) target.AddPoint(CGeoPoint(-1, i));
            for (int from = -1; from <= count; ++from) {
                for (int to = -1; to <= count; ++to) {
                    for (const bool reversed : {false, true}) {
                        CGeoCurve arc = curve.GetSubCurve(from, to);
                        if (reversed) arc.Reverse();
                        CGeoCurve expected(target);
                        arc.CopyTo(expected, true);
                        CGeoCurve inPlace(target);
                        kestrelle::detail::AppendSubCurve(inPlace, curve, from, to, reversed);
                        ASSERT_TRUE(SameCurve(expected, inPlace))
                            << count << " vertices onto " << targetCount << ", " << from << " to "
                            << to << (reversed ? " reversed" : "");
                    }
                }
            }
        }
    }
}

// Join in front one vertex at a time, as the insertion of the other curve's vertex j
// at index j.
TEST(FastPathsMatchReference, JoinInFront) {
    for (const int count : {2, 3, 99, 100, 101, 250}) {
        CGeoCurve a;
        CGeoCurve b;
        for (int i = 0; i < count; ++i) a.AddPoint(CGeoPoint(100 + i, 0));
        for (int i = 0; i < count + 37; ++i)
            b.AddPoint(CGeoPoint(i - count - 36.0 + 100, 1e-9 * i));
        b.SetAt(b.GetPointCount() - 1, a.GetFirstPoint());  // B ends where A starts: case b
        CGeoCurve expected(a);
        CGeoCurve front(b);
        front.RemoveAt(front.GetPointCount() - 1);
        for (int j = 0; j < front.GetPointCount(); ++j) expected.InsertAt(j, front.GetPoint(j));
        CGeoCurve joined(a);
        ASSERT_TRUE(joined.Join(b));
        EXPECT_TRUE(SameCurve(expected, joined)) << count;

        CGeoCurve reversedB(b);
        reversedB.Reverse();  // B starts where A starts: case c
        CGeoCurve joinedC(a);
        ASSERT_TRUE(joinedC.Join(reversedB));
        EXPECT_TRUE(SameCurve(expected, joinedC)) << count;
    }
}

// The exchange sort as one compare-and-swap loop over copies.
void ExchangeSortByCopies(CIntArray& indices, CDoubleArray& keys, bool descending) {
    const int n = keys.GetSize();
    for (int i = 0; i + 1 < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            const bool exchange =
                descending ? keys.GetAt(i) < keys.GetAt(j) : keys.GetAt(i) > keys.GetAt(j);
            if (!exchange) continue;
            const double key = keys.GetAt(i);
            keys.SetAt(i, keys.GetAt(j));
            keys.SetAt(j, key);
            const int index = indices.GetAt(i);
            indices.SetAt(i, indices.GetAt(j));
            indices.SetAt(j, index);
        }
    }
}

TEST(FastPathsMatchReference, ExchangeSortOrder) {
    std::mt19937 random(3);
    for (int round = 0; round < 60; ++round) {
        const int n = round % 2 == 0 ? 5 + round : 40 + 7 * round;
        // Distinct keys, keys from a few values (many equal), and with -0.0 and NaN.
        std::uniform_int_distribution<int> few(0, 4);
        std::uniform_real_distribution<double> any(-1.0, 1.0);
        CIntArray indices;
        CDoubleArray keys;
        CGeoCurve points;
        for (int i = 0; i < n; ++i) {
            double key = round % 3 == 0 ? few(random) * 0.5 : any(random);
            if (round % 7 == 0 && i == n / 2) key = -0.0;
            if (round % 7 == 0 && i == n / 3) key = 0.0;
            if (round % 11 == 0 && i == n / 4) key = std::nan("");
            keys.Add(key);
            indices.Add(i);
            points.AddPoint(CGeoPoint(i, key));
        }
        const bool descending = round % 4 == 1;
        CIntArray expectedIndices(indices);
        CDoubleArray expectedKeys(keys);
        ExchangeSortByCopies(expectedIndices, expectedKeys, descending);
        SortByDistance(indices, points, keys, descending);
        ASSERT_TRUE(SameInts(expectedIndices, indices)) << "round " << round;
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(SameBits(expectedKeys.GetAt(i), keys.GetAt(i)));
            ASSERT_EQ(points.GetPoint(i).x, indices.GetAt(i));
        }

        CCurveArray curves;
        for (int i = 0; i < n; ++i) {
            const double side = std::sqrt(std::fabs(expectedKeys.GetAt(i)) + 0.0);
            curves.Add(MakeSquare(i, 0, side == side ? side : 1.0));
        }
        CDoubleArray areas;
        CIntArray order;
        for (int i = 0; i < n; ++i) {
            areas.Add(std::fabs(curves.GetAt(i).GetArea()));
            order.Add(i);
        }
        ExchangeSortByCopies(order, areas, !descending);
        CCurveArray sorted;
        for (int i = 0; i < n; ++i) sorted.Add(curves.GetAt(order.GetAt(i)));
        SortCurvesByArea(curves, !descending);
        ASSERT_TRUE(SameCurves(sorted, curves)) << "round " << round;
    }
}

// Keys of the kinds whose order the exchange sort decides: a few values repeated
// (also -0.0 beside 0.0, and NaN), runs ascending and descending with ties, all
// equal, and distinct.
CDoubleArray TiedKeys(std::mt19937& random, int kind, int n) {
    std::uniform_int_distribution<int> few(0, 3);
    std::uniform_int_distribution<int> step(0, 2);
    std::uniform_real_distribution<double> any(-1.0, 1.0);
    const double signedZeros[] = {0.0, -0.0, 1.0, -1.0, kNaN};
    CDoubleArray keys;
    double run = 0.0;
    for (int i = 0; i < n; ++i) {
        switch (kind) {
            case 0:
                keys.Add(few(random));
                break;
            case 1:
                keys.Add(run += step(random));
                break;
            case 2:
                keys.Add(run -= step(random));
                break;
            case 3:
                keys.Add(signedZeros[few(random) + (i % 5 == 0 ? 1 : 0)]);
                break;
            case 4:
                keys.Add(2.5);
                break;
            case 5:
                keys.Add(few(random) == 0 ? kNaN : static_cast<double>(few(random)));
                break;
            default:
                keys.Add(any(random));
                break;
        }
    }
    return keys;
}

// The order the fast sort works out equals the literal compare-and-swap loop's, on
// thousands of small arrays heavy with ties, also far beyond the sizes where it runs
// the loop itself.
TEST(FastPathsMatchReference, ExchangeSortOnTies) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> size(0, 70);
    for (int round = 0; round < 7000; ++round) {
        const int kind = round % 7;
        const int n = round < 6800 ? size(random) : 300;
        const bool descending = (round / 7) % 2 == 1;
        CDoubleArray keys = TiedKeys(random, kind, n);
        CIntArray indices;
        CGeoCurve points;
        for (int i = 0; i < n; ++i) {
            indices.Add(i);
            points.AddPoint(CGeoPoint(i, 0.0));
        }
        CIntArray expectedIndices(indices);
        CDoubleArray expectedKeys(keys);
        ExchangeSortByCopies(expectedIndices, expectedKeys, descending);
        SortByDistance(indices, points, keys, descending);
        ASSERT_TRUE(SameInts(expectedIndices, indices))
            << "round " << round << ", kind " << kind << ", " << n << " keys";
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(SameBits(expectedKeys.GetAt(i), keys.GetAt(i))) << "round " << round;
            ASSERT_EQ(points.GetPoint(i).x, indices.GetAt(i)) << "round " << round;
        }
    }
}

// Curves of a few repeated areas, some of them without an area (a vertex that is not
// a number), sorted both ways.
TEST(FastPathsMatchReference, CurveSortOnEqualAreas) {
    std::mt19937 random(12);
    std::uniform_int_distribution<int> side(1, 3);
    for (int round = 0; round < 200; ++round) {
        const int n = 17 + round % 50;
        CCurveArray curves;
        CDoubleArray areas;
        CIntArray order;
        for (int i = 0; i < n; ++i) {
            CGeoCurve square = MakeSquare(i, round, side(random));
            if (i % 9 == round % 9) square.SetAt(1, CGeoPoint(kNaN, 0.0));
            areas.Add(std::fabs(square.GetArea()));
            order.Add(i);
            curves.Add(square);
        }
        const bool descending = round % 2 == 0;
        ExchangeSortByCopies(order, areas, descending);
        CCurveArray sorted;
        for (int i = 0; i < n; ++i) sorted.Add(curves.GetAt(order.GetAt(i)));
        SortCurvesByArea(curves, descending);
        ASSERT_TRUE(SameCurves(sorted, curves)) << "round " << round;
    }
}

}  // namespace
