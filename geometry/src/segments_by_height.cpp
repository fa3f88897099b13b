#include "segments_by_height.h"

#include <algorithm>
#include <cmath>

namespace kestrelle::detail {

// A merge sort of the runs as they come: a curve's heights rise and fall in long
// monotone runs, so few passes are needed (a quicksort would rather slow down).
void SegmentsByHeight::SortByLow(std::vector<Entry>& entries) {
    const auto lower = [](const Entry& a, const Entry& b) { return a.low < b.low; };
    const size_t count = entries.size();
    std::vector<size_t> bounds{0};
    for (size_t first = 0; first < count;) {
        size_t last = first + 1;
        if (last < count && lower(entries[last], entries[first])) {
            while (last < count && lower(entries[last], entries[last - 1])) ++last;
            std::reverse(entries.begin() + static_cast<std::ptrdiff_t>(first),
                         entries.begin() + static_cast<std::ptrdiff_t>(last));
        } else {
            while (last < count && !lower(entries[last], entries[last - 1])) ++last;
        }
        bounds.push_back(last);
        first = last;
    }
    std::vector<Entry> merged(count);
    while (bounds.size() > 2) {
        std::vector<size_t> mergedBounds{0};
        for (size_t r = 0; r + 1 < bounds.size(); r += 2) {
            const auto at = [&entries](size_t p) {
                return entries.begin() + static_cast<std::ptrdiff_t>(p);
            };
            const size_t end = r + 2 < bounds.size() ? bounds[r + 2] : bounds[r + 1];
            std::merge(at(bounds[r]), at(bounds[r + 1]), at(bounds[r + 1]), at(end),
                       merged.begin() + static_cast<std::ptrdiff_t>(bounds[r]), lower);
            mergedBounds.push_back(end);
        }
        entries.swap(merged);
        bounds.swap(mergedBounds);
    }
}

SegmentsByHeight::SegmentsByHeight(const CGeoCurve& curve) {
    const int segments = curve.GetSegmentCount();
    if (segments <= 0) return;
    const CGeoPoint* points = curve.GetData();
    constexpr double margin = 4.0 * GEO_EPS;
    m_entries.reserve(static_cast<size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        const double a = points[i].y;
        const double b = points[i + 1].y;
        if (!std::isfinite(a) || !std::isfinite(b)) return;
        m_entries.push_back(Entry{std::min(a, b) - margin, std::max(a, b) + margin, i});
    }
    SortByLow(m_entries);

    const int blocks = (segments + kBlock - 1) / kBlock;
    m_blocks = 1;
    while (m_blocks < blocks) m_blocks *= 2;
    m_high.assign(2 * static_cast<size_t>(m_blocks), -HUGE_VAL);
    m_blockLow.assign(static_cast<size_t>(m_blocks), HUGE_VAL);
    for (int p = segments - 1; p >= 0; --p) {
        m_blockLow[static_cast<size_t>(p / kBlock)] = m_entries[static_cast<size_t>(p)].low;
        double& high = m_high[static_cast<size_t>(m_blocks + p / kBlock)];
        high = std::max(high, m_entries[static_cast<size_t>(p)].high);
    }
    for (int node = m_blocks - 1; node >= 1; --node) {
        m_high[static_cast<size_t>(node)] = std::max(m_high[2 * static_cast<size_t>(node)],
                                                     m_high[2 * static_cast<size_t>(node) + 1]);
    }
    m_usable = true;
}

}  // namespace kestrelle::detail
