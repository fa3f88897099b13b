/*
 * Changes a triangle mesh in place by swapping the diagonal shared by two neighbouring triangles.
 * The constructor pairs each edge with the one running the other way, and from then on Flip
 * rewrites the corner indices and these pairs together, so nothing else may change the indices
 * while the object is in use. Flat triangle removal and the Delaunay pass both work through a
 * stack of pending items and look at the current state of each when it is taken off, since earlier
 * flips may have changed it.
 */
#include "mesh_flips.h"

#include <algorithm>
#include <utility>

#include "boundary.h"
#include "kestrelle/regions/predicates.h"

namespace kestrelle::triangulation::detail {
namespace {

using regions::InCircle;
using regions::Orient2D;

// An edge has the same number as the corner it starts from. Edges 3, 4, 5 form triangle 1: after 5
// comes 3, and before 3 comes 5. The previous edge's corner is also the one opposite the given
// edge.
int NextInTriangle(int edge) { return edge % 3 == 2 ? edge - 2 : edge + 1; }
int PreviousInTriangle(int edge) { return edge % 3 == 0 ? edge + 2 : edge - 1; }

}  // namespace

// Points and indices are held by reference and must outlive the object. Each index must be a valid
// position in points, as it is used to address the groups directly.
FlipMesh::FlipMesh(const std::vector<CGeoPoint>& points, std::vector<int>& indices)
    : m_points(points), m_indices(indices), m_twins(indices.size(), -1) {
    // Edges grouped by their first vertex and sorted by their second, so that each
    // edge finds the one running the other way by a binary search.
    const size_t vertexCount = points.size();
    std::vector<int> offset(vertexCount + 1, 0);
    for (const int vertex : indices) ++offset[static_cast<size_t>(vertex) + 1];
    for (size_t v = 0; v < vertexCount; ++v) offset[v + 1] += offset[v];
    std::vector<std::pair<int, int>> edges(indices.size());  // (second vertex, edge)
    std::vector<int> fill(offset.begin(), offset.end() - 1);
    for (size_t e = 0; e < indices.size(); ++e) {
        const int edge = static_cast<int>(e);
        edges[static_cast<size_t>(fill[static_cast<size_t>(indices[e])]++)] = {
            Vertex(NextInTriangle(edge)), edge};
    }
    for (size_t v = 0; v < vertexCount; ++v)
        std::sort(edges.begin() + offset[v], edges.begin() + offset[v + 1]);
    for (size_t e = 0; e < indices.size(); ++e) {
        const int edge = static_cast<int>(e);
        const size_t to = static_cast<size_t>(Vertex(NextInTriangle(edge)));
        const auto first = edges.begin() + offset[to];
        const auto last = edges.begin() + offset[to + 1];
        // Edge numbers start at 0, so a pair with -1 sorts before all entries for the same vertex.
        // For triangles (0, 1, 2) and (2, 1, 3), edge 1 runs 1->2 and finds edge 3, which runs
        // 2->1.
        const auto found = std::lower_bound(first, last, std::make_pair(indices[e], -1));
        if (found != last && found->first == indices[e]) m_twins[e] = found->second;
    }
}

const CGeoPoint& FlipMesh::Corner(int edge) const {
    return m_points[static_cast<size_t>(Vertex(edge))];
}

bool FlipMesh::IsFlat(int triangle) const {
    return Orient2D(Corner(3 * triangle), Corner(3 * triangle + 1), Corner(3 * triangle + 2)) == 0;
}

// Sets both directions at once so that the pairing stays mutual. A twin of -1 marks a boundary
// edge and has no other side to set.
void FlipMesh::Link(int edge, int twin) {
    m_twins[static_cast<size_t>(edge)] = twin;
    if (twin >= 0) m_twins[static_cast<size_t>(twin)] = edge;
}

// The edge must have a twin; callers check this first.
void FlipMesh::Flip(int edge) {
    // Triangle (a, b, c) with edge a->b, neighbour (b, a, d) with edge b->a.
    const int twin = m_twins[static_cast<size_t>(edge)];
    const int t = edge - edge % 3, s = twin - twin % 3;
    const int a = Vertex(edge), b = Vertex(NextInTriangle(edge));
    const int c = Vertex(PreviousInTriangle(edge)), d = Vertex(PreviousInTriangle(twin));
    // The four outer neighbours have to be read before the first Link, which overwrites the slots
    // they are read from.
    const int outerBC = m_twins[static_cast<size_t>(NextInTriangle(edge))];
    const int outerCA = m_twins[static_cast<size_t>(PreviousInTriangle(edge))];
    const int outerAD = m_twins[static_cast<size_t>(NextInTriangle(twin))];
    const int outerDB = m_twins[static_cast<size_t>(PreviousInTriangle(twin))];
    // The new pair: (a, d, c) and (d, b, c).
    const auto set = [this](int triangle, int x, int y, int z) {
        m_indices[static_cast<size_t>(triangle)] = x;
        m_indices[static_cast<size_t>(triangle) + 1] = y;
        m_indices[static_cast<size_t>(triangle) + 2] = z;
    };
    set(t, a, d, c);
    set(s, d, b, c);
    // Slots t to t + 2 now hold a->d, d->c, c->a and slots s to s + 2 hold d->b, b->c, c->d. The
    // new diagonal is therefore t + 1 with s + 2, whatever number the old one had.
    Link(t, outerAD);
    Link(t + 1, s + 2);
    Link(t + 2, outerCA);
    Link(s, outerDB);
    Link(s + 1, outerBC);
}

TriangulationResult FlipMesh::RemoveFlatTriangles(const std::vector<int>& flat) {
    // A flat triangle's long edge is flipped when the triangle beyond it is not flat
    // too; otherwise that one goes first. The bound on the work stops any cycle.
    std::vector<int> pending(flat.rbegin(), flat.rend());
    // Each round of the loop costs one unit, including those that only discard or postpone a
    // triangle. Three flat triangles allow 88 rounds.
    size_t budget = 8 * flat.size() + 64;
    while (!pending.empty()) {
        if (budget-- == 0)
            return {TriangulationStatus::InvalidBoundary,
                    "zero-area triangles along collinear vertices could not be removed"};
        const int triangle = pending.back();
        if (!IsFlat(triangle)) {
            pending.pop_back();
            continue;
        }
        // The middle one of three collinear vertices has the middle sweep position.
        int longEdge = 3 * triangle;
        for (int k = 0; k < 3; ++k) {
            const int opposite = Vertex(3 * triangle + (k + 2) % 3);
            const int u = Vertex(3 * triangle + k), w = Vertex(3 * triangle + (k + 1) % 3);
            // Relies on ids following the sweep order. With ends 2 and 9 and opposite corner 5
            // both comparisons agree, so this is the long edge; with ends 2 and 5 and opposite
            // corner 9 they differ.
            if ((u < opposite) == (opposite < w)) longEdge = 3 * triangle + k;
        }
        const int twin = m_twins[static_cast<size_t>(longEdge)];
        if (twin < 0)
            return {TriangulationStatus::CrossingEdges,
                    "a vertex lies inside a boundary edge at " +
                        Describe(Corner(PreviousInTriangle(longEdge)))};
        const int beyond = twin / 3;
        if (IsFlat(beyond)) {
            // The current triangle stays on the stack below this one and is examined again
            // afterwards.
            pending.push_back(beyond);
            continue;
        }
        // With c strictly between a and b and d off their line, neither new triangle is flat, so
        // the entry is finished.
        Flip(longEdge);
        pending.pop_back();
    }
    return {};
}

void FlipMesh::MakeDelaunay() {
    std::vector<int> pending;
    // Taking only edges with a higher twin lists each shared edge once and skips the boundary's
    // -1.
    for (size_t e = 0; e < m_twins.size(); ++e)
        if (m_twins[e] > static_cast<int>(e)) pending.push_back(static_cast<int>(e));
    while (!pending.empty()) {
        const int edge = pending.back();
        pending.pop_back();
        const int twin = m_twins[static_cast<size_t>(edge)];
        if (twin < 0) continue;
        // Four corners on one circle give 0 and are left alone; flipping them as well would swap a
        // square's diagonal back and forth without end.
        if (InCircle(Corner(edge), Corner(NextInTriangle(edge)), Corner(PreviousInTriangle(edge)),
                     Corner(PreviousInTriangle(twin))) <= 0)
            continue;
        Flip(edge);
        const int t = edge - edge % 3, s = twin - twin % 3;
        // The four outer sides of the quadrilateral have a new opposite corner and must be tested
        // again. Those on the boundary are skipped when taken off the stack.
        pending.insert(pending.end(), {t, t + 2, s, s + 1});
    }
}

}  // namespace kestrelle::triangulation::detail
