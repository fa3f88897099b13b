#include "curve_blocks.h"

#include <algorithm>

namespace kestrelle::detail {

void CurveBlocks::Refresh(const CGeoCurve& curve, int unchanged) {
    const int points = curve.GetPointCount();
    const int segments = std::max(points - 1, 0);
    const int count = (segments + kSegments - 1) / kSegments;
    // The vertices known to be unchanged; block b keeps its reach when its last
    // vertex, kSegments * (b + 1), lies among them.
    const int valid = m_points < 0 ? 0 : std::clamp(unchanged, 0, std::min(m_points, points));
    const int kept = std::min(valid > 0 ? (valid - 1) / kSegments : 0, count);
    m_points = points;
    m_reaches.resize(static_cast<size_t>(count));
    for (int b = kept; b < count; ++b) {
        const int first = First(b);
        m_reaches[static_cast<size_t>(b)] = ReachOf(curve.GetData() + first, End(b) - first + 1);
    }
}

}  // namespace kestrelle::detail
