// GEOS as the reference for the region tests: conversions of polygon sets, GEOS's
// validity verdict, and the region an input denotes under the even-odd rule.
#pragma once

#include <geos_c.h>

#include <memory>
#include <string>

#include "kestrelle/geo_polygon.h"

namespace regions_test {

class Geos {
  public:
    struct Deleter {
        GEOSContextHandle_t context;
        void operator()(GEOSGeometry* geometry) const { GEOSGeom_destroy_r(context, geometry); }
    };
    using Geometry = std::unique_ptr<GEOSGeometry, Deleter>;

    Geos();
    ~Geos();
    Geos(const Geos&) = delete;
    Geos& operator=(const Geos&) = delete;

    // The polygon set as it stands: one polygon per polygon index, its outer first.
    Geometry FromPolygonSet(const CGeoPolygonSet& set) const;
    // The region the rings enclose under the even-odd rule.
    Geometry EvenOddRegion(const CGeoPolygonSet& set) const;

    // The union of the polygons of the set, which may share edges.
    Geometry UnionOfPolygons(const CGeoPolygonSet& set) const;

    Geometry Union(const GEOSGeometry* a, const GEOSGeometry* b) const;
    Geometry Intersection(const GEOSGeometry* a, const GEOSGeometry* b) const;
    Geometry Difference(const GEOSGeometry* a, const GEOSGeometry* b) const;
    Geometry SymmetricDifference(const GEOSGeometry* a, const GEOSGeometry* b) const;

    bool Intersects(const GEOSGeometry* a, const GEOSGeometry* b) const;
    double Area(const GEOSGeometry* geometry) const;
    // Empty when valid, else GEOS's reason.
    std::string InvalidReason(const GEOSGeometry* geometry) const;
    bool IsSimpleRing(const CGeoCurve& ring) const;
    std::string ToWkt(const GEOSGeometry* geometry) const;

  private:
    Geometry Wrap(GEOSGeometry* geometry) const;
    GEOSGeometry* LinearRing(const CGeoCurve& curve) const;

    GEOSContextHandle_t m_context;
};

}  // namespace regions_test
