#include "region_checks.h"

#include "kestrelle/regions/predicates.h"
#include "region_fixtures.h"

namespace regions_test {
namespace {

// The orientation of a simple ring, exactly: the turn at its lowest vertex (lowest
// x, then lowest y), which is always a corner. +1 counter-clockwise.
int TurnAtLowestVertex(const CGeoCurve& ring) {
    const int count = ring.GetPointCount() - 1;
    int lowest = 0;
    for (int i = 1; i < count; ++i) {
        const CGeoPoint p = ring.GetPoint(i), q = ring.GetPoint(lowest);
        if (p.x < q.x || (p.x == q.x && p.y < q.y)) lowest = i;
    }
    return kestrelle::regions::Orient2D(ring.GetPoint((lowest + count - 1) % count),
                                        ring.GetPoint(lowest), ring.GetPoint(lowest + 1));
}

}  // namespace

::testing::AssertionResult IsNormalised(const Geos& geos, const CGeoPolygonSet& result) {
    for (int i = 0; i < result.GetRingCount(); ++i) {
        const GeoRing& ring = result.GetRing(i);
        const CGeoCurve& curve = ring.curve;
        if (curve.GetPointCount() < 4 || curve.GetFirstPoint().x != curve.GetLastPoint().x ||
            curve.GetFirstPoint().y != curve.GetLastPoint().y) {
            return ::testing::AssertionFailure() << "ring " << i << " is not closed";
        }
        const int turn = TurnAtLowestVertex(curve);
        if (ring.role == GeoRingRole::Outer ? turn <= 0 : turn >= 0) {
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
