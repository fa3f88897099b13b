// Fill contours: grouping nested closed curves into hole-free contours.
#pragma once

#include "kestrelle/geo_curve.h"

// Groups the closed curves of input (sorted in place, largest absolute area first)
// into outer curves and holes, and appends hole-free contours to output.
void BuildFillContours(CCurveArray& output, CCurveArray& input);

// Merges the holes of outer into it along bridges and appends the resulting
// hole-free pieces to output.
void MergeHoles(CCurveArray& output, const CGeoCurve& outer, CCurveArray& holes);
