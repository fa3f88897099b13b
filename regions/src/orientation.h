// The orientation test of predicates.h as the region layer's own loops call it:
// the double evaluation inline, where it decides nearly always, and the exact
// evaluation out of line.
#pragma once

#include <cmath>

#include "kestrelle/geo_point.h"

namespace kestrelle::regions {

// The exact orientation, for when the double evaluation cannot tell.
int OrientNearlyCollinear(const CGeoPoint& a, const CGeoPoint& b, const CGeoPoint& c);

// Orient2D (predicates.h): the sign of the orientation determinant in doubles,
// trusted when it exceeds its proven error bound.
inline int OrientFiltered(const CGeoPoint& a, const CGeoPoint& b, const CGeoPoint& c) {
    // The relative error bound, in units of half an ulp of 1.
    constexpr double kEpsilon = 0x1p-53;
    constexpr double kBound = (3.0 + 16.0 * kEpsilon) * kEpsilon;
    const double left = (a.x - c.x) * (b.y - c.y);
    const double right = (a.y - c.y) * (b.x - c.x);
    const double det = left - right;
    const int sign = (det > 0.0) - (det < 0.0);
    // Products of opposite signs (or a zero one): the sign of det is already exact.
    if ((left > 0.0 && right <= 0.0) || (left < 0.0 && right >= 0.0) || left == 0.0) return sign;
    const double bound = kBound * (std::fabs(left) + std::fabs(right));
    if (det > bound || -det > bound) return sign;
    return OrientNearlyCollinear(a, b, c);
}

}  // namespace kestrelle::regions
