// Triangulation of regions: a polygon set of outers with their holes, or one simple
// closed ring, becomes triangles over the input vertices. A sweep splits the region
// into monotone pieces, each piece is triangulated in linear time, and an optional
// pass of edge flips makes the result constrained Delaunay.
#pragma once

#include <string>
#include <vector>

#include "kestrelle/geo_curve.h"
#include "kestrelle/geo_polygon.h"

namespace kestrelle::triangulation {

/// Triangles over a vertex array. Triangle t is vertices indices[3t], indices[3t+1],
/// indices[3t+2], counter-clockwise. Every vertex is an input vertex (duplicates
/// merged into one); a vertex no triangle uses (the tip of a zero-area spike) may
/// stay in the array.
struct TriangleMesh {
    std::vector<CGeoPoint> vertices;  ///< The input vertices the triangles use.
    std::vector<int> indices;         ///< Three vertex indices per triangle.

    /// The number of triangles: a third of the index count.
    int GetTriangleCount() const { return static_cast<int>(indices.size() / 3); }
    /// Empties both arrays.
    void Clear() {
        vertices.clear();
        indices.clear();
    }
};

/// What the triangles look like beyond covering the region.
enum class TriangulationQuality {
    /// Any valid triangulation: the fastest.
    Plain,
    /// Constrained Delaunay: no triangle's circumcircle strictly contains a vertex
    /// visible from its interior; the region's boundary edges are kept.
    ConstrainedDelaunay
};

/// Outcome of a triangulation.
enum class TriangulationStatus {
    /// The triangles cover the region.
    Ok,
    /// A coordinate is not finite, or too large (beyond 1e75) or too small (below 1e-140,
    /// zero aside) in size for the exact predicates.
    BadCoordinate,
    /// Two boundary edges cross or overlap along a stretch.
    CrossingEdges,
    /// The rings do not bound a region: an edge would be covered twice, or the
    /// sides of the boundary do not alternate between inside and outside.
    InvalidBoundary
};

/// Status with a readable message naming the place of the problem.
struct TriangulationResult {
    TriangulationStatus status = TriangulationStatus::Ok;  ///< What happened.
    std::string message;  ///< Where and why it failed; empty on success.

    /// True when the triangulation succeeded.
    bool IsOk() const { return status == TriangulationStatus::Ok; }
};

/// Triangulates a normalised region: outer rings with their holes, no two rings
/// crossing, rings touching each other at single points allowed (a shared vertex,
/// or a vertex inside another ring's edge, which is then split there). Rings
/// may repeat their first vertex at the end. Each ring is taken counter-clockwise
/// when it is an outer and clockwise when it is a hole, reversed if needed.
/// Duplicate vertices, collinear runs and spikes (edges run out and straight back)
/// are accepted; a spike's two edges cancel and need no triangle.
/// @param mesh Replaced by the result; left empty on failure.
/// @return Ok, or the first problem found; never throws except for allocation failure.
TriangulationResult TriangulateRegion(const CGeoPolygonSet& region, TriangleMesh& mesh,
                                      TriangulationQuality quality = TriangulationQuality::Plain);

/// Triangulates the inside of one closed ring of either orientation (for example a
/// fill contour whose holes are joined to it by bridge edges run both ways).
/// Otherwise as TriangulateRegion.
TriangulationResult TriangulateRing(const CGeoCurve& ring, TriangleMesh& mesh,
                                    TriangulationQuality quality = TriangulationQuality::Plain);

}  // namespace kestrelle::triangulation
