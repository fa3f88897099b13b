/*
 * Builds the shared reading of a set of rings as one list of distinct points and one list of
 * directed edges. BuildBoundary first refuses unusable coordinates, then MergeVertices sorts and
 * numbers the points, RingEdges turns the rings into edges between those numbers, and
 * CancelOpposites reduces the edges to what bounds the region. Each stage needs the result of the
 * one before. A vertex id is the point's position in the sorted list, which is also what lets
 * FindVertex search it by halving.
 */
#include "boundary.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace kestrelle::triangulation::detail {
namespace {

// Beyond this magnitude the squares of the in-circle test could overflow; below the
// smallest one (zero aside) the predicates' products could underflow.
constexpr double kMaxCoordinate = 1e75;
constexpr double kMinCoordinate = 1e-140;

// Vertices of a ring without the repeated closing vertex.
int OpenVertexCount(const CGeoCurve& ring) {
    const int count = ring.GetPointCount();
    // Only one closing vertex is left out: A, B, C, A counts 3, and so does A, B, A, A. The size
    // test keeps an empty ring from being asked for its end points.
    if (count >= 2) {
        const CGeoPoint first = ring.GetFirstPoint();
        const CGeoPoint last = ring.GetLastPoint();
        if (first.x == last.x && first.y == last.y) return count - 1;
    }
    return count;
}

// NaN fails both comparisons and infinity fails the upper one, so neither needs a test of its own.
// Zero lies below the minimum size and is let through by name.
bool IsUsable(double coordinate) {
    const double size = std::fabs(coordinate);
    return coordinate == 0.0 || (size >= kMinCoordinate && size <= kMaxCoordinate);
}

bool IsUsable(const CGeoPoint& point) { return IsUsable(point.x) && IsUsable(point.y); }

TriangulationResult Failure(TriangulationStatus status, const std::string& message) {
    return TriangulationResult{status, message};
}

// Sorts every ring vertex into sweep order and gives equal points one id. Returns
// the id of each ring vertex, ring after ring.
std::vector<int> MergeVertices(const std::vector<OrientedRing>& rings,
                               std::vector<CGeoPoint>& points) {
    std::vector<std::pair<CGeoPoint, int>> all;  // point and its place among all ring vertices
    for (const OrientedRing& ring : rings) {
        const int count = OpenVertexCount(*ring.curve);
        for (int i = 0; i < count; ++i)
            all.emplace_back(ring.curve->ElementAt(i), static_cast<int>(all.size()));
    }
    // The order among equal points does not matter, since they all get the same id. The comparison
    // needs coordinates free of NaN to be a valid ordering, which is why BuildBoundary checks them
    // first.
    std::sort(all.begin(), all.end(),
              [](const auto& a, const auto& b) { return SweepsBefore(a.first, b.first); });
    std::vector<int> ids(all.size());
    points.clear();
    for (const auto& [point, index] : all) {
        // In sorted order a point that does not come after the last kept one must equal it. Sorted
        // points (0, 1), (0, 1), (2, 0) therefore get the ids 0, 0, 1.
        if (points.empty() || SweepsBefore(points.back(), point)) points.push_back(point);
        ids[static_cast<size_t>(index)] = static_cast<int>(points.size()) - 1;
    }
    return ids;
}

// Keeps of the edges between each pair of vertices their balance: an edge run
// both ways cancels, an edge run twice the same way bounds the region twice.
TriangulationResult CancelOpposites(const std::vector<BoundaryEdge>& edges, Boundary& boundary) {
    // Edges grouped by their lower id, then sorted by the other id within a group.
    const size_t vertexCount = boundary.points.size();
    // A counting sort: the edges of lower id v are counted one slot up, and the running sum then
    // makes offset[v] to offset[v + 1] the range of group v. Lower ids 0, 2, 0 among three
    // vertices give the counts 0, 2, 0, 1 and the offsets 0, 2, 2, 3.
    std::vector<int> offset(vertexCount + 1, 0);
    for (const BoundaryEdge& edge : edges)
        ++offset[static_cast<size_t>(std::min(edge.from, edge.to)) + 1];
    for (size_t v = 0; v < vertexCount; ++v) offset[v + 1] += offset[v];
    std::vector<BoundaryEdge> grouped(edges.size());
    // The next free slot of each group. It is a copy because the offsets are needed unchanged to
    // find the groups again below.
    std::vector<int> fill(offset.begin(), offset.end() - 1);
    for (const BoundaryEdge& edge : edges)
        grouped[static_cast<size_t>(fill[static_cast<size_t>(std::min(edge.from, edge.to))]++)] =
            edge;
    const auto high = [](const BoundaryEdge& edge) { return std::max(edge.from, edge.to); };
    boundary.edges.clear();
    for (size_t v = 0; v < vertexCount; ++v) {
        const auto first = grouped.begin() + offset[v], last = grouped.begin() + offset[v + 1];
        std::sort(first, last, [&high](const BoundaryEdge& a, const BoundaryEdge& b) {
            return high(a) < high(b);
        });
        for (auto run = first; run != last;) {
            // Runs from the lower to the higher id count +1, the others -1. Edges 3->5, 5->3, 3->5
            // give 1 and leave a single 3->5; a side shared by two rings in opposite directions
            // gives 0 and disappears.
            int net = 0;
            auto end = run;
            for (; end != last && high(*end) == high(*run); ++end)
                net += end->from < end->to ? 1 : -1;
            const int low = static_cast<int>(v), other = high(*run);
            if (net > 1 || net < -1)
                return Failure(TriangulationStatus::InvalidBoundary,
                               "edge from " + Describe(boundary.points[v]) + " to " +
                                   Describe(boundary.points[static_cast<size_t>(other)]) +
                                   " bounds the region more than once");
            if (net == 1) boundary.edges.push_back({low, other});
            if (net == -1) boundary.edges.push_back({other, low});
            run = end;
        }
    }
    return {};
}

// The directed edges of every ring, turned as asked, zero-length edges dropped.
std::vector<BoundaryEdge> RingEdges(const std::vector<OrientedRing>& rings,
                                    const std::vector<int>& ids) {
    std::vector<BoundaryEdge> edges;
    size_t first = 0;
    for (const OrientedRing& ring : rings) {
        const size_t count = static_cast<size_t>(OpenVertexCount(*ring.curve));
        // An outer ring with twice its area at -8 is stored clockwise and gets reversed, as does a
        // hole with a positive area. An area of exactly zero counts as clockwise.
        const bool reverse = (TwiceSignedArea(*ring.curve) > 0.0) != ring.counterClockwise;
        for (size_t i = 0; i < count; ++i) {
            int from = ids[first + i];
            int to = ids[first + (i + 1) % count];
            if (reverse) std::swap(from, to);
            // Equal ids come from a point repeated in succession, or from a ring of one vertex,
            // whose successor is itself.
            if (from != to) edges.push_back({from, to});
        }
        // The ids lie ring after ring, so this must advance by the same open vertex count that
        // MergeVertices used.
        first += count;
    }
    return edges;
}

}  // namespace

