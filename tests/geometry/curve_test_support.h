// Helpers shared by the curve tests.
#pragma once

#include <gtest/gtest.h>
#include <kestrelle/geo_curve.h>

#include <initializer_list>
#include <vector>

inline CGeoCurve MakeCurve(std::initializer_list<CGeoPoint> vertices) {
    CGeoCurve curve;
    for (const CGeoPoint& vertex : vertices) curve.AddPoint(vertex);
    return curve;
}

inline std::vector<CGeoPoint> Vertices(const CGeoCurve& curve) {
    std::vector<CGeoPoint> vertices;
    for (int i = 0; i < curve.GetPointCount(); ++i) vertices.push_back(curve.GetPoint(i));
    return vertices;
}

// Exact comparison of every coordinate, with a readable failure message.
inline void ExpectVertices(const CGeoCurve& curve, std::initializer_list<CGeoPoint> expected) {
    ASSERT_EQ(curve.GetPointCount(), static_cast<int>(expected.size()));
    int i = 0;
    for (const CGeoPoint& vertex : expected) {
        EXPECT_EQ(curve.GetPoint(i).x, vertex.x) << "vertex " << i;
        EXPECT_EQ(curve.GetPoint(i).y, vertex.y) << "vertex " << i;
        ++i;
    }
}
