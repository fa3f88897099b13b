// Candidate search for the crossing algorithms: which segment pairs can meet.
// Internal to the library; not installed.
#pragma once

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "kestrelle/geo_curve.h"
#include "vertices_by_distance.h"

namespace kestrelle::detail {

// The margin by which the sweep grows each segment's box.
inline constexpr double kSweepMargin = 4.0 * GEO_EPS;

// Segments i and j of one curve of segmentCount segments that share a vertex (or are
// one), the first and the last counting as neighbours whether or not the curve is
// closed: the self-contacts leave them out.
inline bool AreNeighbourSegments(int i, int j, int segmentCount) {
    const int last = segmentCount - 1;
    return j == i || j == i + 1 || j == i - 1 || (i == 0 && j == last) || (j == 0 && i == last);
}

// The pairs of segments for which CGeoSegment::Intersect can return 1 (and some for
// which it cannot), found by two searches instead of testing every pair.
//
// Why no pair that can give 1 is lost. Let R = AB be the receiver and S = PQ the
// argument of Intersect, both with finite coordinates of magnitude at most 1e100.
// - Crossing branch: the crossing is computed from products that stay finite, so it
//   is finite or infinite, never NaN, and an infinite one fails the range tests.
//   A finite crossing that passes them lies, axis by axis, within GEO_EPS (plus
//   rounding) of the spans of both segments, so the two boxes grown by 4 GEO_EPS
//   meet; since rounding is monotone, the grown bounds computed in doubles still
//   enclose the exact ones. A sort-and-sweep over those boxes finds these pairs.
// - Parallel branch: result 1 needs the computed distance from A or B to P or Q to
//   equal the computed |AB| exactly. Without overflow, each computed distance is
//   within a relative 1e-15 and an absolute 1e-160 (underflow) of the exact one, so
//   the exact distance from A or B to P or Q lies within a relative 1e-12 and an
//   absolute 1e-100 of |AB|. It also needs |det| <= GEO_EPS, a bound on the sine of
//   the angle between the segments (ParallelSegmentEnds). A ring search round A and
//   B over the argument's segment ends finds these pairs, however far apart the
//   segments lie: where the rings reach only a few runs of segments, the box sweep
//   finds those runs and each vertex there is tried; else an index of the vertices,
//   or of the segment ends pruned by direction, is asked. Where the arguments'
//   vertices lie on few horizontal lines, a search along each line finds the
//   vertices in each ring instead.
// A segment with a coordinate that is not finite or exceeds 1e100 is paired with
// every segment of the other side.
class SegmentPairs {
  public:
    // How the ring search finds the arguments in reach of a receiver's rings: where
    // the arguments' vertices lie on few horizontal lines, by row; else where few
    // chunks of segments are in reach of each other, by trying the vertices of
    // those chunks; else by vertex, or where a sample of queries finds the rings
    // crossing the arguments often, by segment end and direction. The others force
    // one way, so that tests reach each on small curves; kByRow only where the
    // vertices allow it, choosing otherwise.
    enum class RingIndex { kChosen, kNearbyChunks, kByVertex, kByDirection, kByRow };

    // Candidates for Intersect(receivers segment j, arguments segment i).
    static SegmentPairs Between(const CGeoCurve& arguments, const CGeoCurve& receivers,
                                RingIndex ringIndex = RingIndex::kChosen);
    // Candidates for Intersect(segment j, segment i) of one curve, i and j not
    // neighbours (AreNeighbourSegments).
    static SegmentPairs Within(const CGeoCurve& curve, RingIndex ringIndex = RingIndex::kChosen);

    struct Range {
        const int* first;
        const int* last;
        const int* begin() const { return first; }
        const int* end() const { return last; }
    };
    // The receiver segments to test against argument segment i, ascending, each once.
    Range ReceiversOf(int argument) const;

  private:
    using Pairs = std::vector<std::pair<int, int>>;  // (argument, receiver)

    static void AddIndexedRingPairs(const CGeoCurve& arguments, const CGeoCurve& receivers,
                                    bool sameCurve, RingIndex ringIndex, Pairs& pairs);
    static SegmentPairs FromPairs(const Pairs& pairs, int argumentCount);
    // Between for receivers that FewReceivers can judge: each of them for every
    // argument segment near them.
    static SegmentPairs WithFewReceivers(const CGeoCurve& arguments, const CGeoCurve& receivers);

