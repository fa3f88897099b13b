/*
 * Builds GEOS geometries from polygon sets and asks GEOS for areas, verdicts and set operations on
 * them. One context handle, made by the constructor and released by the destructor, serves the
 * GEOS calls here and is copied into the deleter of each returned geometry, so a Geos object must
 * outlive the geometries it hands out. Raw results pass through Wrap before callers see them.
 * FromPolygonSet takes rings in their given roles, while EvenOddRegion ignores roles and works
 * from the ring edges alone.
 */
#include "geos_support.h"

#include <stdexcept>
#include <vector>

namespace regions_test {

Geos::Geos() : m_context(GEOS_init_r()) {}
Geos::~Geos() { GEOS_finish_r(m_context); }

// GEOS reports a failed construction or operation by a null pointer; throwing here ends the test
// at once instead of passing null into the next call.
Geos::Geometry Geos::Wrap(GEOSGeometry* geometry) const {
    if (geometry == nullptr) throw std::runtime_error("GEOS failed");
    return Geometry(geometry, Deleter{m_context});
}

// The curve's vertices, closed if it is not.
GEOSGeometry* Geos::LinearRing(const CGeoCurve& curve) const {
    std::vector<CGeoPoint> points;
    for (int i = 0; i < curve.GetPointCount(); ++i) points.push_back(curve.GetPoint(i));
    // GEOS refuses a ring that is open or has one to three points. A two-point curve A, B is
    // closed to A, B, A and then padded to A, B, A, A; an empty curve stays an empty ring.
    if (!points.empty() &&
        (points.front().x != points.back().x || points.front().y != points.back().y)) {
        points.push_back(points.front());
    }
    while (!points.empty() && points.size() < 4) points.push_back(points.front());
    GEOSCoordSequence* sequence =
        GEOSCoordSeq_create_r(m_context, static_cast<unsigned>(points.size()), 2);
    for (size_t i = 0; i < points.size(); ++i) {
        GEOSCoordSeq_setXY_r(m_context, sequence, static_cast<unsigned>(i), points[i].x,
                             points[i].y);
    }
    // The ring takes ownership of the sequence, so it is not destroyed here. The returned ring is
    // unowned until a caller puts it into a polygon or collection.
    return GEOSGeom_createLinearRing_r(m_context, sequence);
}

Geos::Geometry Geos::FromPolygonSet(const CGeoPolygonSet& set) const {
    std::vector<GEOSGeometry*> polygons;
    for (int p = 0; p < set.GetPolygonCount(); ++p) {
        const std::vector<int> rings = set.GetRingsOfPolygon(p);
        if (rings.empty()) continue;
        std::vector<GEOSGeometry*> holes;
        for (size_t k = 1; k < rings.size(); ++k) {
            holes.push_back(LinearRing(set.GetRing(rings[k]).curve));
        }
        // The polygon takes over the outer ring and the hole geometries, but not the array that
        // lists them, which stays with the vector.
        polygons.push_back(
            GEOSGeom_createPolygon_r(m_context, LinearRing(set.GetRing(rings[0]).curve),
                                     holes.data(), static_cast<unsigned>(holes.size())));
    }
    return Wrap(GEOSGeom_createCollection_r(m_context, GEOS_MULTIPOLYGON, polygons.data(),
                                            static_cast<unsigned>(polygons.size())));
}

namespace {

// Even-odd test of a point against the rings, by counting edge crossings of a ray.
bool EnclosedOddly(const CGeoPolygonSet& set, double x, double y) {
    // An edge counts if exactly one end lies strictly above y. A vertex level with the ray is thus
    // not counted twice, and horizontal edges drop out before the division by b.y - a.y. For the
    // point (1, 1) and the edge (2, 0) to (2, 2), the crossing is at x = 2, so the parity flips.
    bool odd = false;
    for (const GeoRing& ring : set.GetRings()) {
        const CGeoCurve& curve = ring.curve;
        const int count = curve.GetPointCount();
        for (int i = 0; i < count; ++i) {
            const CGeoPoint a = curve.GetPoint(i);
            const CGeoPoint b = curve.GetPoint(i + 1 < count ? i + 1 : 0);
            if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y)) {
                odd = !odd;
            }
        }
    }
    return odd;
}

}  // namespace

