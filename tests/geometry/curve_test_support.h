// Helpers shared by the geometry tests: curve builders, vertex comparisons and the
// curves of the demonstration scenes.
#pragma once

#include <gtest/gtest.h>
#include <kestrelle/geo_curve.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

#include "segment_pairs.h"

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

// ---------------------------------------------------------------------------
// Curve builders

inline CGeoCurve MakeCurve(const std::vector<CGeoPoint>& vertices) {
    CGeoCurve curve;
    for (const CGeoPoint& vertex : vertices) curve.AddPoint(vertex);
    return curve;
}

inline CGeoCurve MakeCurve(std::initializer_list<CGeoPoint> vertices) {
    return MakeCurve(std::vector<CGeoPoint>(vertices));
}

// The curve with a copy of its vertex 0 appended; an empty curve stays empty.
inline CGeoCurve WithClosingVertex(CGeoCurve curve) {
    if (curve.GetPointCount() > 0) curve.AddPoint(curve.GetFirstPoint());
    return curve;
}

// Appends the corners in order, then a copy of vertex 0 to close the curve.
inline CGeoCurve MakeClosedCurve(std::initializer_list<CGeoPoint> corners) {
    return WithClosingVertex(MakeCurve(corners));
}

// The closed counter-clockwise square with its lower left corner at (x, y).
inline CGeoCurve MakeSquare(double x, double y, double side) {
    return MakeClosedCurve({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}});
}

// A closed ring of corners around a centre, its radius wobbling by the factor
// wobble five times round; with wobble 0 a regular polygon.
inline CGeoCurve MakeRing(int corners, double cx, double cy, double radius, double wobble,
                          double startAngle) {
    constexpr double kPi = 3.14159265358979323846;
    CGeoCurve curve;
    for (int i = 0; i < corners; ++i) {
        const double angle = startAngle + 2.0 * kPi * i / corners;
        const double r = radius * (1.0 + wobble * std::sin(5.0 * angle));
        curve.AddPoint(CGeoPoint(cx + r * std::cos(angle), cy + r * std::sin(angle)));
    }
    return WithClosingVertex(curve);
}

// ---------------------------------------------------------------------------
// Reading results

inline std::vector<CGeoPoint> Vertices(const CGeoCurve& curve) {
    std::vector<CGeoPoint> vertices;
    for (int i = 0; i < curve.GetPointCount(); ++i) vertices.push_back(curve.GetPoint(i));
    return vertices;
}

inline std::vector<int> Entries(const CIntArray& array) {
    std::vector<int> entries;
    for (int i = 0; i < array.GetSize(); ++i) entries.push_back(array.GetAt(i));
    return entries;
}

// ---------------------------------------------------------------------------
// Vertex comparisons

// Exact comparison of every coordinate, with a readable failure message.
inline void ExpectSameVertices(const CGeoCurve& actual, const CGeoCurve& expected) {
    ASSERT_EQ(actual.GetPointCount(), expected.GetPointCount());
    for (int i = 0; i < actual.GetPointCount(); ++i) {
        EXPECT_EQ(actual.GetPoint(i).x, expected.GetPoint(i).x) << "vertex " << i;
        EXPECT_EQ(actual.GetPoint(i).y, expected.GetPoint(i).y) << "vertex " << i;
    }
}

inline void ExpectVertices(const CGeoCurve& curve, std::initializer_list<CGeoPoint> expected) {
    ExpectSameVertices(curve, MakeCurve(expected));
}

// Every vertex within tolerance of the expected one, and the count exact.
inline void ExpectVerticesNear(const CGeoCurve& curve, std::initializer_list<CGeoPoint> expected,
                               double tolerance) {
    ASSERT_EQ(curve.GetPointCount(), static_cast<int>(expected.size()));
    int i = 0;
    for (const CGeoPoint& vertex : expected) {
        EXPECT_NEAR(curve.GetPoint(i).x, vertex.x, tolerance) << "vertex " << i;
        EXPECT_NEAR(curve.GetPoint(i).y, vertex.y, tolerance) << "vertex " << i;
        ++i;
    }
}

// The values listed to four decimals.
inline constexpr double kFourDecimals = 5e-5;

// ---------------------------------------------------------------------------
// The curves of the demonstration scenes, built the way the scenes build them

