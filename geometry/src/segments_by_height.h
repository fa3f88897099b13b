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
// The segments are kept sorted by their low bound, in blocks of 16 under a tree of
// the largest high bound of each run of blocks, so a query visits only the blocks
// that hold a match: about (1 + matches) * (16 + log n) steps.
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
    static constexpr int kBlock = 16;
    struct Entry {
        double low;
        double high;
        int segment;
    };

    static void SortByLow(std::vector<Entry>& entries);

    bool m_usable = false;
    int m_blocks = 0;               // a power of two
    std::vector<Entry> m_entries;   // ascending low bounds
    std::vector<double> m_blockLow; // first low bound of each block
    std::vector<double> m_high;     // tree: node k has children 2k, 2k + 1; blocks at m_blocks
};

template <class Visit>
void SegmentsByHeight::ForEachNear(double y, Visit visit) const {
    if (m_blocks == 0) return;
    struct Run {
        int node;
        int first;  // first block the node covers
        int width;  // number of blocks it covers
    };
    Run pending[64];  // depth-first: at most one waiting sibling per level
    int count = 0;
    // Low bounds ascend, so a run whose first one lies above y holds no match.
    const auto mayMatch = [this, y](int node, int first) {
        return m_blockLow[static_cast<size_t>(first)] <= y && m_high[static_cast<size_t>(node)] >= y;
    };
    if (mayMatch(1, 0)) pending[count++] = Run{1, 0, m_blocks};
    while (count > 0) {
        const Run run = pending[--count];
        if (run.width > 1) {
            const int half = run.width / 2;
            if (mayMatch(2 * run.node + 1, run.first + half)) {
                pending[count++] = Run{2 * run.node + 1, run.first + half, half};
            }
            if (mayMatch(2 * run.node, run.first)) pending[count++] = Run{2 * run.node, run.first, half};
            continue;
        }
        const size_t last = std::min(m_entries.size(), static_cast<size_t>(run.first + 1) * kBlock);
        for (size_t p = static_cast<size_t>(run.first) * kBlock; p < last; ++p) {
            const Entry& entry = m_entries[p];
            if (entry.low > y) break;
            if (entry.high >= y && !visit(entry.segment)) return;
        }
    }
}

}  // namespace kestrelle::detail
