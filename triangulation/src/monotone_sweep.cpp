// The sweep follows the helper rule of monotone decomposition (de Berg et al.,
// chapter 3), generalised to vertices where several rings meet: at a vertex all
// edges ending there leave the status and all edges starting there enter it, and
// every interval of the status between two edges is inside or outside as a whole.
#include "monotone_sweep.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <utility>

#include "kestrelle/regions/predicates.h"

namespace kestrelle::triangulation::detail {
namespace {

using regions::Orient2D;

constexpr int kNone = -1;

// An edge by its end points in sweep order. A downward edge (boundary direction
// from its upper to its lower end) has the inside on its right: it is the left
// side of an inside interval.
// The end points' coordinates are kept here too: the status compares edges far more
// often than anything else, and then touches no other memory.
struct SweepEdge {
    CGeoPoint upperPoint;
    CGeoPoint lowerPoint;
    int upper = 0;
    int lower = 0;
    bool downward = false;
};

// A vertex found inside an edge (by its index in the boundary's edges).
struct TouchingVertex {
    int edge = 0;
    int vertex = 0;
};

// Finding the place of a vertex among the status edges.
struct VertexProbe {
    int vertex = 0;
};

// Replaces every edge with vertices inside it by the chain through them; ids
// along one line follow its direction.
void SplitAtTouches(Boundary& boundary, std::vector<TouchingVertex>& touches) {
    std::sort(touches.begin(), touches.end(), [](const TouchingVertex& a, const TouchingVertex& b) {
        return a.edge != b.edge ? a.edge < b.edge : a.vertex < b.vertex;
    });
    std::vector<BoundaryEdge> edges;
    size_t next = 0;
    for (size_t e = 0; e < boundary.edges.size(); ++e) {
        const BoundaryEdge edge = boundary.edges[e];
        std::vector<int> chain{edge.from};
        for (; next < touches.size() && touches[next].edge == static_cast<int>(e); ++next)
            if (touches[next].vertex != chain.back()) chain.push_back(touches[next].vertex);
        if (edge.from > edge.to) std::reverse(chain.begin() + 1, chain.end());
        chain.push_back(edge.to);
        for (size_t i = 0; i + 1 < chain.size(); ++i) edges.push_back({chain[i], chain[i + 1]});
    }
    boundary.edges = std::move(edges);
}

class Sweep {
  public:
    // With touches given, a vertex inside another edge is noted there instead of
    // failing; the diagonals are then of no use.
    Sweep(const Boundary& boundary, std::vector<Diagonal>& diagonals,
          std::vector<TouchingVertex>* touches)
        : m_points(boundary.points),
          m_diagonals(diagonals),
          m_touches(touches),
          m_status(StatusOrder{this}) {
        const size_t vertexCount = m_points.size();
        m_edges.reserve(boundary.edges.size());
        for (const BoundaryEdge& edge : boundary.edges) {
            SweepEdge& added = m_edges.emplace_back();
            added.upper = std::min(edge.from, edge.to);
            added.lower = std::max(edge.from, edge.to);
            added.upperPoint = Point(added.upper);
            added.lowerPoint = Point(added.lower);
            added.downward = edge.from < edge.to;
        }
        BuildIncidence(vertexCount);
        m_helper.assign(m_edges.size(), kNone);
        m_helperIsMerge.assign(m_edges.size(), false);
        m_position.resize(m_edges.size());
    }

    TriangulationResult Run() {
        for (int vertex = 0; vertex < static_cast<int>(m_points.size()); ++vertex) {
            TriangulationResult result = ProcessVertex(vertex);
            if (!result.IsOk()) return result;
        }
        return m_sideProblem;
    }

  private:
    // Strict order of the status: left to right along the sweep line.
    struct StatusOrder {
        using is_transparent = void;
        const Sweep* sweep;
        bool operator()(int a, int b) const { return sweep->EdgeLeftOf(a, b); }
        bool operator()(int edge, VertexProbe probe) const {
            return sweep->Side(edge, sweep->Point(probe.vertex)) > 0;
        }
        bool operator()(VertexProbe probe, int edge) const {
            return sweep->Side(edge, sweep->Point(probe.vertex)) < 0;
        }
    };
    using Status = std::set<int, StatusOrder>;

    const CGeoPoint& Point(int vertex) const { return m_points[static_cast<size_t>(vertex)]; }
    const SweepEdge& Edge(int edge) const { return m_edges[static_cast<size_t>(edge)]; }

    // +1 when the point lies right of the edge along the sweep line, -1 left, 0 on
    // its line. Right of a downward directed line is its left in the plane.
    int Side(int edge, const CGeoPoint& point) const {
        return Orient2D(Edge(edge).upperPoint, Edge(edge).lowerPoint, point);
    }

