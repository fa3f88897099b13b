// Height index of a curve's segments for the point-in-curve test of many points.
// Internal to the library; not installed.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "kestrelle/geo_curve.h"

namespace kestrelle::detail {

// Finds the segments whose height range, grown by 4 GEO_EPS, holds a given height.
// The point-in-curve test skips every other segment: its height test (a horizontal
// segment within GEO_EPS of the height, or a height within GEO_EPS of the segment's
// range) fails for it, and since rounding is monotone the grown bounds computed in
// doubles still hold every height that passes. Asking only these segments therefore
// gives the same answer as asking all.
//
// The segments are kept sorted by their low bound under a tree of the largest high
// bound of each run, so a query visits only the runs that hold a match: about
// (1 + matches) * log n steps.
class SegmentsByHeight {
public:
    explicit SegmentsByHeight(const CGeoCurve& curve);

    // False when the index cannot answer for this height (a height or a vertex that
    // is not finite): the caller then asks every segment.
    bool Covers(double y) const { return m_usable && std::isfinite(y); }

    // Calls visit(segment) for each segment that can reach height y, in no particular
    // order, until visit returns false. Requires Covers(y).
    template <class Visit>
    void ForEachNear(double y, Visit visit) const;

private:
    bool m_usable = false;
    int m_leaves = 0;              // a power of two, at least the segment count
    std::vector<double> m_low;     // low bounds, ascending
    std::vector<int> m_segment;    // the segment of each low bound
    std::vector<double> m_high;    // tree: node k covers children 2k, 2k + 1; leaves at m_leaves
};

template <class Visit>
void SegmentsByHeight::ForEachNear(double y, Visit visit) const {
    if (m_leaves == 0) return;
    // Only positions whose low bound is at most y can match.
    const int end = static_cast<int>(
        std::upper_bound(m_low.begin(), m_low.end(), y) - m_low.begin());
    struct Run {
        int node;
        int start;  // first position the node covers
        int width;  // number of positions it covers
    };
    Run pending[64];  // depth-first: at most one waiting sibling per level
    int count = 0;
    pending[count++] = Run{1, 0, m_leaves};
    while (count > 0) {
        const Run run = pending[--count];
        if (run.start >= end || m_high[static_cast<size_t>(run.node)] < y) continue;
        if (run.width == 1) {
            if (!visit(m_segment[static_cast<size_t>(run.start)])) return;
            continue;
        }
        const int half = run.width / 2;
        pending[count++] = Run{2 * run.node + 1, run.start + half, half};
        pending[count++] = Run{2 * run.node, run.start, half};
    }
}

}  // namespace kestrelle::detail
