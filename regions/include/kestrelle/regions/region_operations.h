// Regions: sets of closed curves, and their normal form and set operations.
//
// A region is a CGeoPolygonSet read as a set of closed curves under a fill rule; the
// rings' roles and polygon indices are ignored on input. A ring need not repeat its
// first vertex: it is closed by an edge back to the start.
//
// Every result is a normalised region: simple closed curves, outers counter-
// clockwise, holes clockwise and tied to the polygon of the outer that holds them,
// no two curves crossing or overlapping; curves touch only at single points, as
// OGC validity allows. Rings repeat their first vertex and carry no vertex in the
// middle of a straight run. Topology is decided by exact predicates; the only
// rounding is of crossing points to doubles. Where points cluster closer than
// rounding can separate, every point is snapped to a grid of about 2^-42 of the
// largest coordinate instead (coarser only if that does not settle), which keeps
// the result valid at the cost of moving vertices by that much.
#pragma once

#include "kestrelle/geo_polygon.h"

namespace kestrelle::regions {

/// Which points a set of closed curves covers.
enum class FillRule {
    /// Points enclosed by an odd number of curves.
    EvenOdd,
    /// Points around which the curves wind a nonzero number of times, counting each
    /// curve by its own direction (counter-clockwise +1).
    NonZero,
};

/// The region covered by the rings, in normal form.
/// @throws std::invalid_argument when a coordinate is not finite, or is not zero and
/// outside 1e-140 to 1e150 in size, where the exact predicates stop being exact.
CGeoPolygonSet Normalise(const CGeoPolygonSet& region, FillRule rule = FillRule::EvenOdd);

/// Points covered by a or by b, in normal form.
/// @throws std::invalid_argument when a coordinate is not finite, or is not zero and
/// outside 1e-140 to 1e150 in size, where the exact predicates stop being exact.
CGeoPolygonSet Union(const CGeoPolygonSet& a, const CGeoPolygonSet& b,
                     FillRule rule = FillRule::EvenOdd);

/// Points covered by both a and b, in normal form.
/// @throws std::invalid_argument when a coordinate is not finite, or is not zero and
/// outside 1e-140 to 1e150 in size, where the exact predicates stop being exact.
CGeoPolygonSet Intersection(const CGeoPolygonSet& a, const CGeoPolygonSet& b,
                            FillRule rule = FillRule::EvenOdd);

/// Points covered by a and not by b, in normal form.
/// @throws std::invalid_argument when a coordinate is not finite, or is not zero and
/// outside 1e-140 to 1e150 in size, where the exact predicates stop being exact.
CGeoPolygonSet Difference(const CGeoPolygonSet& a, const CGeoPolygonSet& b,
                          FillRule rule = FillRule::EvenOdd);

/// Points covered by exactly one of a and b, in normal form.
/// @throws std::invalid_argument when a coordinate is not finite, or is not zero and
/// outside 1e-140 to 1e150 in size, where the exact predicates stop being exact.
CGeoPolygonSet SymmetricDifference(const CGeoPolygonSet& a, const CGeoPolygonSet& b,
                                   FillRule rule = FillRule::EvenOdd);

}  // namespace kestrelle::regions
