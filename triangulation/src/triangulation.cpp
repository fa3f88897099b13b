/*
 * Turns a region or a single ring into a triangle mesh. Both entry points reduce their input to
 * oriented rings and share one pipeline: boundary, diagonals, pieces, then flips where needed. The
 * first step that fails ends it and its result is returned.
 */
#include "kestrelle/triangulation/triangulation.h"

#include <utility>

#include "boundary.h"
#include "mesh_flips.h"
#include "monotone_pieces.h"
#include "monotone_sweep.h"

namespace kestrelle::triangulation {
namespace {

TriangulationResult Triangulate(const std::vector<detail::OrientedRing>& rings, TriangleMesh& mesh,
                                TriangulationQuality quality) {
    // The mesh is filled only after the last step that can fail, so an error leaves it as cleared
    // here.
    mesh.Clear();
    detail::Boundary boundary;
    TriangulationResult result = detail::BuildBoundary(rings, boundary);
    if (!result.IsOk()) return result;
    std::vector<detail::Diagonal> diagonals;
    result = detail::FindMonotoneDiagonals(boundary, diagonals);
    if (!result.IsOk()) return result;
    std::vector<int> indices, flat;
    // A piece with k sides gives k - 2 triangles, and each diagonal is a side of two pieces. A
    // square with one diagonal reserves 3 * (4 + 2) = 18 and needs 6.
    indices.reserve(3 * (boundary.edges.size() + 2 * diagonals.size()));
    result = detail::TriangulatePieces(boundary, diagonals, indices, flat);
    if (!result.IsOk()) return result;
    // Flat triangles are removed at either quality, and before the Delaunay flips.
    if (!flat.empty() || quality == TriangulationQuality::ConstrainedDelaunay) {
        detail::FlipMesh flips(boundary.points, indices);
        result = flips.RemoveFlatTriangles(flat);
        if (!result.IsOk()) return result;
        if (quality == TriangulationQuality::ConstrainedDelaunay) flips.MakeDelaunay();
    }
    mesh.vertices = std::move(boundary.points);
    mesh.indices = std::move(indices);
    return result;
}

}  // namespace

TriangulationResult TriangulateRegion(const CGeoPolygonSet& region, TriangleMesh& mesh,
                                      TriangulationQuality quality) {
    return Triangulate(detail::RingsOfRegion(region), mesh, quality);
}

TriangulationResult TriangulateRing(const CGeoCurve& ring, TriangleMesh& mesh,
                                    TriangulationQuality quality) {
    return Triangulate(detail::RingsOfPiece(ring), mesh, quality);
}

}  // namespace kestrelle::triangulation
