// The exact check that triangles cover a region: the invariant of the tests and of
// the fuzz target.
#pragma once

#include <string>

#include "kestrelle/geo_curve.h"
#include "kestrelle/geo_polygon.h"
#include "kestrelle/triangulation/triangulation.h"

namespace kestrelle::triangulation {

/// Result of a mesh check: ok, or the first violation found.
struct MeshCheckResult {
    bool ok = true;       ///< The mesh covers the region exactly.
    std::string message;  ///< The first violation found; empty when ok.
};

/// Checks that mesh covers the region exactly, region read as TriangulateRegion
/// reads it (rings oriented by role, zero-length edges dropped, an edge run both
/// ways cancelled, an edge with a vertex inside it split there):
/// - every index is valid and every vertex is a vertex of the region;
/// - every triangle is counter-clockwise by the exact orientation predicate;
/// - every edge between two triangles is used exactly twice, in opposite directions;
/// - every boundary edge of the region is used exactly once, inside on its left;
/// - the triangles' areas, summed with compensation from exact products, equal the
///   region's area within 1e-12 relative.
MeshCheckResult CheckMesh(const CGeoPolygonSet& region, const TriangleMesh& mesh);

/// The same check for the inside of one closed ring of either orientation.
MeshCheckResult CheckMesh(const CGeoCurve& ring, const TriangleMesh& mesh);

}  // namespace kestrelle::triangulation
