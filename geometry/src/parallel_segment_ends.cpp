#include "parallel_segment_ends.h"

#include <algorithm>
#include <cmath>

namespace kestrelle::detail {

SegmentDirection DirectionOf(const CGeoPoint& start, const CGeoPoint& end) {
    SegmentDirection direction;
    direction.length = start.DistanceTo(end);
    if (direction.length < 1e-140) return direction;
    direction.x = (end.x - start.x) / direction.length;
    direction.y = (end.y - start.y) / direction.length;
    if (direction.y < 0.0 || (direction.y == 0.0 && direction.x < 0.0)) {
        direction.x = -direction.x;
        direction.y = -direction.y;
    }
    return direction;
}

ParallelSegmentEnds::ParallelSegmentEnds(const CGeoCurve& curve, double loX, double hiX, double loY,
                                         double hiY, double longestReceiver)
    : m_points(curve.GetData()), m_longestReceiver(longestReceiver) {
    const int segmentCount = std::max(curve.GetSegmentCount(), 0);
    m_directions.resize(static_cast<size_t>(segmentCount));
    const auto inBox = [&](const CGeoPoint& p) {
        return loX <= p.x && p.x <= hiX && loY <= p.y && p.y <= hiY;
    };
    for (int i = 0; i < segmentCount; ++i) {
        const CGeoPoint& start = m_points[i];
        const CGeoPoint& end = m_points[i + 1];
        if (!IsTame(start) || !IsTame(end)) continue;
        m_directions[static_cast<size_t>(i)] = DirectionOf(start, end);
        if (inBox(start)) m_order.push_back(2 * i);
        if (inBox(end)) m_order.push_back(2 * i + 1);
    }
    if (!m_order.empty()) Build(0, static_cast<int>(m_order.size()));
}

// Builds the node of m_order[first .. last - 1]; returns the node's index. It splits
// at the median of the wider side of the direction box while some receiver's parallel
// test could tell its widest directions apart, else at the median of the wider side
// of the box of ends. The depth stays below 32.
int ParallelSegmentEnds::Build(int first, int last) {
    const Box empty{HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
    Node node{empty, empty, HUGE_VAL, first, last, -1, -1};
    double longest = 0.0;
    const auto extend = [](Box& box, double x, double y) {
        box.loX = std::min(box.loX, x);
        box.hiX = std::max(box.hiX, x);
        box.loY = std::min(box.loY, y);
        box.hiY = std::max(box.hiY, y);
    };
    for (int p = first; p < last; ++p) {
        const int end = m_order[static_cast<size_t>(p)];
        const CGeoPoint point = EndPoint(end);
        const SegmentDirection& direction = DirectionOfEnd(end);
        extend(node.ends, point.x, point.y);
        extend(node.directions, direction.x, direction.y);
        node.shortest = std::min(node.shortest, direction.length);
        longest = std::max(longest, direction.length);
    }
    const int index = static_cast<int>(m_nodes.size());
    m_nodes.push_back(node);
    if (last - first <= kLeafSize) return index;

    const Box& turns = node.directions;
    const double turnWidth = std::max(turns.hiX - turns.loX, turns.hiY - turns.loY);
    const bool byDirection = turnWidth * longest * m_longestReceiver > 2.0 * GEO_EPS;
    const Box& ends = node.ends;
    const bool alongX = byDirection ? turns.hiX - turns.loX >= turns.hiY - turns.loY
                                    : ends.hiX - ends.loX >= ends.hiY - ends.loY;
    const auto key = [this, byDirection, alongX](int end) {
        if (byDirection) {
            const SegmentDirection& direction = DirectionOfEnd(end);
            return alongX ? direction.x : direction.y;
        }
        const CGeoPoint point = EndPoint(end);
        return alongX ? point.x : point.y;
    };
    const int middle = first + (last - first) / 2;
    const auto begin = m_order.begin();
    std::nth_element(begin + first, begin + middle, begin + last,
                     [&key](int a, int b) { return key(a) < key(b); });
    const int left = Build(first, middle);
    const int right = Build(middle, last);
    m_nodes[static_cast<size_t>(index)].left = left;
    m_nodes[static_cast<size_t>(index)].right = right;
    return index;
}

}  // namespace kestrelle::detail
