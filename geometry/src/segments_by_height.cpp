#include "segments_by_height.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kestrelle::detail {

SegmentsByHeight::SegmentsByHeight(const CGeoCurve& curve) {
    const int segments = curve.GetSegmentCount();
    if (segments <= 0) return;
    const CGeoPoint* points = curve.GetData();
    for (int i = 0; i <= segments; ++i) {
        if (!std::isfinite(points[i].y)) return;
    }
    constexpr double margin = 4.0 * GEO_EPS;
    std::vector<int> order(static_cast<size_t>(segments));
    std::iota(order.begin(), order.end(), 0);
    const auto low = [points, margin](int i) {
        return std::min(points[i].y, points[i + 1].y) - margin;
    };
    std::sort(order.begin(), order.end(), [&low](int a, int b) { return low(a) < low(b); });

    m_leaves = 1;
    while (m_leaves < segments) m_leaves *= 2;
    m_low.resize(static_cast<size_t>(segments));
    m_segment = order;
    m_high.assign(2 * static_cast<size_t>(m_leaves), -HUGE_VAL);
    for (int p = 0; p < segments; ++p) {
        const int i = order[static_cast<size_t>(p)];
        m_low[static_cast<size_t>(p)] = low(i);
        m_high[static_cast<size_t>(m_leaves + p)] = std::max(points[i].y, points[i + 1].y) + margin;
    }
    for (int node = m_leaves - 1; node >= 1; --node) {
        m_high[static_cast<size_t>(node)] = std::max(m_high[2 * static_cast<size_t>(node)],
                                                     m_high[2 * static_cast<size_t>(node) + 1]);
    }
    m_usable = true;
}

}  // namespace kestrelle::detail
