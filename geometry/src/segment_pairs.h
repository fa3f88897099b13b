// Candidate search for the crossing algorithms: which segment pairs can meet.
// Internal to the library; not installed.
#pragma once

#include <utility>
#include <vector>

#include "kestrelle/geo_curve.h"

namespace kestrelle::detail {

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
//   or of the segment ends pruned by direction, is asked.
// A segment with a coordinate that is not finite or exceeds 1e100 is paired with
// every segment of the other side.
class SegmentPairs {
  public:
    // How the ring search finds the arguments in reach of a receiver's rings: where
    // few chunks of segments are in reach of each other, by trying the vertices of
    // those chunks; else by vertex, or where a sample of queries finds the rings
    // crossing the arguments often, by segment end and direction. The others force
    // one way, so that tests reach each on small curves.
    enum class RingIndex { kChosen, kNearbyChunks, kByVertex, kByDirection };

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

    std::vector<int> m_offsets;    // receivers of argument i: m_offsets[i] .. m_offsets[i+1]
    std::vector<int> m_receivers;  // ascending within each argument
};

}  // namespace kestrelle::detail
