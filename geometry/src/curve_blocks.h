// The reaches of a curve's blocks of consecutive segments, for a caller that edits
// the curve near its end many times over and asks each time which segments lie near
// some small region. Internal to the library; not installed.
#pragma once

#include <algorithm>
#include <vector>

#include "kestrelle/geo_curve.h"
#include "segment_pairs.h"

namespace kestrelle::detail {

// Block b holds segments kSegments * b up to the next block's first one (the last
// block fewer), and so vertices kSegments * b .. kSegments * (b + 1), the last one
// shared with the next block: each segment lies in one block with both its ends.
class CurveBlocks {
  public:
    static constexpr int kSegments = 32;

    // Whether the blocks were worked out for a curve of this many vertices.
    bool Fit(const CGeoCurve& curve) const { return m_points == curve.GetPointCount(); }
    // Works out again the blocks of the curve that hold a vertex from unchanged on:
    // the curve has its vertices before unchanged from when the blocks were last
    // worked out, and only those.
    void Refresh(const CGeoCurve& curve, int unchanged);
    int Count() const { return static_cast<int>(m_reaches.size()); }
    // The first segment of block b and the one after its last.
    int First(int b) const { return b * kSegments; }
    int End(int b) const { return std::min((b + 1) * kSegments, m_points - 1); }
    const VerticesReach& Reach(int b) const { return m_reaches[static_cast<size_t>(b)]; }
    // Calls visit(first, end, reach) for each block in order, after working out the
    // reach of each on the way when the blocks do not fit the curve.
    template <class Visit>
    void ForEach(const CGeoCurve& curve, Visit visit);

  private:
    std::vector<VerticesReach> m_reaches;
    int m_points = -1;
};

template <class Visit>
void CurveBlocks::ForEach(const CGeoCurve& curve, Visit visit) {
    const bool fit = Fit(curve);
    if (!fit) {
        m_points = curve.GetPointCount();
        const int segments = std::max(m_points - 1, 0);
        m_reaches.resize(static_cast<size_t>((segments + kSegments - 1) / kSegments));
    }
    for (int b = 0; b < Count(); ++b) {
        if (!fit) {
            m_reaches[static_cast<size_t>(b)] =
                ReachOf(curve.GetData() + First(b), End(b) - First(b) + 1);
        }
        visit(First(b), End(b), Reach(b));
    }
}

}  // namespace kestrelle::detail
