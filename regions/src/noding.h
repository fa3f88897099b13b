// Noding: splits a set of segments wherever they cross or touch, so that afterwards
// two segments meet only at shared end points.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "kestrelle/geo_point.h"

namespace kestrelle::regions {

// The smallest nonzero coordinate size the exact predicates take: below it their
// products underflow. Input outside the range is refused, and computed points are
// kept inside it, so that every result can be given to the operations again.
constexpr double kSmallestCoordinate = 1e-140;

// Lexicographic order of points: by x, then by y. The sweeps of this module run in
// this order, which acts as a vertical sweep line turned by an infinitesimal angle.
inline bool PointLess(const CGeoPoint& a, const CGeoPoint& b) {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
}
inline bool PointEqual(const CGeoPoint& a, const CGeoPoint& b) { return a.x == b.x && a.y == b.y; }

// A point with the position of what it belongs to, for sorting compact keys
// instead of what they stand for.
struct PointKey {
    CGeoPoint point;
    int index;
};

// Sorts the keys by point, lexicographically; keys with equal points in any order.
void SortByPoint(std::vector<PointKey>& keys);

// An undirected segment from its lexicographically smaller end point to its larger
// one, with the winding it adds per operand: +1 for each input edge running from
// left to right, -1 for each one running the other way.
struct Segment {
    CGeoPoint left;
    CGeoPoint right;
    std::array<int, 2> winding{0, 0};
};

// The segment of an input edge running from 'from' to 'to' of one operand (0 or 1).
// from and to must differ.
inline Segment MakeSegment(const CGeoPoint& from, const CGeoPoint& to, int operand) {
    Segment s;
    const bool forward = PointLess(from, to);
    s.left = forward ? from : to;
    s.right = forward ? to : from;
    s.winding[static_cast<std::size_t>(operand)] = forward ? 1 : -1;
    return s;
}

// Splits the segments at every contact and merges identical pieces (summing their
// windings) until no two segments cross or overlap and no end point lies inside
// another segment; every decision is made by exact predicates. Crossing points are
// rounded to doubles, and end points passing within a few ulps of a segment are
// routed through it; rounds repeat until no contact is left. Where rounding keeps
// making new contacts (points clustered within ulps), the noding starts again with
// every point snapped to a grid about 2^-42 of the largest coordinate (coarser
// grids if need be): points in one cell become one vertex, and segments passing
// through a cell are routed through its vertex. Returns the pieces sorted by
// (left, right). Throws std::runtime_error if even the coarsest grid does not
// settle.
std::vector<Segment> NodeSegments(std::vector<Segment> segments);

}  // namespace kestrelle::regions
