/*
 * Gathers the indices of the curve's vertices that lie in the box, then recursively partitions
 * them in place, so that each tree node owns a contiguous run of m_order. Coordinates are read
 * through a pointer into the curve, which must stay valid while the index is queried.
 */
#include "vertices_by_distance.h"

#include <algorithm>
#include <cmath>

namespace kestrelle::detail {

VerticesByDistance::VerticesByDistance(const CGeoCurve& curve, double loX, double hiX, double loY,
                                       double hiY)
    : m_points(curve.GetData()) {
    for (int i = 0; i < curve.GetPointCount(); ++i) {
        const CGeoPoint& p = m_points[i];
        const bool inBox = loX <= p.x && p.x <= hiX && loY <= p.y && p.y <= hiY;
        if (inBox && IsTame(p)) m_order.push_back(i);
    }
    // With no vertex kept there is no root, and ForEachInRing returns 0 at once.
    if (!m_order.empty()) Build(0, static_cast<int>(m_order.size()));
}

// Builds the node of m_order[first .. last - 1], splitting at the median of the
// wider side of its box; returns the node's index. The depth stays below 32.
int VerticesByDistance::Build(int first, int last) {
    Node node{HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL, first, last, -1, -1};
    for (int p = first; p < last; ++p) {
        const CGeoPoint& point = m_points[m_order[static_cast<size_t>(p)]];
        node.loX = std::min(node.loX, point.x);
        node.hiX = std::max(node.hiX, point.x);
        node.loY = std::min(node.loY, point.y);
        node.hiY = std::max(node.hiY, point.y);
    }
    const int index = static_cast<int>(m_nodes.size());
    // Stored before its children, so the root is node 0, where queries start.
    m_nodes.push_back(node);
    if (last - first <= kLeafSize) return index;

    const bool alongX = node.hiX - node.loX >= node.hiY - node.loY;
    // Splitting by position leaves neither half empty even when all coordinates are equal: 9
    // vertices give 4 and 5.
    const int middle = first + (last - first) / 2;
    const auto begin = m_order.begin();
    std::nth_element(begin + first, begin + middle, begin + last, [this, alongX](int a, int b) {
        return alongX ? m_points[a].x < m_points[b].x : m_points[a].y < m_points[b].y;
    });
    const int left = Build(first, middle);
    const int right = Build(middle, last);
    // Indexed afresh, since the recursive calls may have reallocated m_nodes.
    m_nodes[static_cast<size_t>(index)].left = left;
    m_nodes[static_cast<size_t>(index)].right = right;
    return index;
}

}  // namespace kestrelle::detail