// The faces of the noded rings, kept where a point inside is enclosed oddly.
Geos::Geometry Geos::EvenOddRegion(const CGeoPolygonSet& set) const {
    std::vector<GEOSGeometry*> lines;
    for (const GeoRing& ring : set.GetRings()) {
        if (ring.curve.GetPointCount() < 2) continue;
        lines.push_back(LinearRing(ring.curve));
    }
    const Geometry linework = Wrap(GEOSGeom_createCollection_r(
        m_context, GEOS_GEOMETRYCOLLECTION, lines.data(), static_cast<unsigned>(lines.size())));
    // Polygonizing needs lines that meet only at their ends. The unary union splits the rings at
    // their crossings and merges stretches that run over each other.
    const Geometry noded = Wrap(GEOSUnaryUnion_r(m_context, linework.get()));
    const GEOSGeometry* nodedPointer = noded.get();
    const Geometry faces = Wrap(GEOSPolygonize_r(m_context, &nodedPointer, 1));
    std::vector<GEOSGeometry*> kept;
    for (int i = 0; i < GEOSGetNumGeometries_r(m_context, faces.get()); ++i) {
        const GEOSGeometry* face = GEOSGetGeometryN_r(m_context, faces.get(), i);
        // No ring edge runs through the interior of a face, up to rounding, so one sample settles
        // the parity of the whole face. A centroid would not do, as it can fall outside a concave
        // face.
        const Geometry inside = Wrap(GEOSPointOnSurface_r(m_context, face));
        double x = 0.0, y = 0.0;
        GEOSGeomGetX_r(m_context, inside.get(), &x);
        GEOSGeomGetY_r(m_context, inside.get(), &y);
        // The face still belongs to the faces collection, so a clone is kept, which the new
        // collection can own.
        if (EnclosedOddly(set, x, y)) kept.push_back(GEOSGeom_clone_r(m_context, face));
    }
    const Geometry collection = Wrap(GEOSGeom_createCollection_r(
        m_context, GEOS_GEOMETRYCOLLECTION, kept.data(), static_cast<unsigned>(kept.size())));
    // Two kept faces can share an edge where two rings run over it, since crossing both leaves the
    // parity unchanged. The union dissolves such edges.
    return Wrap(GEOSUnaryUnion_r(m_context, collection.get()));
}

Geos::Geometry Geos::UnionOfPolygons(const CGeoPolygonSet& set) const {
    const Geometry multi = FromPolygonSet(set);
    // A multipolygon whose members share an edge is not valid, so the members are cloned into a
    // plain collection, which has no such rule, before the union.
    std::vector<GEOSGeometry*> polygons;
    for (int i = 0; i < GEOSGetNumGeometries_r(m_context, multi.get()); ++i) {
        polygons.push_back(
            GEOSGeom_clone_r(m_context, GEOSGetGeometryN_r(m_context, multi.get(), i)));
    }
    const Geometry all =
        Wrap(GEOSGeom_createCollection_r(m_context, GEOS_GEOMETRYCOLLECTION, polygons.data(),
                                         static_cast<unsigned>(polygons.size())));
    return Wrap(GEOSUnaryUnion_r(m_context, all.get()));
}

Geos::Geometry Geos::Union(const GEOSGeometry* a, const GEOSGeometry* b) const {
    return Wrap(GEOSUnion_r(m_context, a, b));
}
Geos::Geometry Geos::Intersection(const GEOSGeometry* a, const GEOSGeometry* b) const {
    return Wrap(GEOSIntersection_r(m_context, a, b));
}
Geos::Geometry Geos::Difference(const GEOSGeometry* a, const GEOSGeometry* b) const {
    return Wrap(GEOSDifference_r(m_context, a, b));
}
Geos::Geometry Geos::SymmetricDifference(const GEOSGeometry* a, const GEOSGeometry* b) const {
    return Wrap(GEOSSymDifference_r(m_context, a, b));
}

bool Geos::Intersects(const GEOSGeometry* a, const GEOSGeometry* b) const {
    return GEOSIntersects_r(m_context, a, b) == 1;
}

double Geos::Area(const GEOSGeometry* geometry) const {
    double area = 0.0;
    GEOSArea_r(m_context, geometry, &area);
    return area;
}

std::string Geos::InvalidReason(const GEOSGeometry* geometry) const {
    if (GEOSisValid_r(m_context, geometry) == 1) return "";
    char* reason = GEOSisValidReason_r(m_context, geometry);
    // The fallback text keeps the result non-empty for an invalid geometry, as callers read an
    // empty string as valid. The text is copied before GEOS's buffer is freed.
    std::string text = reason != nullptr ? reason : "invalid";
    GEOSFree_r(m_context, reason);
    return text;
}

bool Geos::IsSimpleRing(const CGeoCurve& ring) const {
    // A polygon of one ring without holes is valid only if that ring neither crosses nor touches
    // itself, so a figure of eight fails here.
    const Geometry polygon =
        Wrap(GEOSGeom_createPolygon_r(m_context, LinearRing(ring), nullptr, 0));
    return GEOSisValid_r(m_context, polygon.get()) == 1;
}

std::string Geos::ToWkt(const GEOSGeometry* geometry) const {
    GEOSWKTWriter* writer = GEOSWKTWriter_create_r(m_context);
    char* text = GEOSWKTWriter_write_r(m_context, writer, geometry);
    std::string wkt = text;
    GEOSFree_r(m_context, text);
    GEOSWKTWriter_destroy_r(m_context, writer);
    return wkt;
}

}  // namespace regions_test
