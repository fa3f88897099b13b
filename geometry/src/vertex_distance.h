// The pieces of the nearest-vertex searches that the plain and the pruned searches
// share: the box test, the squared distance and the ties of its root. Internal to the
// library; not installed.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "kestrelle/geo_box.h"
#include "kestrelle/geo_point.h"

namespace kestrelle::detail {

// The box test of CGeoBox::Contains on its corners, its comparisons joined without
// branches so that the block passes vectorise.
struct BoxBounds {
    explicit BoxBounds(const CGeoBox& box) : min(box.GetMinPoint()), max(box.GetMaxPoint()) {}
    bool Holds(const CGeoPoint& p) const {
        return !(p.x < min.x) & !(p.y < min.y) & !(p.x > max.x) & !(p.y > max.y);
    }
    CGeoPoint min;
    CGeoPoint max;
};

// The sum under DistanceTo's square root, in the same order.
inline double SquareOfDistance(const CGeoPoint& vertex, const CGeoPoint& point) {
    const double dx = vertex.x - point.x;
    const double dy = vertex.y - point.y;
    return dx * dx + dy * dy;
}

// The largest square whose root rounds to the root of this one, a finite double not
// below zero: the roots of a few neighbouring doubles are equal, and their squares bound
// the ties. The next double up is the next bit pattern.
inline double LargestSquareOfSameRoot(double square) {
    const double root = std::sqrt(square);
    for (;;) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &square, sizeof bits);
        ++bits;
        double next = 0.0;
        std::memcpy(&next, &bits, sizeof next);
        if (!(std::sqrt(next) == root)) return square;
        square = next;
    }
}

}  // namespace kestrelle::detail
