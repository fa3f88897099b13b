// Fill contours of a region: simple pieces without holes, for polygon fillers and
// triangulators.
#pragma once

#include "kestrelle/geo_polygon.h"
#include "kestrelle/regions/region_operations.h"

namespace kestrelle::regions {

/// Cuts the region into simple closed pieces without holes whose interiors do not
/// overlap and which together cover the region exactly (up to the rounding of the
/// points where cuts cross edges). Each piece is a polygon of the result with an
/// outer ring only, counter-clockwise; pieces may touch at points and along cuts.
/// Polygons with holes are cut along straight lines through their holes.
/// @throws std::invalid_argument when a coordinate is not finite, or is not zero and
/// outside 1e-140 to 1e150 in size, where the exact predicates stop being exact.
CGeoPolygonSet FillContours(const CGeoPolygonSet& region, FillRule rule = FillRule::EvenOdd);

}  // namespace kestrelle::regions
