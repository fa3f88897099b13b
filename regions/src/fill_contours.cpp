// Fill contours by cutting: a polygon with holes is split by a straight line
// through the middle of one of its holes, which opens that hole on both sides; the
// halves are cut again until no piece has a hole. Taking the hole in the middle of
// the order of holes halves the holes of each piece, so the cuts nest about
// log(holes) deep.
#include "kestrelle/regions/fill_contours.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace kestrelle::regions {
namespace {

// Each polygon of the set as a set of its own.
std::vector<CGeoPolygonSet> SplitPolygons(const CGeoPolygonSet& set) {
    std::vector<CGeoPolygonSet> polygons(static_cast<size_t>(set.GetPolygonCount()));
    for (const GeoRing& ring : set.GetRings()) {
        CGeoPolygonSet& polygon = polygons[static_cast<size_t>(ring.polygon)];
        if (ring.role == GeoRingRole::Outer) {
            polygon.AddPolygon(ring.curve);
        } else {
            polygon.AddHole(0, ring.curve);
        }
    }
    return polygons;
}

// The extent of a ring's vertices.
struct Extent {
    double left;
    double bottom;
    double right;
    double top;

    explicit Extent(const CGeoCurve& ring) {
        const CGeoBox box = ring.GetBoundBox();
        left = box.GetMinPoint().x, bottom = box.GetMinPoint().y;
        right = box.GetMaxPoint().x, top = box.GetMaxPoint().y;
    }
};

// A straight cut: the line x = at (or y = at) splits the plane into two boxes.
struct Cut {
    bool vertical = true;
    double at = 0.0;
};

// A cut line through the inside of a hole: the middle of its extent, which lies
// strictly inside that extent whenever the extent spans more than one ulp.
Cut CutThrough(const Extent& hole, bool preferVertical) {
    const double xMiddle = hole.left + (hole.right - hole.left) / 2.0;
    const double yMiddle = hole.bottom + (hole.top - hole.bottom) / 2.0;
    const bool xFits = xMiddle > hole.left && xMiddle < hole.right;
    const bool yFits = yMiddle > hole.bottom && yMiddle < hole.top;
    if (xFits && (preferVertical || !yFits)) return {true, xMiddle};
    if (yFits) return {false, yMiddle};
    throw std::runtime_error("regions: a hole too small to cut through");
}

// The cut through the hole in the middle of the holes ordered by their centres.
Cut ChooseCut(const CGeoPolygonSet& polygon) {
    std::vector<Extent> holes;
    for (const GeoRing& ring : polygon.GetRings()) {
        if (ring.role == GeoRingRole::Hole) holes.emplace_back(ring.curve);
    }
    if (holes.empty()) throw std::logic_error("regions: a cut asked for a polygon without holes");
    // Cut across the longer side of the holes' spread, so the halves get fewer holes.
    Extent all = holes.front();
    for (const Extent& hole : holes) {
        all.left = std::min(all.left, hole.left), all.right = std::max(all.right, hole.right);
        all.bottom = std::min(all.bottom, hole.bottom), all.top = std::max(all.top, hole.top);
    }
    const bool vertical = all.right - all.left >= all.top - all.bottom;
    const auto centre = [vertical](const Extent& e) {
        return vertical ? e.left + e.right : e.bottom + e.top;
    };
    const auto middle = holes.begin() + static_cast<std::ptrdiff_t>(holes.size() / 2);
    std::nth_element(holes.begin(), middle, holes.end(),
                     [&](const Extent& a, const Extent& b) { return centre(a) < centre(b); });
    return CutThrough(*middle, vertical);
}

CGeoPolygonSet BoxRegion(double left, double bottom, double right, double top) {
    CGeoCurve box;
    box.AddPoint(CGeoPoint(left, bottom));
    box.AddPoint(CGeoPoint(right, bottom));
    box.AddPoint(CGeoPoint(right, top));
    box.AddPoint(CGeoPoint(left, top));
    box.AddPoint(CGeoPoint(left, bottom));
    CGeoPolygonSet region;
    region.AddPolygon(box);
    return region;
}

// The two sides of the polygon on either side of the cut.
void CutPolygon(const CGeoPolygonSet& polygon, std::vector<CGeoPolygonSet>& pending) {
    const Cut cut = ChooseCut(polygon);
    const Extent bounds(polygon.GetRing(0).curve);
    const double margin = std::max(bounds.right - bounds.left, bounds.top - bounds.bottom);
    const double left = bounds.left - margin, right = bounds.right + margin;
    const double bottom = bounds.bottom - margin, top = bounds.top + margin;
    const CGeoPolygonSet sides[2] = {
        cut.vertical ? BoxRegion(left, bottom, cut.at, top)
                     : BoxRegion(left, bottom, right, cut.at),
        cut.vertical ? BoxRegion(cut.at, bottom, right, top) : BoxRegion(left, cut.at, right, top)};
    for (const CGeoPolygonSet& side : sides) {
        for (CGeoPolygonSet& piece : SplitPolygons(Intersection(polygon, side))) {
            pending.push_back(std::move(piece));
        }
    }
}

}  // namespace

CGeoPolygonSet FillContours(const CGeoPolygonSet& region, FillRule rule) {
    std::vector<CGeoPolygonSet> pending = SplitPolygons(Normalise(region, rule));
    CGeoPolygonSet pieces;
    while (!pending.empty()) {
        const CGeoPolygonSet polygon = std::move(pending.back());
        pending.pop_back();
        if (polygon.GetRingCount() == 1) {
            pieces.AddPolygon(polygon.GetRing(0).curve);
        } else {
            CutPolygon(polygon, pending);
        }
    }
    return pieces;
}

}  // namespace kestrelle::regions
