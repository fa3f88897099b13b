/*
 * Paints one frame by clearing the buffers, choosing the scene in a switch over the command ids
 * and flushing. It also draws the segments and crosses, which take their colour from the current
 * GL state.
 */
#include "renderer.h"

#include <GL/gl.h>

#include "resource.h"
#include "scenes.h"

namespace {

void DrawSceneOfMode(unsigned int mode) {
    switch (mode) {
        case ID_LINE_INTERSECT:
            DrawLineIntersectionScene();
            break;
        case ID_POINT_IN_CURVE:
            DrawPointInCurveScene();
            break;
        case ID_CURVE_SUBTRACT:
            DrawSubtractionScene();
            break;
        case ID_CURVE_SELF_INTERSECT:
            DrawSelfIntersectionScene();
            break;
        case ID_FILL_TRIANGULATE:
            DrawFillScene();
            break;
        default:
            break;  // not a demonstration: the frame stays black
    }
}

}  // namespace

void RenderFrame(unsigned int mode) {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawSceneOfMode(mode);
    // Flushing submits the queued GL commands but swaps no buffers.
    glFlush();
}

void DrawSegment(const CGeoSegment& segment) {
    const CGeoPoint start = segment.GetStart();
    const CGeoPoint end = segment.GetEnd();
    glBegin(GL_LINES);
    glVertex2d(start.x, start.y);
    glVertex2d(end.x, end.y);
    glEnd();
}

void DrawCross(const CGeoPoint& p) {
    // Each stroke extends CROSS_HALF_SIZE to both sides of p: for p = (0.5, 0.5) both run from
    // 0.47 to 0.53.
    DrawSegment(
        CGeoSegment(CGeoPoint(p.x - CROSS_HALF_SIZE, p.y), CGeoPoint(p.x + CROSS_HALF_SIZE, p.y)));
    DrawSegment(
        CGeoSegment(CGeoPoint(p.x, p.y - CROSS_HALF_SIZE), CGeoPoint(p.x, p.y + CROSS_HALF_SIZE)));
}
