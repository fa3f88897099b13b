/*
 * Builds the fixed data of the demonstrations, runs the curve library on it and draws the outcome
 * with immediate-mode GL. The drawing helpers use whatever colour is current, so each scene sets
 * the colour before the strokes it is meant for. Where inputs are shown beside results, a shifted
 * copy is drawn while the calculation keeps the unshifted curve. Only the GL state, such as the
 * last colour, outlives a call.
 */
#include "drawing/scenes.h"

#include <GL/gl.h>

#include <initializer_list>

#include "drawing/curve_drawing.h"
#include "drawing/renderer.h"
#include "kestrelle/curve_algorithms.h"
#include "kestrelle/geo_box.h"
#include "kestrelle/geo_curve.h"

namespace {

// The corners in order, closed by a copy of the first vertex.
CGeoCurve BuildClosedCurve(std::initializer_list<CGeoPoint> corners) {
    CGeoCurve curve;
    for (const CGeoPoint& corner : corners) curve.AddPoint(corner);
    // Reading point 0 requires at least one corner. Four corners give a curve of five vertices.
    curve.AddPoint(curve.GetPoint(0));
    return curve;
}

// Inputs are shown one unit to the left of their own position.
void DrawInputCopy(const CGeoCurve& curve) {
    // The shift is applied to a copy because the scenes go on calculating with the original. A
    // vertex at x = 0.2591 is drawn at -0.7409.
    CGeoCurve copy = curve;
    copy.Offset(-1.0, 0);
    DrawCurve(copy);
}

// The curve of the point-in-curve scene, also curve A of the subtraction scene.
CGeoCurve BuildTestCurve() {
    return BuildClosedCurve({{0.2468, 0.8061},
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
}

// The grid step along one axis: a fifth of the box's extent.
double GridStepX(const CGeoBox& box) { return (box.GetMaxPoint().x - box.GetMinPoint().x) * 0.2; }
// For the test curve, y runs from 0.0735 to 0.9129, so the step is 0.16788.
double GridStepY(const CGeoBox& box) { return (box.GetMaxPoint().y - box.GetMinPoint().y) * 0.2; }

}  // namespace

void DrawLineIntersectionScene() {
    glColor3d(1, 0, 0);
    const CGeoSegment first(CGeoPoint(0.5, 0.8), CGeoPoint(0.6, 0.35));
    const CGeoSegment second(CGeoPoint(0.3, 0.4), CGeoPoint(0.8, 0.87));
    CGeoPoint crossing;
    // With these constants the lines meet near (0.539, 0.625), about 39% along the first segment
    // and 48% along the second.
    first.Intersect(second, crossing, true);  // the lines cross inside both segments
    DrawSegment(first);
    DrawSegment(second);
    glColor3d(0, 1, 0);
    DrawCross(crossing);
}

void DrawPointInCurveScene() {
    glColor3d(0, 0, 1);
    const CGeoCurve curve = BuildTestCurve();
    DrawCurve(curve);
    const CGeoBox box = curve.GetBoundBox();
    // Running sums, each loop ending at the first value not below the maximum.
    for (double x = box.GetMinPoint().x; x < box.GetMaxPoint().x; x = x + GridStepX(box)) {
        // y restarts at the bottom of the box for each column. Five steps add up to the full
        // extent, so the top edge itself is left out, apart from rounding in the sum.
        for (double y = box.GetMinPoint().y; y < box.GetMaxPoint().y; y = y + GridStepY(box)) {
            const CGeoPoint p(x, y);
            // The colour is chosen anew for each point, because DrawCross would otherwise reuse
            // that of the previous cross.
            if (curve.ContainsPoint(p)) {
                glColor3d(0, 1, 0);
            } else {
                glColor3d(1, 0, 0);
            }
            DrawCross(p);
        }
    }
}

void DrawSubtractionScene() {
    glColor3d(0, 0, 1);
    CGeoCurve a = BuildTestCurve();
    // This moves the curve itself, so the subtraction works on the moved data, and b gets the same
    // offset to keep their relative position. Together with the input shift, x = 0.2468 is drawn
    // at -0.8532.
    a.Offset(-0.1, 0);
    DrawInputCopy(a);
    CGeoCurve b = BuildClosedCurve(
        {{0.4882, 0.9304}, {0.4738, 0.665}, {0.7858, 0.5467}, {0.8725, 0.8294}, {0.6818, 0.9333}});
    b.Offset(-0.1, 0);
    glColor3d(1, 1, 1);
    DrawInputCopy(b);

    // Subtract replaces the curve it is called on, and a is still needed unchanged for B minus A
    // below.
    CGeoCurve aMinusB = a;
    aMinusB.Subtract(b);
    glColor3d(0, 1, 0);
    DrawCurve(aMinusB);

    // No copy is needed here: b has already been drawn as an input and used for A minus B.
    b.Subtract(a);  // b now holds B minus A
    glColor3d(1, 0, 0);
    DrawCurve(b);
}

void DrawSelfIntersectionScene() {
    const CGeoCurve curve = BuildClosedCurve({{0.1536, 0.0656},
                                              {0.8565, 0.1427},
                                              {0.4838, 0.5628},
                                              {0.7527, 0.8446},
                                              {0.553, 0.9217},
                                              {0.6835, 0.2012},
                                              {0.5052, 0.0496}});
    glColor3d(1, 0, 0);
    DrawInputCopy(curve);
    CCurveArray loops;
    // The loops go into a separate list and are then drawn unshifted, coloured by their order in
    // that list.
    curve.SplitSelfIntersections(loops);
    DrawResultCurves(loops);
}

void DrawFillScene() {
    glColor3d(1, 0, 0);
    const CGeoCurve outer = BuildClosedCurve({{0.2591, 0.0546},
                                              {0.1423, 0.4252},
                                              {0.3388, 0.795},
                                              {0.8489, 0.9006},
                                              {0.864, 0.6328},
                                              {0.6977, 0.1762},
                                              {0.4672, 0.1574}});
    DrawInputCopy(outer);
    // Entry 4 is repeated on purpose: a segment of length zero.
    const CGeoCurve firstInner = BuildClosedCurve({{0.3045, 0.2029},
                                                   {0.2182, 0.3864},
                                                   {0.3288, 0.5099},
                                                   {0.5857, 0.3321},
                                                   {0.3532, 0.3695},
                                                   {0.3532, 0.3695}});
    DrawInputCopy(firstInner);
    const CGeoCurve secondInner =
        BuildClosedCurve({{0.4476, 0.5563}, {0.445, 0.674}, {0.7558, 0.591}, {0.6566, 0.4573}});
    DrawInputCopy(secondInner);

    CCurveArray inputs;
    inputs.Add(outer);
    inputs.Add(firstInner);
    inputs.Add(secondInner);
    CCurveArray contours;
    // After this call the order of inputs can differ from the order of the Add calls, so don't
    // rely on index 0 being the outer curve. The input copies were drawn from the separate curves
    // beforehand.
    BuildFillContours(contours, inputs);  // sorts inputs in place
    DrawResultCurves(contours);
}