    // Order of two edges of the status where both are crossed by the sweep line,
    // decided at the upper end of the one that started later.
    bool EdgeLeftOf(int a, int b) const {
        if (a == b) return false;
        const SweepEdge& first = Edge(a);
        const SweepEdge& second = Edge(b);
        if (first.upper < second.upper) {
            const int side = Side(a, second.upperPoint);
            return side != 0 ? side > 0 : Side(a, second.lowerPoint) > 0;
        }
        if (second.upper < first.upper) {
            const int side = Side(b, first.upperPoint);
            return side != 0 ? side < 0 : Side(b, first.lowerPoint) < 0;
        }
        const int side = Side(a, second.lowerPoint);
        return side != 0 ? side > 0 : a < b;
    }

    void BuildIncidence(size_t vertexCount) {
        m_startOffset.assign(vertexCount + 1, 0);
        m_endOffset.assign(vertexCount + 1, 0);
        for (const SweepEdge& edge : m_edges) {
            ++m_startOffset[static_cast<size_t>(edge.upper) + 1];
            ++m_endOffset[static_cast<size_t>(edge.lower) + 1];
        }
        for (size_t v = 0; v < vertexCount; ++v) {
            m_startOffset[v + 1] += m_startOffset[v];
            m_endOffset[v + 1] += m_endOffset[v];
        }
        m_starting.resize(m_edges.size());
        m_ending.resize(m_edges.size());
        std::vector<int> startFill(m_startOffset.begin(), m_startOffset.end() - 1);
        std::vector<int> endFill(m_endOffset.begin(), m_endOffset.end() - 1);
        for (size_t e = 0; e < m_edges.size(); ++e) {
            const int edge = static_cast<int>(e);
            m_starting[static_cast<size_t>(startFill[static_cast<size_t>(m_edges[e].upper)]++)] =
                edge;
            m_ending[static_cast<size_t>(endFill[static_cast<size_t>(m_edges[e].lower)]++)] = edge;
        }
    }

    TriangulationResult Failure(TriangulationStatus status, const char* what, int vertex) const {
        return TriangulationResult{status, std::string(what) + " at " + Describe(Point(vertex))};
    }

    // The edges ending at the vertex, left to right, with their neighbours outside.
    // Fails when they are not side by side: an edge crosses between them.
    bool CollectEnding(int vertex, std::vector<int>& ending, int& left, int& right) const {
        const int first = m_endOffset[static_cast<size_t>(vertex)];
        const int count = m_endOffset[static_cast<size_t>(vertex) + 1] - first;
        auto begin = m_position[static_cast<size_t>(m_ending[static_cast<size_t>(first)])];
        while (begin != m_status.begin() && Edge(*std::prev(begin)).lower == vertex) --begin;
        auto end = begin;
        ending.clear();
        while (end != m_status.end() && Edge(*end).lower == vertex) ending.push_back(*end++);
        left = begin == m_status.begin() ? kNone : *std::prev(begin);
        right = end == m_status.end() ? kNone : *end;
        return static_cast<int>(ending.size()) == count;
    }

    // Finds the status edges left and right of a vertex no edge ends at.
    bool Locate(int vertex, int& left, int& right) {
        const auto found = m_status.lower_bound(VertexProbe{vertex});
        if (found != m_status.end() && Side(*found, Point(vertex)) == 0 &&
            !NoteTouch(*found, vertex))
            return false;
        left = found == m_status.begin() ? kNone : *std::prev(found);
        right = found == m_status.end() ? kNone : *found;
        return true;
    }

    void AddDiagonal(int vertex, int other) { m_diagonals.push_back({other, vertex}); }

    // Two edges next to each other in the status meet only at a shared end point,
    // and only when they leave it in different directions.
    bool MeetProperly(int a, int b) {
        const SweepEdge& first = Edge(a);
        const SweepEdge& second = Edge(b);
        if (first.upper == second.upper)
            return Orient2D(first.upperPoint, first.lowerPoint, second.lowerPoint) != 0;
        if (first.lower == second.lower)
            return Orient2D(first.lowerPoint, first.upperPoint, second.upperPoint) != 0;
        if (first.upper == second.lower || first.lower == second.upper) return true;
        const int s1 = Side(a, second.upperPoint), s2 = Side(a, second.lowerPoint);
        const int s3 = Side(b, first.upperPoint), s4 = Side(b, first.lowerPoint);
        if (s1 * s2 > 0 || s3 * s4 > 0) return true;
        if (s1 == 0 && s2 == 0)  // collinear: apart unless their ranges overlap
            return std::max(first.upper, second.upper) > std::min(first.lower, second.lower);
        // One end point inside the other edge, the other end off its line.
        if (s1 == 0 && s2 != 0) return NoteTouch(a, second.upper);
        if (s2 == 0 && s1 != 0) return NoteTouch(a, second.lower);
        if (s3 == 0 && s4 != 0) return NoteTouch(b, first.upper);
        if (s4 == 0 && s3 != 0) return NoteTouch(b, first.lower);
        return false;
    }

    // A vertex inside an edge: noted when touches are collected, else an error.
    bool NoteTouch(int edge, int vertex) {
        if (m_touches == nullptr) return false;
        m_touches->push_back({edge, vertex});
        return true;
    }

