// Drawing of whole curves and of the lists of curves that the library returns.
#pragma once

#include "kestrelle/geo_curve.h"

// The curve as one line strip through its vertices, in the current colour. A curve
// of fewer than two vertices shows nothing.
void DrawCurve(const CGeoCurve& curve);

// Sets the colour of result curve `index`: cyan, white, magenta, yellow for 0 to 3.
// Later indices set nothing, so they keep the colour of the curve before them.
void SetResultColor(int index);

// Draws every curve of the list where it lies, each in its result colour.
void DrawResultCurves(const CCurveArray& curves);