std::string Describe(const CGeoPoint& point) {
    std::ostringstream text;
    // Seventeen significant digits are enough to tell any two different doubles apart.
    text.precision(17);
    text << '(' << point.x << ", " << point.y << ')';
    return text.str();
}

// Each entry holds only a pointer to its curve, so the curves must outlive the returned list.
std::vector<OrientedRing> RingsOfRegion(const CGeoPolygonSet& region) {
    std::vector<OrientedRing> rings;
    for (const GeoRing& ring : region.GetRings())
        rings.push_back({&ring.curve, ring.role == GeoRingRole::Outer});
    return rings;
}

std::vector<OrientedRing> RingsOfPiece(const CGeoCurve& ring) { return {{&ring, true}}; }

// The shoelace sum: (0, 0), (4, 0), (0, 3) adds up to 4 * 3 = 12, twice the area of 6. The sign
// goes onto a factor, where negation is exact. An empty ring adds nothing, and its count of zero
// is never used as a divisor.
void AddTwiceSignedArea(const CGeoCurve& ring, bool negate, CompensatedSum& sum) {
    const int count = OpenVertexCount(ring);
    const double sign = negate ? -1.0 : 1.0;
    for (int i = 0; i < count; ++i) {
        const CGeoPoint& a = ring.ElementAt(i);
        const CGeoPoint& b = ring.ElementAt((i + 1) % count);
        sum.AddProduct(sign * a.x, b.y);
        sum.AddProduct(-sign * a.y, b.x);
    }
}

double TwiceSignedArea(const CGeoCurve& ring) {
    CompensatedSum sum;
    AddTwiceSignedArea(ring, false, sum);
    return sum.Value();
}

// On a bad coordinate the boundary is left as it was; on a failure while cancelling it already
// holds the new points and part of the edges, so it must not be used unless the result is OK.
TriangulationResult BuildBoundary(const std::vector<OrientedRing>& rings, Boundary& boundary) {
    for (const OrientedRing& ring : rings) {
        const int count = OpenVertexCount(*ring.curve);
        for (int i = 0; i < count; ++i) {
            const CGeoPoint& point = ring.curve->ElementAt(i);
            if (!IsUsable(point))
                return Failure(TriangulationStatus::BadCoordinate,
                               "coordinate not finite, beyond 1e75 or below 1e-140 in size at " +
                                   Describe(point));
        }
    }
    // The points must be filled before the edges are cancelled, because their number sets the
    // number of edge groups.
    const std::vector<int> ids = MergeVertices(rings, boundary.points);
    return CancelOpposites(RingEdges(rings, ids), boundary);
}

// The search yields the first point that does not sweep before the wanted one, which may be a
// different point or the end, hence the exact comparison afterwards. There is no tolerance.
int FindVertex(const Boundary& boundary, const CGeoPoint& point) {
    const auto found =
        std::lower_bound(boundary.points.begin(), boundary.points.end(), point, SweepsBefore);
    if (found == boundary.points.end() || found->x != point.x || found->y != point.y) return -1;
    return static_cast<int>(found - boundary.points.begin());
}

}  // namespace kestrelle::triangulation::detail
