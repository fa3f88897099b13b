// Checks shared by the region tests: the normal form of a result, and its
// agreement with a GEOS reference.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "geos_support.h"
#include "kestrelle/geo_polygon.h"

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

}  // namespace regions_test
