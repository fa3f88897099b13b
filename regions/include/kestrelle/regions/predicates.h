// Exact geometric predicates on double coordinates: orientation, in-circle and the
// angular order around a point. Each returns the sign of the exact real value, so
// no rounding can flip a topological decision.
#pragma once

#include "kestrelle/geo_point.h"

namespace kestrelle::regions {

/// Orientation of c against the directed line from a to b.
/// @return +1 when a, b, c turn counter-clockwise (c left of a->b), -1 when they
/// turn clockwise, 0 when the three points are exactly collinear.
/// Exact for every finite input whose products neither overflow nor underflow
/// (|coordinates| between about 1e-145 and 1e150, or zero).
int Orient2D(const CGeoPoint& a, const CGeoPoint& b, const CGeoPoint& c);

/// Position of d against the circle through a, b and c.
/// @return +1 when d lies inside the circle, -1 outside, 0 exactly on it, provided
/// a, b, c are counter-clockwise; the sign is reversed when they are clockwise, and
/// for collinear a, b, c the result is the orientation of d against that line
/// (up to sign). Exact under the same range condition as Orient2D (squared terms:
/// |coordinates| between about 1e-70 and 1e75, or zero).
int InCircle(const CGeoPoint& a, const CGeoPoint& b, const CGeoPoint& c, const CGeoPoint& d);

/// Order of the directions center->a and center->b by their angle counted
/// counter-clockwise from the positive x axis, in [0, 2 pi).
/// @return -1 when a comes first, +1 when b comes first, 0 for the same direction.
/// Both a and b must differ from center (a point equal to center counts as angle 0).
int CompareAngles(const CGeoPoint& center, const CGeoPoint& a, const CGeoPoint& b);

}  // namespace kestrelle::regions
