#include "fill_reach.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace kestrelle::detail::fill {

namespace {

// The bits of a 16-bit number spread to the even places of 32 bits.
uint32_t Spread(uint32_t v) {
    v = (v | (v << 8)) & 0x00ff00ffu;
    v = (v | (v << 4)) & 0x0f0f0f0fu;
    v = (v | (v << 2)) & 0x33333333u;
    v = (v | (v << 1)) & 0x55555555u;
    return v;
}

// The place of a value in lo .. hi on a grid of 2^16 steps (0 where the quotient is
// not a number, as when the range overflows).
uint32_t GridStep(double value, double lo, double hi) {
    const double t = (value - lo) / (hi - lo);
    if (!(t > 0.0)) return 0;
    if (t >= 1.0) return 65535;
    return static_cast<uint32_t>(t * 65535.0);
}

// The centre of a reach; -HUGE_VAL across and up for a wild one.
CGeoPoint CentreOf(const Reach& reach) {
    if (reach.wild) return CGeoPoint(-HUGE_VAL, -HUGE_VAL);
    return CGeoPoint(0.5 * reach.minX + 0.5 * reach.maxX, 0.5 * reach.minY + 0.5 * reach.maxY);
}

}  // namespace

HoleStore::HoleStore(const CCurveArray& list) : m_curves(list) {
    const int count = list.GetSize();
    std::vector<Reach> reaches;
    reaches.reserve(static_cast<size_t>(count));
    Reach all;
    for (int i = 0; i < count; ++i) {
        reaches.push_back(ReachOf(CurveAt(list, i)));
        if (!reaches.back().wild) all.Add(reaches.back());
    }
    // The order of the centres of the holes' reaches along the Z curve over the reach of
    // them all; holes with wild vertices last.
    std::vector<std::pair<uint64_t, int>> order;
    order.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const Reach& reach = reaches[static_cast<size_t>(i)];
        uint64_t key = UINT64_MAX;
        if (!reach.wild) {
            const CGeoPoint centre = CentreOf(reach);
            key = Spread(GridStep(centre.x, all.minX, all.maxX)) |
                  (static_cast<uint64_t>(Spread(GridStep(centre.y, all.minY, all.maxY))) << 1);
        }
        order.emplace_back(key, i);
    }
    std::sort(order.begin(), order.end());
    std::vector<double> heights;
    for (const Reach& reach : reaches) {
        if (!reach.wild) heights.push_back(GrownHigh(reach) - GrownLow(reach));
    }
    if (!heights.empty()) {
        const auto middle = heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2);
        std::nth_element(heights.begin(), middle, heights.end());
        m_medianGrownHeight = *middle;
    }
    size_t total = 0;
    for (int i = 0; i < count; ++i) total += static_cast<size_t>(CurveAt(list, i).GetPointCount());
    m_vertices.reserve(total);
    m_slots.reserve(static_cast<size_t>(count));
    m_slotOf.resize(static_cast<size_t>(count));
    for (const auto& [key, hole] : order) {
        const CGeoCurve& curve = CurveAt(list, hole);
        m_slotOf[static_cast<size_t>(hole)] = static_cast<int>(m_slots.size());
        const Reach& reach = reaches[static_cast<size_t>(hole)];
        m_slots.push_back({reach, CentreOf(reach), m_vertices.size(), curve.GetPointCount()});
        m_vertices.insert(m_vertices.end(), curve.GetData(),
                          curve.GetData() + curve.GetPointCount());
    }
}

}  // namespace kestrelle::detail::fill
