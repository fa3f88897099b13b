#include "monotone_pieces.h"

#include <algorithm>

#include "kestrelle/regions/predicates.h"

namespace kestrelle::triangulation::detail {
namespace {

using regions::CompareAngles;
using regions::Orient2D;

// One end of an edge as seen from a vertex: the half-edge from the vertex to
// target, which bounds a piece on its left when it runs along the inside.
struct Spoke {
    int target = 0;
    int edge = 0;
    bool inside = false;
};

// Every vertex's spokes in counter-clockwise order, and each spoke's reverse.
class SpokeTable {
  public:
    SpokeTable(const Boundary& boundary, const std::vector<Diagonal>& diagonals)
        : m_points(boundary.points) {
        const size_t vertexCount = m_points.size();
        const size_t edgeCount = boundary.edges.size() + diagonals.size();
        m_offset.assign(vertexCount + 1, 0);
        const auto count = [this](int vertex) { ++m_offset[static_cast<size_t>(vertex) + 1]; };
        for (const BoundaryEdge& edge : boundary.edges) count(edge.from), count(edge.to);
        for (const Diagonal& diagonal : diagonals) count(diagonal.a), count(diagonal.b);
        for (size_t v = 0; v < vertexCount; ++v) m_offset[v + 1] += m_offset[v];

        m_spokes.resize(2 * edgeCount);
        std::vector<int> fill(m_offset.begin(), m_offset.end() - 1);
        int edgeId = 0;
        const auto add = [&](int from, int to, bool forwardInside, bool backwardInside) {
            m_spokes[static_cast<size_t>(fill[static_cast<size_t>(from)]++)] = {to, edgeId,
                                                                                forwardInside};
            m_spokes[static_cast<size_t>(fill[static_cast<size_t>(to)]++)] = {from, edgeId,
                                                                              backwardInside};
            ++edgeId;
        };
        for (const BoundaryEdge& edge : boundary.edges) add(edge.from, edge.to, true, false);
        for (const Diagonal& diagonal : diagonals) add(diagonal.a, diagonal.b, true, true);

        m_ends.assign(2 * edgeCount, -1);
        for (size_t v = 0; v < vertexCount; ++v) {
            const CGeoPoint& center = m_points[v];
            const auto first = m_spokes.begin() + m_offset[v];
            const auto last = m_spokes.begin() + m_offset[v + 1];
            // Two spokes are in cyclic order either way round.
            if (last - first > 2)
                std::sort(first, last, [this, &center](const Spoke& a, const Spoke& b) {
                    return CompareAngles(center, Point(a.target), Point(b.target)) < 0;
                });
            for (int s = m_offset[v]; s < m_offset[v + 1]; ++s) {
                const size_t end = 2 * static_cast<size_t>(m_spokes[static_cast<size_t>(s)].edge);
                m_ends[m_ends[end] < 0 ? end : end + 1] = s;
            }
        }
    }

    int SpokeCount() const { return static_cast<int>(m_spokes.size()); }
    const Spoke& At(int spoke) const { return m_spokes[static_cast<size_t>(spoke)]; }

    // The spoke that follows this one round the piece on its left: at the target,
    // the first spoke clockwise from the way back.
    int NextAroundPiece(int spoke) const {
        const Spoke& here = At(spoke);
        const size_t end = 2 * static_cast<size_t>(here.edge);
        const int back = m_ends[end] == spoke ? m_ends[end + 1] : m_ends[end];
        const size_t target = static_cast<size_t>(here.target);
        return back == m_offset[target] ? m_offset[target + 1] - 1 : back - 1;
    }

    const CGeoPoint& Point(int vertex) const { return m_points[static_cast<size_t>(vertex)]; }

    // The vertex a spoke leaves from.
    int Origin(int spoke) const {
        return static_cast<int>(std::upper_bound(m_offset.begin(), m_offset.end(), spoke) -
                                m_offset.begin()) -
               1;
    }

  private:
    const std::vector<CGeoPoint>& m_points;
    std::vector<int> m_offset;
    std::vector<Spoke> m_spokes;
    // The two spokes of every edge.
    std::vector<int> m_ends;
};

enum class Chain { Left, Right };

struct ChainVertex {
    int vertex = 0;
    Chain chain = Chain::Left;
};

// Triangulates monotone pieces one after the other, reusing its buffers.
class PieceTriangulator {
  public:
    PieceTriangulator(const std::vector<CGeoPoint>& points, std::vector<int>& indices,
                      std::vector<int>& flat)
        : m_points(points), m_indices(indices), m_flat(flat) {}

    // The piece's vertices counter-clockwise: down the left chain from the top,
    // then up the right chain. False when the piece is not monotone.
    bool Triangulate(const std::vector<int>& cycle) {
        if (cycle.size() < 3) return false;
        if (!SortByChains(cycle)) return false;
        m_stack.assign(m_sorted.begin(), m_sorted.begin() + 2);
        for (size_t j = 2; j + 1 < m_sorted.size(); ++j) {
            const ChainVertex current = m_sorted[j];
            if (current.chain != m_stack.back().chain) {
                FanToStack(current);
                m_stack.assign({m_sorted[j - 1], current});
            } else {
                ChainVertex last = m_stack.back();
                m_stack.pop_back();
                while (!m_stack.empty() && CutsOffEar(current, last, m_stack.back())) {
                    Emit(current, last, m_stack.back());
                    last = m_stack.back();
                    m_stack.pop_back();
                }
                m_stack.push_back(last);
                m_stack.push_back(current);
            }
        }
        FanToStack(m_sorted.back());
        return true;
    }

