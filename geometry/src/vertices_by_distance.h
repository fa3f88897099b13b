// Distance index of a curve's vertices: which vertices lie at about a given
// distance from a point. Internal to the library; not installed.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "kestrelle/geo_curve.h"

namespace kestrelle::detail {

// Coordinates of magnitude at most 1e100: their differences, squares and products
// stay finite. The crossing search treats other points apart.
inline bool IsTame(const CGeoPoint& p) {
    constexpr double largestTame = 1e100;
    return std::fabs(p.x) <= largestTame && std::fabs(p.y) <= largestTame;
}

// The ring between distances low and high from a centre, as the squares that the
// k-d tree walks compare with. Low bounds this small may square into the subnormal
// range; 0 keeps them conservative.
struct DistanceRing {
    DistanceRing(const CGeoPoint& ringCentre, double low, double high)
        : centre(ringCentre), lowSquare(low < 1e-150 ? 0.0 : low * low), highSquare(high * high) {}

    // Whether the box from (loX, loY) to (hiX, hiY) may hold a point of the ring.
    bool MayMeetBox(double loX, double hiX, double loY, double hiY) const {
        const double nearX = std::max({loX - centre.x, 0.0, centre.x - hiX});
        const double nearY = std::max({loY - centre.y, 0.0, centre.y - hiY});
        const double farX = std::max(centre.x - loX, hiX - centre.x);
        const double farY = std::max(centre.y - loY, hiY - centre.y);
        return !(nearX * nearX + nearY * nearY > highSquare) &&
               !(farX * farX + farY * farY < lowSquare);
    }

    // Whether the point's distance from the centre lies in the ring.
    bool Holds(const CGeoPoint& point) const {
        const double dx = point.x - centre.x;
        const double dy = point.y - centre.y;
        const double square = dx * dx + dy * dy;
        return square <= highSquare && square >= lowSquare;
    }

    CGeoPoint centre;
    double lowSquare;
    double highSquare;
};

// A k-d tree of the vertices inside a box whose coordinates are at most 1e100 in
// magnitude (the others are left out), each node holding the box of its vertices. A query for the
// vertices at a distance between low and high from a point visits only the nodes
// whose box reaches into that ring, so a ring that crosses the vertices in a few
// places costs about log n per place.
class VerticesByDistance {
  public:
    // Indexes only the vertices inside the box from (loX, loY) to (hiX, hiY), bounds
    // included: the callers ask only about rings inside it.
    VerticesByDistance(const CGeoCurve& curve, double loX, double hiX, double loY, double hiY);

    // Calls visit(vertex) for every indexed vertex whose exact distance from centre
    // lies in [low, high], and perhaps for some just outside. Requires
    // 1e-150 <= high, 0 <= low and centre's coordinates at most 1e100 in magnitude,
    // so that no square below overflows or loses precision to underflow where it
    // decides.
    // Returns the number of nodes looked at: the query's cost.
    template <class Visit>
    int ForEachInRing(const CGeoPoint& centre, double low, double high, Visit visit) const;

  private:
    static constexpr int kLeafSize = 8;
    struct Node {
        double loX, hiX, loY, hiY;
        int first, last;  // m_order[first .. last - 1]
        int left, right;  // children; -1 at a leaf
    };

    int Build(int first, int last);

    const CGeoPoint* m_points;
    std::vector<int> m_order;
    std::vector<Node> m_nodes;  // the root first
};

template <class Visit>
int VerticesByDistance::ForEachInRing(const CGeoPoint& centre, double low, double high,
                                      Visit visit) const {
    if (m_nodes.empty()) return 0;
    const DistanceRing ring(centre, low, high);
    int pending[64];  // depth-first: at most one waiting sibling per level
    int count = 0;
    pending[count++] = 0;
    int looked = 0;
    while (count > 0) {
        ++looked;
        const Node& node = m_nodes[static_cast<size_t>(pending[--count])];
        if (!ring.MayMeetBox(node.loX, node.hiX, node.loY, node.hiY)) continue;
        if (node.left >= 0) {
            pending[count++] = node.right;
            pending[count++] = node.left;
            continue;
        }
        for (int p = node.first; p < node.last; ++p) {
            const int vertex = m_order[static_cast<size_t>(p)];
            if (ring.Holds(m_points[vertex])) visit(vertex);
        }
    }
    return looked;
}

}  // namespace kestrelle::detail
