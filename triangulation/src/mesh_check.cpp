/*
 * Checks that a triangle mesh covers a region exactly, by comparing it with a boundary built
 * afresh from the region's rings. Mesh vertices are first mapped to boundary ids, then the
 * triangles, their edges and the total area are checked, and the first violation ends the check.
 * The order matters: the edge and area checks use the mesh indices without testing them, relying
 * on the triangle check having done so.
 */
#include "kestrelle/triangulation/mesh_check.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "boundary.h"
#include "exact_sum.h"
#include "kestrelle/regions/predicates.h"
#include "monotone_sweep.h"

namespace kestrelle::triangulation {
namespace {

using EdgeKey = std::pair<int, int>;

MeshCheckResult Violation(const std::string& message) { return {false, message}; }

std::string TriangleName(size_t triangle) { return "triangle " + std::to_string(triangle); }

// The boundary vertex of every mesh vertex, or a violation. ids holds one slot
// per mesh vertex.
MeshCheckResult MapVertices(const detail::Boundary& boundary, const TriangleMesh& mesh,
                            std::vector<int>& ids) {
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        // Mesh vertices at the same position get the same id, so the edge check compares positions
        // and does not mind a mesh that stores a point twice.
        ids[i] = detail::FindVertex(boundary, mesh.vertices[i]);
        if (ids[i] < 0)
            return Violation("mesh vertex " + std::to_string(i) + " " +
                             detail::Describe(mesh.vertices[i]) + " is not a region vertex");
    }
    return {};
}

// Proves that the indices form whole triangles, lie in range and turn counter-clockwise. An empty
// mesh passes here; if the region has any boundary edges, CheckEdges refuses it.
MeshCheckResult CheckTriangles(const TriangleMesh& mesh) {
    if (mesh.indices.size() % 3 != 0) return Violation("index count is not a multiple of 3");
    const int vertexCount = static_cast<int>(mesh.vertices.size());
    for (size_t t = 0; 3 * t < mesh.indices.size(); ++t) {
        for (size_t k = 0; k < 3; ++k) {
            const int index = mesh.indices[3 * t + k];
            if (index < 0 || index >= vertexCount)
                return Violation(TriangleName(t) + " has a bad vertex index");
        }
        // Reads the vertices without a range test, so it may be called only after the loop above
        // has passed all three indices.
        const auto corner = [&](size_t k) {
            return mesh.vertices[static_cast<size_t>(mesh.indices[3 * t + k])];
        };
        // Zero is refused too, which covers collinear corners and a triangle that names one vertex
        // twice.
        if (regions::Orient2D(corner(0), corner(1), corner(2)) <= 0)
            return Violation(TriangleName(t) + " is not counter-clockwise");
    }
    return {};
}

MeshCheckResult CheckEdges(const detail::Boundary& boundary, const TriangleMesh& mesh,
                           const std::vector<int>& ids) {
    std::vector<EdgeKey> used;
    used.reserve(mesh.indices.size());
    for (size_t e = 0; e < mesh.indices.size(); ++e) {
        // The third edge returns to the triangle's first corner: from index 5 the next is 3, while
        // from 4 it is 5.
        const size_t next = e % 3 == 2 ? e - 2 : e + 1;
        used.emplace_back(ids[static_cast<size_t>(mesh.indices[e])],
                          ids[static_cast<size_t>(mesh.indices[next])]);
    }
    std::sort(used.begin(), used.end());
    // Two counter-clockwise triangles that use an edge in the same direction lie on the same side
    // of it and so overlap.
    if (std::adjacent_find(used.begin(), used.end()) != used.end())
        return Violation("an edge is used twice in the same direction");
    std::vector<EdgeKey> outline;
    for (const detail::BoundaryEdge& edge : boundary.edges)
        outline.emplace_back(edge.from, edge.to);
    std::sort(outline.begin(), outline.end());
    const auto has = [](const std::vector<EdgeKey>& edges, const EdgeKey& edge) {
        return std::binary_search(edges.begin(), edges.end(), edge);
    };
    const auto describe = [&](const EdgeKey& edge) {
        return detail::Describe(boundary.points[static_cast<size_t>(edge.first)]) + " to " +
               detail::Describe(boundary.points[static_cast<size_t>(edge.second)]);
    };
    for (const EdgeKey& edge : used) {
        const bool paired = has(used, {edge.second, edge.first});
        // An edge passes in two cases: inside the region it is used both ways and is on the
        // outline in neither direction; on the boundary it is used once, in the outline's own
        // direction. If 2->7 and 7->2 are both used and 7->2 is on the outline, the last condition
        // already refuses 2->7.
        if (paired == has(outline, edge) || (paired && has(outline, {edge.second, edge.first})))
            return Violation("edge " + describe(edge) +
                             (paired ? " lies on the boundary but is used both ways"
                                     : " is used once but is no boundary edge"));
    }
    // The loop above sees only edges that the mesh uses, so a boundary edge that no triangle
    // touches has to be found from the outline's side.
    for (const EdgeKey& edge : outline)
        if (!has(used, edge)) return Violation("boundary edge " + describe(edge) + " is not used");
    return {};
}

// Above any count of terms times the double rounding unit squared.
constexpr double kResidueFactor = 1e-20;

MeshCheckResult CheckArea(const std::vector<detail::OrientedRing>& rings,
                          const TriangleMesh& mesh) {
    detail::CompensatedSum regionArea;
    for (const detail::OrientedRing& ring : rings) {
        // The same turning rule as in RingEdges. With twice the areas at 100 for an outer ring and
        // 20 for a hole, the sum is 80 whichever way either is stored.
        const bool storedCounterClockwise = detail::TwiceSignedArea(*ring.curve) > 0.0;
        detail::AddTwiceSignedArea(*ring.curve, storedCounterClockwise != ring.counterClockwise,
                                   regionArea);
    }
    detail::CompensatedSum meshArea;
    for (size_t t = 0; 3 * t < mesh.indices.size(); ++t) {
        for (size_t k = 0; k < 3; ++k) {
            const CGeoPoint& a = mesh.vertices[static_cast<size_t>(mesh.indices[3 * t + k])];
            const CGeoPoint& b =
                mesh.vertices[static_cast<size_t>(mesh.indices[3 * t + (k + 1) % 3])];
            // An edge between two triangles enters once each way, and its terms cancel. They still
            // add to the magnitude, and so to the residue allowed below.
            meshArea.AddProduct(a.x, b.y);
            meshArea.AddProduct(-a.y, b.x);
        }
    }
    const double expected = regionArea.Value(), actual = meshArea.Value();
    // Each sum keeps an error of the order of rounding squared times its terms'
    // magnitudes, which matters only when the area nearly cancels out.
    const double residue = kResidueFactor * (regionArea.Magnitude() + meshArea.Magnitude());
    // The tolerance is relative to the larger of the two values: for a doubled area of 200 it is
    // 2e-10 plus the residue. The values are halved only for the message.
    if (std::fabs(actual - expected) >
        1e-12 * std::max(std::fabs(expected), std::fabs(actual)) + residue)
        return Violation("triangle area " + std::to_string(actual / 2) +
                         " differs from region area " + std::to_string(expected / 2));
    return {};
}

MeshCheckResult Check(const std::vector<detail::OrientedRing>& rings, const TriangleMesh& mesh) {
    // Read as the triangulation reads it, edges split at vertices inside them.
    detail::Boundary boundary;
    // Needed only for the call below; the checks read the boundary and not the diagonals.
    std::vector<detail::Diagonal> diagonals;
    TriangulationResult read = detail::BuildBoundary(rings, boundary);
    if (read.IsOk()) read = detail::FindMonotoneDiagonals(boundary, diagonals);
    if (!read.IsOk()) return Violation("the region cannot be read: " + read.message);
    std::vector<int> ids(mesh.vertices.size());
    MeshCheckResult result = MapVertices(boundary, mesh, ids);
    if (result.ok) result = CheckTriangles(mesh);
    if (result.ok) result = CheckEdges(boundary, mesh, ids);
    if (result.ok) result = CheckArea(rings, mesh);
    return result;
}

}  // namespace

MeshCheckResult CheckMesh(const CGeoPolygonSet& region, const TriangleMesh& mesh) {
    return Check(detail::RingsOfRegion(region), mesh);
}

// A single ring is taken as an outer one whichever way it is stored, so the mesh triangles must be
// counter-clockwise in either case.
MeshCheckResult CheckMesh(const CGeoCurve& ring, const TriangleMesh& mesh) {
    return Check(detail::RingsOfPiece(ring), mesh);
}

}  // namespace kestrelle::triangulation
