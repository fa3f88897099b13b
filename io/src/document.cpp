/*
 * Tallies, flattens and names geometries, and turns byte offsets into line and column. The walks
 * read every container of a Geometry without asking its kind, relying on the rule that containers
 * not fitting the kind stay empty, and recurse into members for collections. They add to what the
 * caller passes in, so one accumulator serves a whole tree.
 */
#include "kestrelle/io/document.h"

#include <algorithm>

namespace kestrelle::io {

// The GeoJSON reader compares type names with these strings and the writer emits them, so spelling
// and case are part of the file format.
const char* GeometryKindName(GeometryKind kind) {
    switch (kind) {
        case GeometryKind::Point:
            return "Point";
        case GeometryKind::MultiPoint:
            return "MultiPoint";
        case GeometryKind::LineString:
            return "LineString";
        case GeometryKind::MultiLineString:
            return "MultiLineString";
        case GeometryKind::Polygon:
            return "Polygon";
        case GeometryKind::MultiPolygon:
            return "MultiPolygon";
        case GeometryKind::GeometryCollection:
            return "GeometryCollection";
    }
    return "";
}

namespace {

// A polygon with one hole adds 1 to polygons, 2 to rings and 1 to holes.
void CountGeometry(const Geometry& geometry, DocumentCounts& counts) {
    counts.points += geometry.points.size();
    counts.vertices += geometry.points.size();
    counts.lines += geometry.lines.size();
    for (const CGeoCurve& line : geometry.lines) {
        counts.vertices += static_cast<std::size_t>(line.GetPointCount());
    }
    counts.polygons += static_cast<std::size_t>(geometry.polygons.GetPolygonCount());
    counts.rings += static_cast<std::size_t>(geometry.polygons.GetRingCount());
    counts.holes += static_cast<std::size_t>(geometry.polygons.GetHoleCount());
    counts.vertices += static_cast<std::size_t>(geometry.polygons.GetVertexCount());
    for (const Geometry& member : geometry.members) CountGeometry(member, counts);
}

}  // namespace

DocumentCounts CountDocument(const Document& document) {
    DocumentCounts counts;
    counts.features = document.features.size();
    // A feature with a null geometry is counted too; its geometry, left as constructed, adds
    // nothing.
    for (const Feature& feature : document.features) CountGeometry(feature.geometry, counts);
    return counts;
}

void CollectCurves(const Geometry& geometry, CCurveArray& curves) {
    for (const CGeoCurve& line : geometry.lines) curves.Add(line);
    for (const GeoRing& ring : geometry.polygons.GetRings()) curves.Add(ring.curve);
    for (const Geometry& member : geometry.members) CollectCurves(member, curves);
}

void CollectPoints(const Geometry& geometry, std::vector<CGeoPoint>& points) {
    points.insert(points.end(), geometry.points.begin(), geometry.points.end());
    for (const Geometry& member : geometry.members) CollectPoints(member, points);
}

TextLocation LocateOffset(const char* text, std::size_t size, std::size_t offset) {
    TextLocation where;
    const std::size_t end = std::min(offset, size);
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++where.line;
            where.column = 1;
        } else {
            ++where.column;
        }
    }
    return where;
}

}  // namespace kestrelle::io