    std::vector<int> m_offsets;    // receivers of argument i: m_offsets[i] .. m_offsets[i+1]
    std::vector<int> m_receivers;  // ascending within each argument
};

// The extremes of some consecutive vertices' coordinates, NaNs left out, and whether
// some coordinate is not tame (beyond 1e100 or NaN).
struct VerticesReach {
    double loX = HUGE_VAL;
    double hiX = -HUGE_VAL;
    double loY = HUGE_VAL;
    double hiY = -HUGE_VAL;
    bool wild = false;
};

inline VerticesReach ReachOf(const CGeoPoint* vertices, int count) {
    constexpr double largestTame = 1e100;
    VerticesReach reach;
    for (int i = 0; i < count; ++i) {
        const CGeoPoint& p = vertices[i];
        reach.wild |= !(std::fabs(p.x) <= largestTame) | !(std::fabs(p.y) <= largestTame);
        reach.loX = p.x < reach.loX ? p.x : reach.loX;
        reach.hiX = p.x > reach.hiX ? p.x : reach.hiX;
        reach.loY = p.y < reach.loY ? p.y : reach.loY;
        reach.hiY = p.y > reach.hiY ? p.y : reach.hiY;
    }
    return reach;
}

// ReachOf vertices whose coordinates, NaNs left out, have these extremes, given
// whether some coordinate is a NaN or infinite: the finite ones beyond 1e100 are the
// rest of those that are not tame.
inline VerticesReach ReachOfExtremes(double loX, double hiX, double loY, double hiY, bool wild) {
    VerticesReach reach{loX, hiX, loY, hiY, wild};
    reach.wild = wild || !IsTame(CGeoPoint(loX, loY)) || !IsTame(CGeoPoint(hiX, hiY));
    return reach;
}

// For a curve of few segments with tame coordinates as the receivers: whether an
// argument segment lies near enough to them that Intersect may return 1 for it and
// one of them, by the bounds of SegmentPairs. Asked segment by segment, it spares
// the sweep and the ring search over a long curve of arguments.
class FewReceivers {
  public:
    static constexpr int kMostReceivers = 8;

    // Whether the receivers are few and tame enough for this test.
    static bool Usable(const CGeoCurve& receivers);
    // Requires Usable(receivers).
    explicit FewReceivers(const CGeoCurve& receivers);
    // False only when Intersect returns 1 for no receiver and this argument segment.
    bool Reach(const CGeoPoint& start, const CGeoPoint& end) const;
    // True only when Reach is false for each segment between count consecutive
    // vertices: all of them tame and beyond one and the same side of both the grown
    // box and the ring.
    bool MissesAll(const CGeoPoint* vertices, int count) const {
        return Misses(ReachOf(vertices, count));
    }
    // MissesAll for the vertices of this reach.
    bool Misses(const VerticesReach& reach) const;

  private:
    // Low x, high x, low y, high y: of the receivers' boxes grown by the sweep's
    // margin, and of their vertices grown by the parallel branch's ring.
    double m_grown[4] = {HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
    double m_ring[4] = {HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
};

// Inline: asked once per segment of a long curve. The grown box is the sweep's
// (GrowBox), and a segment with a coordinate that is not tame reaches everything.
inline bool FewReceivers::Reach(const CGeoPoint& start, const CGeoPoint& end) const {
    const auto inRing = [this](const CGeoPoint& p) {
        return m_ring[0] <= p.x && p.x <= m_ring[1] && m_ring[2] <= p.y && p.y <= m_ring[3];
    };
    if (!IsTame(start) || !IsTame(end)) return true;
    return (std::min(start.x, end.x) - kSweepMargin <= m_grown[1] &&
            m_grown[0] <= std::max(start.x, end.x) + kSweepMargin &&
            std::min(start.y, end.y) - kSweepMargin <= m_grown[3] &&
            m_grown[2] <= std::max(start.y, end.y) + kSweepMargin) ||
           inRing(start) || inRing(end);
}

// A segment whose ends both lie beyond a side fails that side's test of the grown
// box (its bound there is one of the two ends, the same arithmetic) and neither end
// is in the ring; since rounding is monotone, the vertices' extremes tell for all.
// A coordinate that is not tame (NaN included) keeps the vertices.
inline bool FewReceivers::Misses(const VerticesReach& reach) const {
    return !reach.wild && ((reach.hiX + kSweepMargin < m_grown[0] && reach.hiX < m_ring[0]) ||
                           (reach.loX - kSweepMargin > m_grown[1] && reach.loX > m_ring[1]) ||
                           (reach.hiY + kSweepMargin < m_grown[2] && reach.hiY < m_ring[2]) ||
                           (reach.loY - kSweepMargin > m_grown[3] && reach.loY > m_ring[3]));
}

}  // namespace kestrelle::detail
