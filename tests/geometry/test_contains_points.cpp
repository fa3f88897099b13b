// The many-points query answers every point as ContainsPoint does, through the
// segment runs index on large curves and the plain ray cast on small ones.
#include <gtest/gtest.h>
#include <kestrelle/geo_curve.h>
#include <kestrelle/point_in_curve.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "curve_test_support.h"

namespace {

// Asks ContainsPoints once for all points and compares with ContainsPoint per point;
// answers appended after an entry already present.
void ExpectSameAsContainsPoint(const CGeoCurve& curve, const std::vector<CGeoPoint>& points) {
    CGrowArray<bool> inside;
    inside.Add(true);
    ContainsPoints(curve, points.data(), static_cast<int>(points.size()), inside);
    ASSERT_EQ(inside.GetSize(), static_cast<int>(points.size()) + 1);
    EXPECT_TRUE(inside.GetAt(0));
    for (size_t i = 0; i < points.size(); ++i) {
        ASSERT_EQ(inside.GetAt(static_cast<int>(i) + 1), curve.ContainsPoint(points[i]))
            << "point " << i << ": " << points[i].x << ", " << points[i].y;
    }
}

// Random points over the curve's box and beyond, every vertex, every segment's
// midpoint and points just off the vertices' heights.
std::vector<CGeoPoint> ProbesOf(const CGeoCurve& curve, std::mt19937& random) {
    std::vector<CGeoPoint> probes;
    const CGeoBox box = curve.GetBoundBox();
    const CGeoPoint low = box.GetMinPoint();
    const CGeoPoint high = box.GetMaxPoint();
    std::uniform_real_distribution<double> u(-0.2, 1.2);
    for (int k = 0; k < 200; ++k) {
        probes.emplace_back(low.x + u(random) * (high.x - low.x),
                            low.y + u(random) * (high.y - low.y));
    }
    for (int i = 0; i < curve.GetPointCount(); ++i) {
        const CGeoPoint v = curve.GetPoint(i);
        probes.push_back(v);
        for (const double d : {-2e-8, -1e-8, 1e-8, 2e-8}) probes.emplace_back(v.x - 1.0, v.y + d);
        if (i + 1 < curve.GetPointCount()) probes.push_back(curve.GetSegment(i).GetCenter());
    }
    return probes;
}

CGeoCurve RandomClosedCurve(std::mt19937& random, int corners, bool onGrid) {
    std::uniform_real_distribution<double> coordinate(0.0, 10.0);
    std::uniform_int_distribution<int> cell(0, 10);
    CGeoCurve curve;
    for (int i = 0; i < corners; ++i) {
        curve.AddPoint(onGrid ? CGeoPoint(cell(random), cell(random))
                              : CGeoPoint(coordinate(random), coordinate(random)));
    }
    return WithClosingVertex(curve);
}

TEST(ContainsPointsTest, RandomCurvesAnswerAsContainsPoint) {
    std::mt19937 random(4117);
    // Few and many segments, so that both the plain scan and the index answer.
    for (const int corners : {3, 10, 63, 64, 200, 1000}) {
        for (const bool onGrid : {false, true}) {
            SCOPED_TRACE(std::to_string(corners) + (onGrid ? " corners on a grid" : " corners"));
            const CGeoCurve curve = RandomClosedCurve(random, corners, onGrid);
            ExpectSameAsContainsPoint(curve, ProbesOf(curve, random));
        }
    }
}

TEST(ContainsPointsTest, DegenerateCurvesAndPointsAnswerAsContainsPoint) {
    std::mt19937 random(99);
    // Many segments on one height within tolerance, runs of horizontal steps, a curve
    // with a not-a-number vertex and one with infinite heights.
    CGeoCurve flat;
    for (int i = 0; i < 90; ++i) flat.AddPoint(CGeoPoint(i, (i % 3) * 4e-9));
    flat = WithClosingVertex(flat);
    CGeoCurve steps;
    for (int i = 0; i < 100; ++i) steps.AddPoint(CGeoPoint(i, (i / 2) % 2));
    steps.AddPoint(CGeoPoint(99, -5));
    steps = WithClosingVertex(steps);
    CGeoCurve withNaN = RandomClosedCurve(random, 100, false);
    withNaN.SetAt(40, CGeoPoint(kNaN, kNaN));
    CGeoCurve withInfinity = RandomClosedCurve(random, 100, false);
    withInfinity.SetAt(30, CGeoPoint(5.0, kInf));
    CGeoCurve open = RandomClosedCurve(random, 100, false);
    open.RemoveAt(open.GetPointCount() - 1);
    const std::vector<CGeoCurve> curves = {flat,
                                           steps,
                                           withNaN,
                                           withInfinity,
                                           open,
                                           CGeoCurve(),
                                           MakeCurve({{1, 1}}),
                                           MakeSquare(0, 0, 4)};
    for (size_t c = 0; c < curves.size(); ++c) {
        SCOPED_TRACE("curve " + std::to_string(c));
        std::vector<CGeoPoint> points = ProbesOf(curves[c], random);
        for (const CGeoPoint odd :
             {CGeoPoint(kNaN, 1.0), CGeoPoint(1.0, kNaN), CGeoPoint(kInf, 1.0),
              CGeoPoint(1.0, -kInf), CGeoPoint(-kInf, 2.0), CGeoPoint(2.0, 2.0)}) {
            points.push_back(odd);
        }
        ExpectSameAsContainsPoint(curves[c], points);
    }
}

TEST(ContainsPointsTest, NoPointsAppendNothing) {
    const CGeoCurve square = MakeSquare(0, 0, 4);
    const CGeoPoint point(2, 2);
    CGrowArray<bool> inside;
    ContainsPoints(square, &point, 0, inside);
    ContainsPoints(square, &point, -3, inside);
    ContainsPoints(square, nullptr, 5, inside);
    EXPECT_EQ(inside.GetSize(), 0);
    ContainsPoints(square, &point, 1, inside);
    ASSERT_EQ(inside.GetSize(), 1);
    EXPECT_TRUE(inside.GetAt(0));
}

}  // namespace
