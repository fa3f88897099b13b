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
    if (m_order.empty()) return;
    m_keys.reserve(m_order.size());
    Build(0, static_cast<int>(m_order.size()));
    m_keys = std::vector<KeyedEnd>();
}

// Whether the middle half of the directions, by a sample of them along one axis,
// spreads wider than the parallel test's reach for lengths whose product is at most
// reach: a few segments of other directions alone are not worth a split.
bool ParallelSegmentEnds::WorthSplittingByDirection(int first, int last, bool alongX,
                                                    double reach) const {
    constexpr int kSamples = 33;
    double sample[kSamples];
    const int step = std::max(1, (last - first) / kSamples);
    int count = 0;
    for (int p = first; p < last && count < kSamples; p += step) {
        const SegmentDirection& d = DirectionOfEnd(m_order[static_cast<size_t>(p)]);
        sample[count++] = alongX ? d.x : d.y;
    }
    std::sort(sample, sample + count);
    return (sample[count * 3 / 4] - sample[count / 4]) * reach > 2.0 * GEO_EPS;
}

// Orders m_keys so that the keys before the returned position are at most those
// after it. The position is the median moved to the nearer end of its run of equal
// keys, so that equal keys (ends on one line) stay on one side, unless that leaves
// less than a quarter on a side.
int ParallelSegmentEnds::SplitKeys() {
    const auto less = [](const KeyedEnd& a, const KeyedEnd& b) { return a.first < b.first; };
    const auto begin = m_keys.begin();
    const auto end = m_keys.end();
    const auto middle = begin + (end - begin) / 2;
    std::nth_element(begin, middle, end, less);
    const float pivot = middle->first;
    const auto below =
        std::partition(begin, middle, [pivot](const KeyedEnd& k) { return k.first < pivot; });
    const auto above =
        std::partition(middle, end, [pivot](const KeyedEnd& k) { return k.first == pivot; });
    const auto quarter = (end - begin) / 4;
    const bool belowFits = below - begin >= quarter;
    const bool aboveFits = end - above >= quarter;
    if (belowFits && (!aboveFits || middle - below <= above - middle))
        return static_cast<int>(below - begin);
    if (aboveFits) return static_cast<int>(above - begin);
    return static_cast<int>(middle - begin);
}

// Builds the node of m_order[first .. last - 1]; returns the node's index. It splits
// at the median of the wider side of the direction box while some receiver's parallel
// test could tell its widest directions apart, else at the median of the wider side
// of the box of ends. Each side takes at least a quarter, so the depth stays below 80.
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
    const bool turnAlongX = turns.hiX - turns.loX >= turns.hiY - turns.loY;
    const bool byDirection =
        WorthSplittingByDirection(first, last, turnAlongX, longest * m_longestReceiver);
    const Box& ends = node.ends;
    const bool alongX = byDirection ? turnAlongX : ends.hiX - ends.loX >= ends.hiY - ends.loY;
    // The keys side by side, so that the selection runs over contiguous memory, and
    // as fractions of the node's width, which floats keep apart down to 1e-7 of it.
    const Box& box = byDirection ? turns : ends;
    const double low = alongX ? box.loX : box.loY;
    const double width = alongX ? box.hiX - box.loX : box.hiY - box.loY;
    m_keys.clear();
    for (int p = first; p < last; ++p) {
        const int end = m_order[static_cast<size_t>(p)];
        double value = 0.0;
        if (byDirection) {
            const SegmentDirection& direction = DirectionOfEnd(end);
            value = alongX ? direction.x : direction.y;
        } else {
            const CGeoPoint point = EndPoint(end);
            value = alongX ? point.x : point.y;
        }
        const double fraction = width > 0.0 ? (value - low) / width : 0.0;
        m_keys.emplace_back(static_cast<float>(fraction), end);
    }
    const int middle = first + SplitKeys();
    for (int p = first; p < last; ++p)
        m_order[static_cast<size_t>(p)] = m_keys[static_cast<size_t>(p - first)].second;
    const int left = Build(first, middle);
    const int right = Build(middle, last);
    m_nodes[static_cast<size_t>(index)].left = left;
    m_nodes[static_cast<size_t>(index)].right = right;
    return index;
}

}  // namespace kestrelle::detail
