#include "parallel_segment_ends.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace kestrelle::detail {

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
    m_ends.reserve(2 * static_cast<size_t>(segmentCount));
    for (int i = 0; i < segmentCount; ++i) {
        const CGeoPoint& start = points[i];
        const CGeoPoint& end = points[i + 1];
        if (!IsTame(start) || !IsTame(end)) continue;
        const SegmentDirection direction = DirectionOf(start, end);
        for (const CGeoPoint& p : {start, end}) {
            if (!inBox(p)) continue;
            m_ends.push_back(End{p, static_cast<float>(direction.x),
                                 static_cast<float>(direction.y), LengthAsFloat(direction.length),
                                 i});
        }
    }
    if (m_ends.empty()) return;
    // Sorted once by direction, which the upper levels split by, so that they split
    // without moving the ends.
    std::sort(m_ends.begin(), m_ends.end(),
              [](const End& a, const End& b) { return a.directionX < b.directionX; });
    Build(0, static_cast<int>(m_ends.size()), true, false);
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
        const End& indexed = m_ends[static_cast<size_t>(p)];
        sample[count++] = static_cast<double>(alongX ? indexed.directionX : indexed.directionY);
    }
    std::sort(sample, sample + count);
    return (sample[count * 3 / 4] - sample[count / 4]) * reach > 2.0 * GEO_EPS;
}

namespace {

// The split of a range ordered by a key, given the run of keys equal to the
// median's, [below, above): the median moved to the nearer end of that run, so that
// equal keys (ends on one line) stay on one side, unless that leaves less than a
// quarter on a side. All positions count from the range's start.
template <class Offset>
int SplitAtRun(Offset size, Offset below, Offset middle, Offset above) {
    const Offset quarter = size / 4;
    const bool belowFits = below >= quarter;
    const bool aboveFits = size - above >= quarter;
    if (belowFits && (!aboveFits || middle - below <= above - middle))
        return static_cast<int>(below);
    if (aboveFits) return static_cast<int>(above);
    return static_cast<int>(middle);
}

}  // namespace

// Orders m_ends[first .. last - 1] by a key, the end's direction or position along
// one axis, so that the keys before the returned position (from first) are at most
// those after it, as SplitAtRun places it.
int ParallelSegmentEnds::SplitEnds(int first, int last, bool byDirection, bool alongX) {
    const auto split = [&](auto key) {
        const auto less = [key](const End& a, const End& b) { return key(a) < key(b); };
        const auto begin = m_ends.begin() + first;
        const auto end = m_ends.begin() + last;
        const auto middle = begin + (end - begin) / 2;
        std::nth_element(begin, middle, end, less);
        const auto pivot = key(*middle);
        const auto below =
            std::partition(begin, middle, [key, pivot](const End& e) { return key(e) < pivot; });
        const auto above =
            std::partition(middle, end, [key, pivot](const End& e) { return key(e) == pivot; });
        return SplitAtRun(end - begin, below - begin, middle - begin, above - begin);
    };
    if (byDirection) {
        if (alongX) return split([](const End& e) { return e.directionX; });
        return split([](const End& e) { return e.directionY; });
    }
    if (alongX) return split([](const End& e) { return e.point.x; });
    return split([](const End& e) { return e.point.y; });
}

// The same for a range already sorted by directionX: found by binary search.
int ParallelSegmentEnds::SplitSortedEnds(int first, int last) const {
    const auto begin = m_ends.begin() + first;
    const auto end = m_ends.begin() + last;
    const auto middle = begin + (end - begin) / 2;
    const auto [below, above] =
        std::equal_range(begin, end, *middle,
                         [](const End& a, const End& b) { return a.directionX < b.directionX; });
    return SplitAtRun(end - begin, below - begin, middle - begin, above - begin);
}

// Builds the node of m_ends[first .. last - 1]; returns the node's index. It splits
// at the median of the wider side of the direction box while some receiver's parallel
// test could tell its widest directions apart, else at the median of the wider side
// of the box of ends; while the ends stay sorted by direction, a split by direction
// takes the median of that order instead. Each side takes at least a quarter, so the
// depth stays below 80.
int ParallelSegmentEnds::Build(int first, int last, bool sortedByDirection, bool apartByDirection) {
    const Box empty{HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
    Node node{empty, empty, HUGE_VAL, first, last, -1, -1, apartByDirection};
    double longest = 0.0;
    for (int p = first; p < last; ++p) {
        const End& indexed = m_ends[static_cast<size_t>(p)];
        node.ends.loX = std::min(node.ends.loX, indexed.point.x);
        node.ends.hiX = std::max(node.ends.hiX, indexed.point.x);
        node.ends.loY = std::min(node.ends.loY, indexed.point.y);
        node.ends.hiY = std::max(node.ends.hiY, indexed.point.y);
        node.directions.loX = std::min(node.directions.loX, DirectionLow(indexed.directionX));
        node.directions.hiX = std::max(node.directions.hiX, DirectionHigh(indexed.directionX));
        node.directions.loY = std::min(node.directions.loY, DirectionLow(indexed.directionY));
        node.directions.hiY = std::max(node.directions.hiY, DirectionHigh(indexed.directionY));
        node.shortest = std::min(node.shortest, ShortestLength(indexed.length));
        longest = std::max(longest, static_cast<double>(indexed.length));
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
    const bool keepsOrder = byDirection && sortedByDirection;
    const int middle = first + (keepsOrder ? SplitSortedEnds(first, last)
                                           : SplitEnds(first, last, byDirection, alongX));
    const int left = Build(first, middle, keepsOrder, byDirection);
    const int right = Build(middle, last, keepsOrder, byDirection);
    m_nodes[static_cast<size_t>(index)].left = left;
    m_nodes[static_cast<size_t>(index)].right = right;
    return index;
}

}  // namespace kestrelle::detail
