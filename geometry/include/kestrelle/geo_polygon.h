/// @file
/// Polygons: closed curves with their roles. The plain type that data files are
/// read into and written from, and that the region layer takes and gives.
#pragma once

#include <vector>

#include "kestrelle/geo_curve.h"

/// Whether a ring bounds its polygon from outside or cuts a hole into it.
enum class GeoRingRole {
    Outer,  ///< The outer boundary of its polygon.
    Hole    ///< A hole of its polygon.
};

/// One closed curve of a polygon set: it repeats its first vertex at its end.
struct GeoRing {
    CGeoCurve curve;                        ///< The ring's vertices.
    GeoRingRole role = GeoRingRole::Outer;  ///< Outer boundary or hole.
    /// Index of the polygon the ring belongs to, 0 .. GetPolygonCount() - 1.
    int polygon = 0;
};

/// A list of polygons, each an outer ring followed by its holes. Rings are kept in
/// the order they were added; every ring names its polygon, so a polygon's rings
/// can also be found after rings were appended out of order. The set checks
/// nothing of the geometry: orientation, closure, nesting and finite coordinates are
/// the caller's. A value; concurrent const use of one set is safe.
class CGeoPolygonSet {
  public:
    /// Starts a new polygon with a copy of the given outer ring and returns its index.
    int AddPolygon(const CGeoCurve& outer);
    /// Adds a copy of a hole to an existing polygon; false (nothing added) for a bad
    /// index.
    bool AddHole(int polygon, const CGeoCurve& hole);

    /// The number of polygons started.
    int GetPolygonCount() const { return m_polygonCount; }
    /// The number of rings, outer rings and holes.
    int GetRingCount() const { return static_cast<int>(m_rings.size()); }
    /// Ring i; 0 <= i < GetRingCount() is the caller's duty.
    const GeoRing& GetRing(int i) const { return m_rings[static_cast<size_t>(i)]; }
    /// Every ring in the order added.
    const std::vector<GeoRing>& GetRings() const { return m_rings; }
    /// Indices of the rings of one polygon, outer first, in the order added; empty for
    /// a bad index.
    std::vector<int> GetRingsOfPolygon(int polygon) const;
    /// The number of holes over all polygons.
    int GetHoleCount() const;
    /// The number of stored vertices over all rings (closing vertices included).
    int GetVertexCount() const;
    /// True when the set holds no ring.
    bool IsEmpty() const { return m_rings.empty(); }
    /// Removes every ring and polygon.
    void Clear();

  private:
    std::vector<GeoRing> m_rings;
    int m_polygonCount = 0;
};
