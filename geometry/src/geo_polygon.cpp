/*
 * Keeps the rings of all polygons in one list, each with its role and its polygon's number, so the
 * queries filter or sum over that list.
 */
#include "kestrelle/geo_polygon.h"

int CGeoPolygonSet::AddPolygon(const CGeoCurve& outer) {
    m_rings.push_back(GeoRing{outer, GeoRingRole::Outer, m_polygonCount});
    // The number returned is the one just stored in the ring: 0 for the first polygon, then 1.
    return m_polygonCount++;
}

bool CGeoPolygonSet::AddHole(int polygon, const CGeoCurve& hole) {
    if (polygon < 0 || polygon >= m_polygonCount) return false;
    m_rings.push_back(GeoRing{hole, GeoRingRole::Hole, polygon});
    return true;
}

std::vector<int> CGeoPolygonSet::GetRingsOfPolygon(int polygon) const {
    std::vector<int> rings;
    for (int i = 0; i < GetRingCount(); ++i) {
        if (GetRing(i).polygon == polygon) rings.push_back(i);
    }
    return rings;
}

int CGeoPolygonSet::GetHoleCount() const {
    int holes = 0;
    for (const GeoRing& ring : m_rings) holes += ring.role == GeoRingRole::Hole ? 1 : 0;
    return holes;
}

int CGeoPolygonSet::GetVertexCount() const {
    int vertices = 0;
    for (const GeoRing& ring : m_rings) vertices += ring.curve.GetPointCount();
    return vertices;
}

// Numbering restarts at 0, so polygon numbers handed out earlier no longer hold.
void CGeoPolygonSet::Clear() {
    m_rings.clear();
    m_polygonCount = 0;
}