    // Checks the new neighbours in the status, left to right: they must not touch,
    // and inside and outside must alternate across them. A side problem is kept and
    // reported after the sweep, since a crossing found later explains it better.
    TriangulationResult CheckNeighbours(int vertex, const std::vector<int>& row) {
        const size_t begin = row.front() == kNone ? 1 : 0;
        const size_t end = row.back() == kNone ? row.size() - 1 : row.size();
        if (begin >= end) return {};
        const bool outsideLeft = begin == 1 && !Edge(row[begin]).downward;
        const bool outsideRight = end < row.size() && Edge(row[end - 1]).downward;
        bool alternates = !outsideLeft && !outsideRight;
        for (size_t i = begin; i + 1 < end; ++i) {
            if (!MeetProperly(row[i], row[i + 1]))
                return Failure(TriangulationStatus::CrossingEdges, "boundary edges cross or touch",
                               vertex);
            alternates = alternates && Edge(row[i]).downward != Edge(row[i + 1]).downward;
        }
        if (!alternates && m_sideProblem.IsOk())
            m_sideProblem = Failure(TriangulationStatus::InvalidBoundary,
                                    "inside and outside do not alternate", vertex);
        return {};
    }

    // Interval whose left side is the edge: inside exactly when the edge runs down.
    bool IsInsideLeftSide(int edge) const { return edge != kNone && Edge(edge).downward; }

    TriangulationResult ProcessVertex(int vertex) {
        const size_t v = static_cast<size_t>(vertex);
        const bool hasEnding = m_endOffset[v + 1] > m_endOffset[v];
        int left = kNone, right = kNone;
        if (hasEnding ? !CollectEnding(vertex, m_endingRow, left, right)
                      : !Locate(vertex, left, right))
            return Failure(TriangulationStatus::CrossingEdges,
                           "a vertex lies inside a boundary edge or edges cross", vertex);
        if (!hasEnding) m_endingRow.clear();

        // Every inside interval above the vertex whose helper waits for a vertex
        // below it gets one; an interval the vertex splits is joined to its helper.
        if (IsInsideLeftSide(left) && (m_helperIsMerge[static_cast<size_t>(left)] || !hasEnding))
            AddDiagonal(vertex, m_helper[static_cast<size_t>(left)]);
        for (const int edge : m_endingRow)
            if (IsInsideLeftSide(edge) && m_helperIsMerge[static_cast<size_t>(edge)])
                AddDiagonal(vertex, m_helper[static_cast<size_t>(edge)]);

        for (const int edge : m_endingRow) m_status.erase(m_position[static_cast<size_t>(edge)]);

        m_startingRow.assign(m_starting.begin() + m_startOffset[v],
                             m_starting.begin() + m_startOffset[v + 1]);
        std::sort(m_startingRow.begin(), m_startingRow.end(),
                  [this](int a, int b) { return EdgeLeftOf(a, b); });
        const auto before =
            right == kNone ? m_status.end() : m_position[static_cast<size_t>(right)];
        for (const int edge : m_startingRow) {
            const size_t sizeBefore = m_status.size();
            m_position[static_cast<size_t>(edge)] = m_status.emplace_hint(before, edge);
            if (m_status.size() == sizeBefore)
                return Failure(TriangulationStatus::CrossingEdges, "boundary edges overlap",
                               vertex);
        }

        if (IsInsideLeftSide(left)) {
            m_helper[static_cast<size_t>(left)] = vertex;
            m_helperIsMerge[static_cast<size_t>(left)] = m_startingRow.empty();
        }
        for (const int edge : m_startingRow) {
            m_helper[static_cast<size_t>(edge)] = vertex;
            m_helperIsMerge[static_cast<size_t>(edge)] = false;
        }

        m_row.clear();
        m_row.push_back(left);
        m_row.insert(m_row.end(), m_startingRow.begin(), m_startingRow.end());
        m_row.push_back(right);
        return CheckNeighbours(vertex, m_row);
    }

    const std::vector<CGeoPoint>& m_points;
    std::vector<Diagonal>& m_diagonals;
    std::vector<TouchingVertex>* m_touches;
    std::vector<SweepEdge> m_edges;
    // Edges by their upper and by their lower vertex, in offset ranges per vertex.
    std::vector<int> m_startOffset, m_starting, m_endOffset, m_ending;
    // The helper of each inside interval, kept on its left side: the lowest vertex
    // seen in it, and whether that vertex still needs a diagonal downwards.
    std::vector<int> m_helper;
    std::vector<bool> m_helperIsMerge;
    Status m_status;
    std::vector<Status::iterator> m_position;
    TriangulationResult m_sideProblem;
    // Work rows reused from vertex to vertex.
    std::vector<int> m_endingRow, m_startingRow, m_row;
};

}  // namespace

TriangulationResult FindMonotoneDiagonals(Boundary& boundary, std::vector<Diagonal>& diagonals) {
    std::vector<TouchingVertex> touches;
    TriangulationResult result = Sweep(boundary, diagonals, &touches).Run();
    if (touches.empty() || result.status == TriangulationStatus::CrossingEdges) return result;
    SplitAtTouches(boundary, touches);
    diagonals.clear();
    return Sweep(boundary, diagonals, nullptr).Run();
}

}  // namespace kestrelle::triangulation::detail
