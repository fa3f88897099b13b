// Index of a curve's segment ends by distance and direction: which segments that
// Intersect's parallel branch could class as parallel to a given one have an end at
// about a given distance from a point. Internal to the library; not installed.
#pragma once

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "kestrelle/geo_curve.h"
#include "segment_line.h"
#include "vertices_by_distance.h"

namespace kestrelle::detail {

// A segment's length (DistanceTo of its ends) and its unit direction, turned into
// the upper half plane since the parallel test ignores orientation. Segments
// shorter than 1e-140 get the direction (0, 0): below that their lengths may lose
// precision to underflow, and they are parallel to everything anyway.
struct SegmentDirection {
    double x = 0.0;
    double y = 0.0;
    double length = 0.0;
};
// Inline: asked for every segment of the chunks that the crossing search tries.
inline SegmentDirection DirectionOf(const CGeoPoint& start, const CGeoPoint& end) {
    SegmentDirection direction;
    direction.length = Distance(start, end);
    if (direction.length < 1e-140) return direction;
    direction.x = (end.x - start.x) / direction.length;
    direction.y = (end.y - start.y) / direction.length;
    if (direction.y < 0.0 || (direction.y == 0.0 && direction.x < 0.0)) {
        direction.x = -direction.x;
        direction.y = -direction.y;
    }
    return direction;
}

// A k-d tree over both ends of every segment with tame ends inside a box, each node
// holding the box of its ends, the box of their segments' directions and their
// shortest length. It splits on direction while that can still part segments that
// the parallel test tells apart, then on position. A query visits only the nodes
// that reach into the ring and hold a direction that may pass the parallel test,
// so a ring that crosses the curve in many places costs little where the curve runs
// across the query's direction.
//
// Why no segment the parallel branch accepts is dropped. Let the receiver have
// computed difference vector d1, computed length L and direction e1, the argument d2,
// l and e2. Intersect's det is the rounded a1 b2 - b1 a2, whose exact value D is the
// cross product of d1 and d2; rounding moves it by at most 2u |D| + u |d1| |d2|
// (u = 2^-53; also a few 1e-324 of underflow). So |det| <= GEO_EPS gives
// |cross(d1, d2)| / (|d1| |d2|) <= GEO_EPS (1 + 2u) / (|d1| |d2|) + u. L and l lie
// within 2u of |d1| and |d2| (their squares do not underflow above 1e-140), and the
// computed unit vectors within 4u of the exact ones, so |cross(e1, e2)| exceeds the
// exact sine by less than 1e-15. A segment is dropped only when
// (|cross(e1, e2)| - 1e-13) L l > GEO_EPS (1 + 1e-6), computed with a lower bound
// of the cross product over a node's direction box; the margins cover all of the
// above with room to spare. The index keeps directions and lengths as floats and
// tests with bounds that hold the doubles (DirectionLow, DirectionHigh,
// ShortestLength), so it asks about a wider set than the doubles would.
class ParallelSegmentEnds {
  public:
    // Indexes the ends inside the box from (loX, loY) to (hiX, hiY), bounds included:
    // the callers ask only about rings inside it. longestReceiver bounds the
    // lengths of the segments asked about; it only guides the splits.
    ParallelSegmentEnds(const CGeoCurve& curve, double loX, double hiX, double loY, double hiY,
                        double longestReceiver);

    // Calls visit(segment) for every indexed segment with an end whose exact
    // distance from one of the two centres lies in [low, high] and whose direction
    // may pass the parallel test with a receiver of the given direction, and perhaps
    // for some others; a segment may come once per end. The centres are a
    // receiver's ends, asked in one walk since their directions prune alike.
    // Requires 1e-150 <= high, 0 <= low and the centres' coordinates at most 1e100
    // in magnitude, so that no square below overflows or loses precision to
    // underflow where it decides.
    template <class Visit>
    void ForEachInRings(const CGeoPoint& centreA, const CGeoPoint& centreB, double low, double high,
                        const SegmentDirection& receiver, Visit visit) const;

    // Calls visit(segment) for the segment of each indexed end, in the order of the
    // leaves, which is about the order of their directions.
    template <class Visit>
    void ForEachSegment(Visit visit) const {
        for (const End& end : m_ends) visit(end.segment);
    }

  private:
    static constexpr int kLeafSize = 32;
    struct Box {
        double loX, hiX, loY, hiY;
    };
    struct Node {
        Box ends;
        Box directions;
        double shortest;
        int first, last;        // m_ends[first .. last - 1]
        int left, right;        // children; -1 at a leaf
        bool apartByDirection;  // from its sibling: its direction box is the likelier to prune
    };
    // One segment end, in the order of the tree's leaves, so that a leaf's ends lie
    // side by side. Each end is indexed on its own: a node's box then holds only the
    // ends it indexes, which a long segment's other end would widen. The direction
    // and length are kept as floats, read back as the bounds DirectionLow /
    // DirectionHigh / ShortestLength that hold the exact ones.
    struct End {
        CGeoPoint point;
        float directionX, directionY;
        float length;  // rounded; FLT_MAX beyond the floats, 0 below their normal range
        int segment;
    };

