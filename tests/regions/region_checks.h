// Checks shared by the region tests: the normal form of a result, its agreement
// with a GEOS reference, and the tiling of fill contours.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geos_support.h"
#include "kestrelle/geo_polygon.h"
#include "kestrelle/regions/region_operations.h"

namespace regions_test {

// Outer rings counter-clockwise, holes clockwise, every ring closed, and GEOS
// finds the polygon set valid.
::testing::AssertionResult IsNormalised(const Geos& geos, const CGeoPolygonSet& result);

// The normal form, and the area of the symmetric difference with the reference
// within 1e-9 of the scale. On failure a picture of the case is written.
::testing::AssertionResult MatchesReference(const Geos& geos, const std::string& name,
                                            const CGeoPolygonSet& a, const CGeoPolygonSet& b,
                                            const CGeoPolygonSet& result,
                                            const GEOSGeometry* reference, double scale);

// Each piece a simple counter-clockwise ring alone, the pieces not overlapping
// (their areas add up to the area of their union) and their union the region read
// by the even-odd rule, within 1e-9 of its area.
::testing::AssertionResult Tiles(const Geos& geos, const CGeoPolygonSet& region,
                                 const CGeoPolygonSet& pieces);

// One of the four set operations, ours and GEOS's.
struct Operation {
    const char* name;
    CGeoPolygonSet (*ours)(const CGeoPolygonSet&, const CGeoPolygonSet&,
                           kestrelle::regions::FillRule);
    Geos::Geometry (Geos::*peer)(const GEOSGeometry*, const GEOSGeometry*) const;
};
const std::vector<Operation>& Operations();

// The four operations on a and b (even-odd), each matching GEOS's answer on the
// regions the inputs denote: the area of the symmetric difference within 1e-9 of
// the inputs' ring areas, however small. On failure a picture of the case is written.
::testing::AssertionResult OperationsMatchGeos(const Geos& geos, const std::string& name,
                                               const CGeoPolygonSet& a, const CGeoPolygonSet& b);

}  // namespace regions_test