// Subtraction scene: both curves are moved by -0.1 in x before use.
inline CGeoCurve MakeSubtractionCurveA() {
    CGeoCurve a = MakeClosedCurve({{0.2468, 0.8061},
                                   {0.1312, 0.6129},
                                   {0.1919, 0.3158},
                                   {0.3941, 0.2437},
                                   {0.6917, 0.0735},
                                   {0.8448, 0.4052},
                                   {0.9344, 0.5638},
                                   {0.7264, 0.6706},
                                   {0.5559, 0.8523},
                                   {0.3595, 0.7917},
                                   {0.2381, 0.9129}});
    a.Offset(-0.1, 0);
    return a;
}

inline CGeoCurve MakeSubtractionCurveB() {
    CGeoCurve b = MakeClosedCurve(
        {{0.4882, 0.9304}, {0.4738, 0.665}, {0.7858, 0.5467}, {0.8725, 0.8294}, {0.6818, 0.9333}});
    b.Offset(-0.1, 0);
    return b;
}

// Self-intersection scene: one closed curve crossing itself three times.
inline CGeoCurve MakeSelfCrossingCurve() {
    return MakeClosedCurve({{0.1536, 0.0656},
                            {0.8565, 0.1427},
                            {0.4838, 0.5628},
                            {0.7527, 0.8446},
                            {0.553, 0.9217},
                            {0.6835, 0.2012},
                            {0.5052, 0.0496}});
}

// Fill scene: an outer curve and two curves inside it, the first with a
// repeated vertex.
inline CGeoCurve MakeFillOuter() {
    return MakeClosedCurve({{0.2591, 0.0546},
                            {0.1423, 0.4252},
                            {0.3388, 0.795},
                            {0.8489, 0.9006},
                            {0.864, 0.6328},
                            {0.6977, 0.1762},
                            {0.4672, 0.1574}});
}

inline CGeoCurve MakeFillFirstInner() {
    return MakeClosedCurve({{0.3045, 0.2029},
                            {0.2182, 0.3864},
                            {0.3288, 0.5099},
                            {0.5857, 0.3321},
                            {0.3532, 0.3695},
                            {0.3532, 0.3695}});
}

inline CGeoCurve MakeFillSecondInner() {
    return MakeClosedCurve({{0.4476, 0.5563}, {0.445, 0.674}, {0.7558, 0.591}, {0.6566, 0.4573}});
}

// ---------------------------------------------------------------------------
// Candidate pairs of the crossing search

// Every pair that Intersect reports as one common point is a candidate of each of the
// candidate sets, and the candidates of each argument segment ascend without repeats.
// Within one curve, neighbours are no candidates and need none. Intersect is asked
// about each pair once, however many sets.
inline void ExpectCandidatesCoverContacts(
    const CGeoCurve& arguments, const CGeoCurve& receivers,
    const std::vector<kestrelle::detail::SegmentPairs>& candidateSets, bool sameCurve) {
    const size_t receiverCount = static_cast<size_t>(std::max(receivers.GetSegmentCount(), 0));
    const int count = arguments.GetSegmentCount();
    for (int i = 0; i < arguments.GetSegmentCount(); ++i) {
        const CGeoSegment argument = arguments.GetSegment(i);
        std::vector<int> contacts;
        const auto neighbours = [&](int j) {
            return sameCurve && kestrelle::detail::AreNeighbourSegments(i, j, count);
        };
        for (int j = 0; j < receivers.GetSegmentCount(); ++j) {
            if (neighbours(j)) continue;
            CGeoPoint point;
            if (receivers.GetSegment(j).Intersect(argument, point, false) == 1)
                contacts.push_back(j);
        }
        for (size_t set = 0; set < candidateSets.size(); ++set) {
            std::vector<bool> candidate(receiverCount, false);
            int previous = -1;
            for (const int j : candidateSets[set].ReceiversOf(i)) {
                ASSERT_GT(j, previous) << "set " << set << " argument " << i;
                ASSERT_LT(j, receivers.GetSegmentCount());
                ASSERT_FALSE(neighbours(j)) << "set " << set << " argument " << i;
                candidate[static_cast<size_t>(j)] = true;
                previous = j;
            }
            for (const int j : contacts) {
                ASSERT_TRUE(candidate[static_cast<size_t>(j)])
                    << "set " << set << " argument " << i << " receiver " << j;
            }
        }
    }
}

inline void ExpectCandidatesCoverContacts(const CGeoCurve& arguments, const CGeoCurve& receivers,
                                          kestrelle::detail::SegmentPairs pairs, bool sameCurve) {
    std::vector<kestrelle::detail::SegmentPairs> sets;
    sets.push_back(std::move(pairs));
    ExpectCandidatesCoverContacts(arguments, receivers, sets, sameCurve);
}