  private:
    bool SortByChains(const std::vector<int>& cycle) {
        const size_t size = cycle.size();
        const size_t top =
            static_cast<size_t>(std::min_element(cycle.begin(), cycle.end()) - cycle.begin());
        size_t leftEnd = top;  // index of the bottom along the left chain
        while (cycle[(leftEnd + 1) % size] > cycle[leftEnd]) leftEnd = (leftEnd + 1) % size;
        for (size_t i = leftEnd; (i + 1) % size != top; i = (i + 1) % size)
            if (cycle[(i + 1) % size] > cycle[i]) return false;
        // Merge the left chain (ascending from top) and the right chain (descending
        // from the bottom back to the top, read backwards).
        m_sorted.clear();
        size_t l = top, r = (top + size - 1) % size;
        m_sorted.push_back({cycle[top], Chain::Left});
        l = (l + 1) % size;
        while (m_sorted.size() < size) {
            const bool leftDone = l == (leftEnd + 1) % size;
            const bool takeLeft = !leftDone && (r == leftEnd || cycle[l] < cycle[r]);
            if (takeLeft) {
                m_sorted.push_back({cycle[l], Chain::Left});
                l = (l + 1) % size;
            } else {
                m_sorted.push_back({cycle[r], Chain::Right});
                r = (r + size - 1) % size;
            }
        }
        return true;
    }

    // The stack's last vertex is convex towards current: the triangle is an ear.
    bool CutsOffEar(const ChainVertex& current, const ChainVertex& last,
                    const ChainVertex& below) const {
        const int turn =
            current.chain == Chain::Left
                ? Orient2D(Point(below.vertex), Point(last.vertex), Point(current.vertex))
                : Orient2D(Point(current.vertex), Point(last.vertex), Point(below.vertex));
        return turn > 0;
    }

    // Triangles from vertex to every stack edge, which lie on the other chain.
    void FanToStack(const ChainVertex& vertex) {
        for (size_t i = 0; i + 1 < m_stack.size(); ++i) Emit(vertex, m_stack[i + 1], m_stack[i]);
    }

    // Emits current with two consecutive stack vertices, lower first, in the order
    // that is counter-clockwise for the chain the lower one lies on.
    void Emit(const ChainVertex& current, const ChainVertex& lower, const ChainVertex& upper) {
        const bool leftSide = lower.chain == Chain::Left;
        const int a = upper.vertex;
        const int b = leftSide ? lower.vertex : current.vertex;
        const int c = leftSide ? current.vertex : lower.vertex;
        if (Orient2D(Point(a), Point(b), Point(c)) == 0)
            m_flat.push_back(static_cast<int>(m_indices.size() / 3));
        m_indices.insert(m_indices.end(), {a, b, c});
    }

    const CGeoPoint& Point(int vertex) const { return m_points[static_cast<size_t>(vertex)]; }

    const std::vector<CGeoPoint>& m_points;
    std::vector<int>& m_indices;
    std::vector<int>& m_flat;
    std::vector<ChainVertex> m_sorted, m_stack;
};

}  // namespace

TriangulationResult TriangulatePieces(const Boundary& boundary,
                                      const std::vector<Diagonal>& diagonals,
                                      std::vector<int>& indices, std::vector<int>& flat) {
    const SpokeTable spokes(boundary, diagonals);
    PieceTriangulator triangulator(boundary.points, indices, flat);
    std::vector<bool> traced(static_cast<size_t>(spokes.SpokeCount()), false);
    std::vector<int> cycle;
    for (int start = 0; start < spokes.SpokeCount(); ++start) {
        if (traced[static_cast<size_t>(start)] || !spokes.At(start).inside) continue;
        cycle.clear();
        int spoke = start;
        int origin = spokes.Origin(start);
        do {
            if (!spokes.At(spoke).inside || traced[static_cast<size_t>(spoke)] ||
                cycle.size() > static_cast<size_t>(spokes.SpokeCount()))
                return {TriangulationStatus::InvalidBoundary,
                        "the boundary does not close round a piece at " +
                            Describe(spokes.Point(origin))};
            traced[static_cast<size_t>(spoke)] = true;
            cycle.push_back(origin);
            origin = spokes.At(spoke).target;
            spoke = spokes.NextAroundPiece(spoke);
        } while (spoke != start);
        if (!triangulator.Triangulate(cycle))
            return {TriangulationStatus::InvalidBoundary,
                    "a piece between the diagonals is not monotone near " +
                        Describe(spokes.Point(cycle.front()))};
    }
    return {};
}

}  // namespace kestrelle::triangulation::detail
