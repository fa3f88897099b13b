/*
 * Draws curves as GL line strips and colours the curves of a list by their position in it.
 */
#include "drawing/curve_drawing.h"

#include <GL/gl.h>

void DrawCurve(const CGeoCurve& curve) {
    // A strip does not close itself, so a closed curve must repeat its first vertex at the end.
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i < curve.GetPointCount(); ++i) {
        const CGeoPoint p = curve.GetPoint(i);
        glVertex2d(p.x, p.y);
    }
    glEnd();
}

void SetResultColor(int index) {
    switch (index) {
        case 0:
            glColor3d(0, 1, 1);
            break;  // cyan
        case 1:
            glColor3d(1, 1, 1);
            break;  // white
        case 2:
            glColor3d(1, 0, 1);
            break;  // magenta
        case 3:
            glColor3d(1, 1, 0);
            break;  // yellow
        default:
            break;  // the current colour stays
    }
}

void DrawResultCurves(const CCurveArray& curves) {
    for (int i = 0; i < curves.GetSize(); ++i) {
        // In a list of six, curves 4 and 5 stay yellow from index 3.
        SetResultColor(i);
        DrawCurve(curves.GetAt(i));
    }
}
