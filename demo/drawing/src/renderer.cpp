/*
 * Paints one frame by looking the mode up in the mode table and calling its scene between clear
 * and flush. Segments and crosses use the current GL colour, so callers set it first.
 */
#include "drawing/renderer.h"

#include <GL/gl.h>

#include "drawing/modes.h"

void RenderFrame(unsigned int mode) {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Any other mode is no demonstration: the frame stays black.
    if (const DemoMode* demo = FindDemoMode(mode)) demo->drawScene();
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

// Both strokes go through DrawSegment, each in its own glBegin/glEnd pair.
void DrawCross(const CGeoPoint& p) {
    DrawSegment(
        CGeoSegment(CGeoPoint(p.x - CROSS_HALF_SIZE, p.y), CGeoPoint(p.x + CROSS_HALF_SIZE, p.y)));
    DrawSegment(
        CGeoSegment(CGeoPoint(p.x, p.y - CROSS_HALF_SIZE), CGeoPoint(p.x, p.y + CROSS_HALF_SIZE)));
}
