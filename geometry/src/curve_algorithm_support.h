// Helpers shared by the sources of the curve algorithms. Internal to the library;
// not installed.
#pragma once

#include "kestrelle/geo_curve.h"

namespace kestrelle::detail {

// Element i of a curve list without copying it; 0 <= i < GetSize() is the caller's duty.
inline const CGeoCurve& CurveAt(const CCurveArray& curves, int i) { return curves.ElementAt(i); }

}  // namespace kestrelle::detail
