#include "boundary.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "exact_sum.h"

namespace kestrelle::triangulation::detail {
namespace {

// Beyond this magnitude the squares of the in-circle test could overflow.
constexpr double kMaxCoordinate = 1e75;

// Vertices of a ring without the repeated closing vertex.
int OpenVertexCount(const CGeoCurve& ring) {
    const int count = ring.GetPointCount();
    if (count >= 2) {
        const CGeoPoint first = ring.GetFirstPoint();
        const CGeoPoint last = ring.GetLastPoint();
        if (first.x == last.x && first.y == last.y) return count - 1;
    }
    return count;
}

bool IsUsable(const CGeoPoint& point) {
    return std::isfinite(point.x) && std::isfinite(point.y) &&
           std::fabs(point.x) <= kMaxCoordinate && std::fabs(point.y) <= kMaxCoordinate;
}

TriangulationResult Failure(TriangulationStatus status, const std::string& message) {
    return TriangulationResult{status, message};
}

// Sorts every ring vertex into sweep order and gives equal points one id. Returns
// the id of each ring vertex, ring after ring.
std::vector<int> MergeVertices(const std::vector<OrientedRing>& rings,
                               std::vector<CGeoPoint>& points) {
    std::vector<CGeoPoint> all;
    for (const OrientedRing& ring : rings) {
        const int count = OpenVertexCount(*ring.curve);
        for (int i = 0; i < count; ++i) all.push_back(ring.curve->ElementAt(i));
    }
    std::vector<int> order(all.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::sort(order.begin(), order.end(), [&all](int a, int b) {
        return SweepsBefore(all[static_cast<size_t>(a)], all[static_cast<size_t>(b)]);
    });
    std::vector<int> ids(all.size());
    points.clear();
    for (const int index : order) {
        const CGeoPoint& point = all[static_cast<size_t>(index)];
        if (points.empty() || SweepsBefore(points.back(), point)) points.push_back(point);
        ids[static_cast<size_t>(index)] = static_cast<int>(points.size()) - 1;
    }
    return ids;
}

// The directed edges of every ring, turned as asked, zero-length edges dropped.
std::vector<BoundaryEdge> RingEdges(const std::vector<OrientedRing>& rings,
                                    const std::vector<int>& ids) {
    std::vector<BoundaryEdge> edges;
    size_t first = 0;
    for (const OrientedRing& ring : rings) {
        const size_t count = static_cast<size_t>(OpenVertexCount(*ring.curve));
        const bool reverse = (TwiceSignedArea(*ring.curve) > 0.0) != ring.counterClockwise;
        for (size_t i = 0; i < count; ++i) {
            int from = ids[first + i];
            int to = ids[first + (i + 1) % count];
            if (reverse) std::swap(from, to);
            if (from != to) edges.push_back({from, to});
        }
        first += count;
    }
    return edges;
}

}  // namespace

std::string Describe(const CGeoPoint& point) {
    std::ostringstream text;
    text.precision(17);
    text << '(' << point.x << ", " << point.y << ')';
    return text.str();
}

std::vector<OrientedRing> RingsOfRegion(const CGeoPolygonSet& region) {
    std::vector<OrientedRing> rings;
    for (const GeoRing& ring : region.GetRings())
        rings.push_back({&ring.curve, ring.role == GeoRingRole::Outer});
    return rings;
}

std::vector<OrientedRing> RingsOfPiece(const CGeoCurve& ring) { return {{&ring, true}}; }

double TwiceSignedArea(const CGeoCurve& ring) {
    const int count = OpenVertexCount(ring);
    CompensatedSum sum;
    for (int i = 0; i < count; ++i) {
        const CGeoPoint& a = ring.ElementAt(i);
        const CGeoPoint& b = ring.ElementAt((i + 1) % count);
        sum.AddProduct(a.x, b.y);
        sum.AddProduct(-a.y, b.x);
    }
    return sum.Value();
}

TriangulationResult BuildBoundary(const std::vector<OrientedRing>& rings, Boundary& boundary) {
    for (const OrientedRing& ring : rings) {
        const int count = OpenVertexCount(*ring.curve);
        for (int i = 0; i < count; ++i) {
            const CGeoPoint& point = ring.curve->ElementAt(i);
            if (!IsUsable(point))
                return Failure(TriangulationStatus::BadCoordinate,
                               "coordinate not finite or beyond 1e75 at " + Describe(point));
        }
    }
    const std::vector<int> ids = MergeVertices(rings, boundary.points);
    std::vector<BoundaryEdge> edges = RingEdges(rings, ids);

    // Edges of one vertex pair side by side; the ones run both ways cancel.
    const auto key = [](const BoundaryEdge& edge) {
        return std::make_pair(std::min(edge.from, edge.to), std::max(edge.from, edge.to));
    };
    std::sort(edges.begin(), edges.end(),
              [&key](const BoundaryEdge& a, const BoundaryEdge& b) { return key(a) < key(b); });
    boundary.edges.clear();
    for (size_t first = 0; first < edges.size();) {
        size_t last = first;
        int net = 0;
        for (; last < edges.size() && key(edges[last]) == key(edges[first]); ++last)
            net += edges[last].from < edges[last].to ? 1 : -1;
        if (net > 1 || net < -1) {
            const auto [low, high] = key(edges[first]);
            return Failure(TriangulationStatus::InvalidBoundary,
                           "edge from " + Describe(boundary.points[static_cast<size_t>(low)]) +
                               " to " + Describe(boundary.points[static_cast<size_t>(high)]) +
                               " bounds the region more than once");
        }
        const auto [low, high] = key(edges[first]);
        if (net == 1) boundary.edges.push_back({low, high});
        if (net == -1) boundary.edges.push_back({high, low});
        first = last;
    }
    return {};
}

int FindVertex(const Boundary& boundary, const CGeoPoint& point) {
    const auto found =
        std::lower_bound(boundary.points.begin(), boundary.points.end(), point, SweepsBefore);
    if (found == boundary.points.end() || found->x != point.x || found->y != point.y) return -1;
    return static_cast<int>(found - boundary.points.begin());
}

}  // namespace kestrelle::triangulation::detail
