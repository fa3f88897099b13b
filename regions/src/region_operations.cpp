/*
 * Each region operation here is a single call of Overlay that differs in the SetOperation, and the
 * caller's fill rule is passed on unchanged.
 */
#include "kestrelle/regions/region_operations.h"

#include "overlay.h"

namespace kestrelle::regions {

CGeoPolygonSet Normalise(const CGeoPolygonSet& region, FillRule rule) {
    // The second operand is an empty set, so the overlay works on the rings of region alone.
    return Overlay(region, CGeoPolygonSet(), SetOperation::OnlyA, rule);
}

CGeoPolygonSet Union(const CGeoPolygonSet& a, const CGeoPolygonSet& b, FillRule rule) {
    return Overlay(a, b, SetOperation::Union, rule);
}

CGeoPolygonSet Intersection(const CGeoPolygonSet& a, const CGeoPolygonSet& b, FillRule rule) {
    return Overlay(a, b, SetOperation::Intersection, rule);
}

CGeoPolygonSet Difference(const CGeoPolygonSet& a, const CGeoPolygonSet& b, FillRule rule) {
    return Overlay(a, b, SetOperation::Difference, rule);
}

CGeoPolygonSet SymmetricDifference(const CGeoPolygonSet& a, const CGeoPolygonSet& b,
                                   FillRule rule) {
    return Overlay(a, b, SetOperation::SymmetricDifference, rule);
}

}  // namespace kestrelle::regions
