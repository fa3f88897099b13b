/*
 * Turns geometric comparisons into gtest results that carry their own explanation.
 * OperationsMatchGeos reads both inputs by the even-odd rule, runs each entry of the operation
 * table on our side and on GEOS's, and hands the pair to MatchesReference, which asks IsNormalised
 * first and compares areas only if that passes. Tiles checks fill pieces separately, after moving
 * them and their region near the origin. Tolerances are relative to an area taken from the inputs,
 * not from the result.
 */
#include "region_checks.h"

#include <cmath>

#include "kestrelle/regions/predicates.h"
#include "region_fixtures.h"

namespace regions_test {
namespace {

// The orientation of a simple ring, exactly: the turn at its lowest vertex (lowest
// x, then lowest y), which is always a corner. +1 counter-clockwise.
int TurnAtLowestVertex(const CGeoCurve& ring) {
    // The closing point is left out of the count, so the ring must be closed and non-empty. The
    // index lowest + 1 then reaches at most the closing point, which equals the first vertex. For
    // the box (0,0), (1,0), (1,1), (0,1), (0,0), count is 4 and lowest is 0; the turn runs (0,1),
    // (0,0), (1,0), which is to the left, so +1.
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
        // Four points are a triangle with its closing point. Closure has to be tested on the curve
        // itself, because the conversion to GEOS closes open rings and would hide the gap. The
        // size test also comes before the end points are read.
        if (curve.GetPointCount() < 4 || curve.GetFirstPoint().x != curve.GetLastPoint().x ||
            curve.GetFirstPoint().y != curve.GetLastPoint().y) {
            return ::testing::AssertionFailure() << "ring " << i << " is not closed";
        }
        const int turn = TurnAtLowestVertex(curve);
        // A turn of zero, as from a spike folded back on itself at that vertex, fails for both
        // roles.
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
        // With a scale of 4 the limit is 4e-9. An area that is not a number also fails this
        // comparison and is reported as a difference.
        if (area <= 1e-9 * scale) return normal;
        normal = ::testing::AssertionFailure()
                 << "differs from GEOS by area " << area << " (scale " << scale << ")\n ours "
                 << geos.ToWkt(ours.get()) << "\n GEOS " << geos.ToWkt(reference);
    }
    // Reached by both kinds of failure, a broken normal form and a differing area, so a picture is
    // written for either and not for a passing case.
    return normal << "\n picture " << WritePicture(name, a, b, result);
}

namespace {

::testing::AssertionResult TilesAboutOrigin(const Geos& geos, const CGeoPolygonSet& region,
                                            const CGeoPolygonSet& pieces) {
    // With one ring per polygon the two counts agree; a hole adds a ring but no polygon.
    if (pieces.GetRingCount() != pieces.GetPolygonCount()) {
        return ::testing::AssertionFailure() << "a piece has a hole";
    }
    double areaSum = 0.0;
    for (const GeoRing& ring : pieces.GetRings()) {
        if (!geos.IsSimpleRing(ring.curve)) {
            return ::testing::AssertionFailure() << "piece " << ring.polygon << " is not simple";
        }
        // The sign of the area gives the direction reliably because the ring is already known to
        // be simple. A zero area is refused too.
        if (ring.curve.GetArea() <= 0.0) {
            return ::testing::AssertionFailure() << "piece " << ring.polygon << " runs clockwise";
        }
        areaSum += ring.curve.GetArea();
    }
    const Geos::Geometry reference = geos.EvenOddRegion(region);
    const double area = geos.Area(reference.get());
    const Geos::Geometry together = geos.UnionOfPolygons(pieces);
    // Area covered twice is counted twice in the sum but once in the union. Two unit squares
    // sharing half their area give 2 - 1.5 = 0.5. Rounding can make the difference slightly
    // negative, hence the absolute value below.
    const double overlap = areaSum - geos.Area(together.get());
    if (std::fabs(overlap) > 1e-9 * area) {
        return ::testing::AssertionFailure() << "pieces overlap by " << overlap;
    }
    // Pieces without overlap could still lie in the wrong place or leave a gap; the symmetric
    // difference catches both missing and surplus area.
    const Geos::Geometry apart = geos.SymmetricDifference(together.get(), reference.get());
    if (geos.Area(apart.get()) > 1e-9 * area) {
        return ::testing::AssertionFailure()
               << "pieces miss the region by " << geos.Area(apart.get());
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

// Measured about the region's centre: far from the origin the rounding of the area
// sums alone would exceed 1e-9 of a small region's area. The move is exact for
// coordinates within a factor of two of the centre, as a small region's are.
::testing::AssertionResult Tiles(const Geos& geos, const CGeoPolygonSet& region,
                                 const CGeoPolygonSet& pieces) {
    // Both sets move by the region's centre, not each by its own, so a piece that is out of place
    // stays out of place.
    const CGeoPoint centre = CentreOf(region);
    return TilesAboutOrigin(geos, Moved(region, -centre.x, -centre.y),
                            Moved(pieces, -centre.x, -centre.y));
}

const std::vector<Operation>& Operations() {
    using namespace kestrelle::regions;
    // Each row pairs our function with the GEOS method for the same operation. The name also ends
    // up in the picture's file name, so it must be unique and fit for a path.
    static const std::vector<Operation> operations = {
        {"union", Union, &Geos::Union},
        {"intersection", Intersection, &Geos::Intersection},
        {"difference", Difference, &Geos::Difference},
        {"xor", SymmetricDifference, &Geos::SymmetricDifference},
    };
    return operations;
}

::testing::AssertionResult OperationsMatchGeos(const Geos& geos, const std::string& name,
                                               const CGeoPolygonSet& a, const CGeoPolygonSet& b) {
    const Geos::Geometry referenceA = geos.EvenOddRegion(a);
    const Geos::Geometry referenceB = geos.EvenOddRegion(b);
    // The scale comes from the inputs, so the tolerance does not vanish when the right answer is
    // empty, as for the intersection of two disjoint boxes.
    const double scale = RingAreaSum(a) + RingAreaSum(b);
    for (const Operation& operation : Operations()) {
        const Geos::Geometry reference = (geos.*operation.peer)(referenceA.get(), referenceB.get());
        ::testing::AssertionResult matches = MatchesReference(
            geos, name + "_" + operation.name, a, b,
            operation.ours(a, b, kestrelle::regions::FillRule::EvenOdd), reference.get(), scale);
        // The first operation that fails ends the run, and its name is added to the message.
        if (!matches) return matches << "\n operation " << operation.name;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace regions_test
