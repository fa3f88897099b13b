// Helpers the drawing tests share: curve builders, vertex lists and the scene
// data that more than one scene draws.
#pragma once

#include <vector>

#include "kestrelle/geo_curve.h"

// The curve through the vertices, moved dx to the right.
inline CGeoCurve MakeCurve(const std::vector<CGeoPoint>& vertices, double dx = 0.0) {
    CGeoCurve curve;
    for (const CGeoPoint& v : vertices) curve.AddPoint(v);
    curve.Offset(dx, 0);
    return curve;
}

inline std::vector<CGeoPoint> VerticesOf(const CGeoCurve& curve) {
    std::vector<CGeoPoint> vertices;
    for (int i = 0; i < curve.GetPointCount(); ++i) vertices.push_back(curve.GetPoint(i));
    return vertices;
}

// The closed curve of the point-in-curve scene, also curve A of the subtraction scene.
inline const std::vector<CGeoPoint> TEST_CURVE = {
    {0.2468, 0.8061}, {0.1312, 0.6129}, {0.1919, 0.3158}, {0.3941, 0.2437},
    {0.6917, 0.0735}, {0.8448, 0.4052}, {0.9344, 0.5638}, {0.7264, 0.6706},
    {0.5559, 0.8523}, {0.3595, 0.7917}, {0.2381, 0.9129}, {0.2468, 0.8061}};

// Half the width and height of the plus-shaped markers the scenes draw.
inline constexpr double CROSS_HALF = 0.03;
