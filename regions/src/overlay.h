// Overlay: the arrangement of the edges of one or two regions, its faces labelled
// by the winding of each operand, and the rings bounding the faces an operation
// selects.
#pragma once

#include "kestrelle/geo_polygon.h"
#include "kestrelle/regions/region_operations.h"

namespace kestrelle::regions {

// Which faces of the arrangement a result covers, by the coverage of a and b.
enum class SetOperation { OnlyA, Union, Intersection, Difference, SymmetricDifference };

// The faces of the arrangement of a and b that the operation selects, as a
// normalised region. With OnlyA, b is ignored.
CGeoPolygonSet Overlay(const CGeoPolygonSet& a, const CGeoPolygonSet& b, SetOperation operation,
                       FillRule rule);

}  // namespace kestrelle::regions
