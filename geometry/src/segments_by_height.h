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
// Segments of ordinary height are listed in every band of equal height that their
// range reaches (the bands about as high as the median segment), so a query reads
// one short list; the band of a height, computed in doubles, is monotone in the
// height, so a segment whose range holds it is listed in its band. Much taller segments are kept
// sorted by their low bound, in blocks under a tree of the largest high bound of each run of
// blocks, where a query visits about (1 + matches) * log n blocks.
class SegmentsByHeight {
  public:
    explicit SegmentsByHeight(const CGeoCurve& curve);

    // False when the index cannot answer for this height (a height or a vertex that
    // is not finite): the caller then asks every segment.
    bool Covers(double y) const { return m_usable && std::isfinite(y); }

    // Calls visit(segment) for each segment that can reach height y, and for some
    // near it that cannot, in no particular order, until visit returns false.
    // Requires Covers(y).
    template <class Visit>
    void ForEachNear(double y, Visit visit) const {
        if (!m_bandStart.empty()) {
            const size_t band = BandOf(y);
            for (size_t p = m_bandStart[band]; p < m_bandStart[band + 1]; ++p) {
                if (!visit(m_inBands[p])) return;
            }
        }
        ForEachTallNear(y, visit);
    }

  private:
    static constexpr int kBlock = 16;
    struct Entry {
        double low;
        double high;
        int segment;
    };

    static void SortByLow(std::vector<Entry>& entries);
    void BuildBands(const std::vector<Entry>& entries);
    void BuildTallTree(std::vector<Entry> tall);
    size_t BandOf(double y) const;
    template <class Visit>
    void ForEachTallNear(double y, Visit visit) const;

    bool m_usable = false;
    // Bands of ordinary segments.
    double m_bottom = 0.0;
    double m_bandScale = 1.0;         // bands per unit of height
    double m_tallSpan = -HUGE_VAL;    // taller segments go to the tree (all without bands)
    std::vector<size_t> m_bandStart;  // band b: m_inBands[m_bandStart[b] .. m_bandStart[b+1]]
    std::vector<int> m_inBands;
    // Tree of tall segments.
    int m_blocks = 0;                // a power of two
    std::vector<Entry> m_tall;       // ascending low bounds
    std::vector<double> m_blockLow;  // first low bound of each block
    std::vector<double> m_high;      // tree: node k has children 2k, 2k + 1; blocks at m_blocks
};

template <class Visit>
void SegmentsByHeight::ForEachTallNear(double y, Visit visit) const {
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
        return m_blockLow[static_cast<size_t>(first)] <= y &&
               m_high[static_cast<size_t>(node)] >= y;
    };
    if (mayMatch(1, 0)) pending[count++] = Run{1, 0, m_blocks};
    while (count > 0) {
        const Run run = pending[--count];
        if (run.width > 1) {
            const int half = run.width / 2;
            if (mayMatch(2 * run.node + 1, run.first + half)) {
                pending[count++] = Run{2 * run.node + 1, run.first + half, half};
            }
            if (mayMatch(2 * run.node, run.first))
                pending[count++] = Run{2 * run.node, run.first, half};
            continue;
        }
        const size_t last = std::min(m_tall.size(), static_cast<size_t>(run.first + 1) * kBlock);
        for (size_t p = static_cast<size_t>(run.first) * kBlock; p < last; ++p) {
            const Entry& entry = m_tall[p];
            if (entry.low > y) break;
            if (entry.high >= y && !visit(entry.segment)) return;
        }
    }
}

}  // namespace kestrelle::detail
