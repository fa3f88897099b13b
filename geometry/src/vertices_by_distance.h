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
    // Low bounds this small may square into the subnormal range; 0 keeps them
    // conservative.
    const double lowSquare = low < 1e-150 ? 0.0 : low * low;
    const double highSquare = high * high;
    int pending[64];  // depth-first: at most one waiting sibling per level
    int count = 0;
    pending[count++] = 0;
    int looked = 0;
    while (count > 0) {
        ++looked;
        const Node& node = m_nodes[static_cast<size_t>(pending[--count])];
        const double nearX = std::max({node.loX - centre.x, 0.0, centre.x - node.hiX});
        const double nearY = std::max({node.loY - centre.y, 0.0, centre.y - node.hiY});
        const double farX = std::max(centre.x - node.loX, node.hiX - centre.x);
        const double farY = std::max(centre.y - node.loY, node.hiY - centre.y);
        if (nearX * nearX + nearY * nearY > highSquare) continue;
        if (farX * farX + farY * farY < lowSquare) continue;
        if (node.left >= 0) {
            pending[count++] = node.right;
            pending[count++] = node.left;
            continue;
        }
        for (int p = node.first; p < node.last; ++p) {
            const int vertex = m_order[static_cast<size_t>(p)];
            const double dx = m_points[vertex].x - centre.x;
            const double dy = m_points[vertex].y - centre.y;
            const double square = dx * dx + dy * dy;
            if (square <= highSquare && square >= lowSquare) visit(vertex);
        }
    }
    return looked;
}

}  // namespace kestrelle::detail