    bool WorthSplittingByDirection(int first, int last, bool alongX, double reach) const;
    int SplitEnds(int first, int last, bool byDirection, bool alongX);
    int SplitSortedEnds(int first, int last) const;
    int Build(int first, int last, bool sortedByDirection, bool apartByDirection);

    std::vector<End> m_ends;
    std::vector<Node> m_nodes;  // the root first
    double m_longestReceiver;
};

// The float of a direction's coordinate (at most 1 in magnitude) lies within 2^-24
// of it; the bounds widen it by twice that. A float length lies within a relative
// 2^-24 of the double; the bound takes off twice that.
constexpr double kDirectionSlack = 1.2e-7;
inline double DirectionLow(float coordinate) {
    return static_cast<double>(coordinate) - kDirectionSlack;
}
inline double DirectionHigh(float coordinate) {
    return static_cast<double>(coordinate) + kDirectionSlack;
}
inline double ShortestLength(float length) { return static_cast<double>(length) * (1.0 - 2.4e-7); }

namespace parallel_test {

constexpr double kCrossSlack = 1e-13;
constexpr double kReach = GEO_EPS * (1.0 + 1e-6);

// False only when no segment of a direction in the box and at least the given
// length can pass the parallel test with the receiver.
inline bool MayPass(const SegmentDirection& receiver, double loX, double hiX, double loY,
                    double hiY, double shortest) {
    // cross(e1, e) = e1.x e.y - e1.y e.x is linear in e: its range over the box
    // comes from the ends of each term's range.
    const double yLow = std::min(receiver.x * loY, receiver.x * hiY);
    const double yHigh = std::max(receiver.x * loY, receiver.x * hiY);
    const double xLow = std::min(receiver.y * loX, receiver.y * hiX);
    const double xHigh = std::max(receiver.y * loX, receiver.y * hiX);
    const double least = std::max({yLow - xHigh, xLow - yHigh, 0.0});
    return (least - kCrossSlack) * (receiver.length * shortest) <= kReach;
}

}  // namespace parallel_test

template <class Visit>
void ParallelSegmentEnds::ForEachInRings(const CGeoPoint& centreA, const CGeoPoint& centreB,
                                         double low, double high, const SegmentDirection& receiver,
                                         Visit visit) const {
    if (m_nodes.empty()) return;
    const DistanceRing rings[2] = {DistanceRing(centreA, low, high),
                                   DistanceRing(centreB, low, high)};
    // Depth-first, each node with the rings that may still meet it (bit k: ring k):
    // at most one waiting sibling per level.
    std::pair<int, int> pending[128];
    int count = 0;
    pending[count++] = {0, 3};
    while (count > 0) {
        --count;
        const int index = pending[count].first;
        const int asked = pending[count].second;
        const Node& node = m_nodes[static_cast<size_t>(index)];
        const Box& turns = node.directions;
        const Box& box = node.ends;
        const auto mayPass = [&] {
            return parallel_test::MayPass(receiver, turns.loX, turns.hiX, turns.loY, turns.hiY,
                                          node.shortest);
        };
        const auto meeting = [&] {
            int met = 0;
            for (int k = 0; k < 2; ++k) {
                if ((asked >> k & 1) != 0 &&
                    rings[k].MayMeetBox(box.loX, box.hiX, box.loY, box.hiY))
                    met |= 1 << k;
            }
            return met;
        };
        // The test likelier to prune first.
        int met = 0;
        if (node.apartByDirection) {
            if (!mayPass() || (met = meeting()) == 0) continue;
        } else {
            if ((met = meeting()) == 0 || !mayPass()) continue;
        }
        if (node.left >= 0) {
            pending[count++] = {node.right, met};
            pending[count++] = {node.left, met};
            continue;
        }
        for (int p = node.first; p < node.last; ++p) {
            const End& end = m_ends[static_cast<size_t>(p)];
            const bool inRing = ((met & 1) != 0 && rings[0].Holds(end.point)) ||
                                ((met & 2) != 0 && rings[1].Holds(end.point));
            if (inRing &&
                parallel_test::MayPass(receiver, DirectionLow(end.directionX),
                                       DirectionHigh(end.directionX), DirectionLow(end.directionY),
                                       DirectionHigh(end.directionY), ShortestLength(end.length)))
                visit(end.segment);
        }
    }
}

}  // namespace kestrelle::detail
