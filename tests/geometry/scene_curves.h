// The curves of the demonstration scenes, built the way the scenes build them,
// and a comparison of vertices with rounded expected values.
#pragma once

#include <gtest/gtest.h>
#include <kestrelle/geo_curve.h>

#include <initializer_list>

// Appends the corners in order, then a copy of vertex 0 to close the curve.
inline CGeoCurve MakeClosedCurve(std::initializer_list<CGeoPoint> corners) {
    CGeoCurve curve;
    for (const CGeoPoint& corner : corners) curve.AddPoint(corner);
    curve.AddPoint(curve.GetPoint(0));
    return curve;
}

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
