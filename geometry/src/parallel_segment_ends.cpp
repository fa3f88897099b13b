#include "parallel_segment_ends.h"

#include <algorithm>
#include <cfloat>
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

namespace {

// A float whose bound ShortestLength is at most the length: lengths beyond the
// floats' range become FLT_MAX, and those below their normal range (where the
// relative error grows) 0.
float LengthAsFloat(double length) {
    if (length >= static_cast<double>(FLT_MAX)) return FLT_MAX;
    if (length < static_cast<double>(FLT_MIN)) return 0.0f;
    return static_cast<float>(length);
}

}  // namespace

ParallelSegmentEnds::ParallelSegmentEnds(const CGeoCurve& curve, double loX, double hiX, double loY,
                                         double hiY, double longestReceiver)
    : m_longestReceiver(longestReceiver) {
    const CGeoPoint* points = curve.GetData();
    const int segmentCount = std::max(curve.GetSegmentCount(), 0);
    const auto inBox = [&](const CGeoPoint& p) {
        return loX <= p.x && p.x <= hiX && loY <= p.y && p.y <= hiY;
    };
    for (int i = 0; i < segmentCount; ++i) {
        const CGeoPoint& start = points[i];
        const CGeoPoint& end = points[i + 1];
        if (!IsTame(start) || !IsTame(end)) continue;
        const SegmentDirection direction = DirectionOf(start, end);
        for (const CGeoPoint& p : {start, end}) {
            if (!inBox(p)) continue;
            m_ends.push_back(End{p.x, p.y, static_cast<float>(direction.x),
                                 static_cast<float>(direction.y), LengthAsFloat(direction.length),
                                 i});
        }
    }
    if (m_ends.empty()) return;
    Build(0, static_cast<int>(m_ends.size()));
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
        const End& end = m_ends[static_cast<size_t>(p)];
        sample[count++] = alongX ? end.directionX : end.directionY;
    }
    std::sort(sample, sample + count);
    return (sample[count * 3 / 4] - sample[count / 4]) * reach > 2.0 * GEO_EPS;
}

// Orders m_ends[first .. last - 1] by a key, the end's direction or position along
// one axis as a float fraction of the node's width (floats keep them apart down to
// 1e-7 of it), so that the keys before the returned position are at most those after
// it. The position is the median moved to the nearer end of its run of equal keys,
// so that equal keys (ends on one line) stay on one side, unless that leaves less
// than a quarter on a side.
int ParallelSegmentEnds::SplitEnds(int first, int last, bool byDirection, bool alongX, double low,
                                   double width) {
    const double scale = width > 0.0 ? 1.0 / width : 0.0;
    const auto key = [=](const End& end) {
        double value = 0.0;
        if (byDirection) {
            value = alongX ? end.directionX : end.directionY;
        } else {
            value = alongX ? end.x : end.y;
        }
        return static_cast<float>((value - low) * scale);
    };
    const auto less = [&key](const End& a, const End& b) { return key(a) < key(b); };
    const auto begin = m_ends.begin() + first;
    const auto end = m_ends.begin() + last;
    const auto middle = begin + (end - begin) / 2;
    std::nth_element(begin, middle, end, less);
    const float pivot = key(*middle);
    const auto below =
        std::partition(begin, middle, [&key, pivot](const End& e) { return key(e) < pivot; });
    const auto above =
        std::partition(middle, end, [&key, pivot](const End& e) { return key(e) == pivot; });
    const auto quarter = (end - begin) / 4;
    const bool belowFits = below - begin >= quarter;
    const bool aboveFits = end - above >= quarter;
    if (belowFits && (!aboveFits || middle - below <= above - middle))
        return static_cast<int>(below - begin);
    if (aboveFits) return static_cast<int>(above - begin);
    return static_cast<int>(middle - begin);
}

// Builds the node of m_ends[first .. last - 1]; returns the node's index. It splits
// at the median of the wider side of the direction box while some receiver's parallel
// test could tell its widest directions apart, else at the median of the wider side
// of the box of ends. Each side takes at least a quarter, so the depth stays below 80.
int ParallelSegmentEnds::Build(int first, int last) {
    const Box empty{HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
    Node node{empty, empty, HUGE_VAL, first, last, -1, -1};
    double longest = 0.0;
    for (int p = first; p < last; ++p) {
        const End& end = m_ends[static_cast<size_t>(p)];
        node.ends.loX = std::min(node.ends.loX, end.x);
        node.ends.hiX = std::max(node.ends.hiX, end.x);
        node.ends.loY = std::min(node.ends.loY, end.y);
        node.ends.hiY = std::max(node.ends.hiY, end.y);
        node.directions.loX = std::min(node.directions.loX, DirectionLow(end.directionX));
        node.directions.hiX = std::max(node.directions.hiX, DirectionHigh(end.directionX));
        node.directions.loY = std::min(node.directions.loY, DirectionLow(end.directionY));
        node.directions.hiY = std::max(node.directions.hiY, DirectionHigh(end.directionY));
        node.shortest = std::min(node.shortest, ShortestLength(end.length));
        longest = std::max(longest, static_cast<double>(end.length));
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
    const Box& box = byDirection ? turns : ends;
    const double low = alongX ? box.loX : box.loY;
    const double width = alongX ? box.hiX - box.loX : box.hiY - box.loY;
    const int middle = first + SplitEnds(first, last, byDirection, alongX, low, width);
    const int left = Build(first, middle);
    const int right = Build(middle, last);
    m_nodes[static_cast<size_t>(index)].left = left;
    m_nodes[static_cast<size_t>(index)].right = right;
    return index;
}

}  // namespace kestrelle::detail
