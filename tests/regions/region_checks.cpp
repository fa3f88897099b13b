#include "region_checks.h"

#include "region_fixtures.h"

namespace regions_test {

::testing::AssertionResult IsNormalised(const Geos& geos, const CGeoPolygonSet& result) {
    for (int i = 0; i < result.GetRingCount(); ++i) {
        const GeoRing& ring = result.GetRing(i);
        const CGeoCurve& curve = ring.curve;
        if (curve.GetPointCount() < 4 || curve.GetFirstPoint().x != curve.GetLastPoint().x ||
            curve.GetFirstPoint().y != curve.GetLastPoint().y) {
            return ::testing::AssertionFailure() << "ring " << i << " is not closed";
        }
        const double area = curve.GetArea();
        if (ring.role == GeoRingRole::Outer ? area <= 0.0 : area >= 0.0) {
            return ::testing::AssertionFailure() << "ring " << i << " is turned the wrong way";
        }
    }
    const Geos::Geometry geometry = geos.FromPolygonSet(result);
    const std::string reason = geos.InvalidReason(geometry.get());
    if (!reason.empty()) return ::testing::AssertionFailure() << "GEOS: " << reason;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult MatchesReference(const Geos& geos, const std::string& name,
                                            const CGeoPolygonSet& a, const CGeoPolygonSet& b,
                                            const CGeoPolygonSet& result,
                                            const GEOSGeometry* reference, double scale) {
    ::testing::AssertionResult normal = IsNormalised(geos, result);
    if (normal) {
        const Geos::Geometry ours = geos.FromPolygonSet(result);
        const Geos::Geometry apart = geos.SymmetricDifference(ours.get(), reference);
        const double area = geos.Area(apart.get());
        if (area <= 1e-9 * scale) return normal;
        normal = ::testing::AssertionFailure()
                 << "differs from GEOS by area " << area << " (scale " << scale << ")\n ours "
                 << geos.ToWkt(ours.get()) << "\n GEOS " << geos.ToWkt(reference);
    }
    return normal << "\n picture " << WritePicture(name, a, b, result);
}

}  // namespace regions_test
