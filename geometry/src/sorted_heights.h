// Heights kept sorted, for asking whether one lies within GEO_EPS of a range of
// heights in logarithmic time. Internal to the library; not installed.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "kestrelle/geo_point.h"

namespace kestrelle::detail {

// Heights that are not a number are only noted, since they do not sort.
class SortedHeights {
  public:
    void Add(double height) {
        if (std::isnan(height)) {
            m_anyNaN = true;
            return;
        }
        m_sorted.insert(std::upper_bound(m_sorted.begin(), m_sorted.end(), height), height);
    }

    void Join(const SortedHeights& later) {
        m_anyNaN = m_anyNaN || later.m_anyNaN;
        std::vector<double> joined(m_sorted.size() + later.m_sorted.size());
        std::merge(m_sorted.begin(), m_sorted.end(), later.m_sorted.begin(), later.m_sorted.end(),
                   joined.begin());
        m_sorted = std::move(joined);
    }

    // Whether some height h has neither low - h > GEO_EPS nor h - high > GEO_EPS (a
    // NaN height has neither). Since rounding is monotone, the first holds for a
    // leading run of the sorted heights and the second for a trailing one, so only
    // the first height after the leading run needs asking. With low == high this is
    // !(fabs(low - h) > GEO_EPS), as h - low is exactly -(low - h). Ranges clear of
    // the lowest or highest height, the most common answer, take two comparisons.
    bool Near(double low, double high) const {
        if (m_anyNaN) return true;
        if (m_sorted.empty() || low - m_sorted.back() > GEO_EPS ||
            m_sorted.front() - high > GEO_EPS)
            return false;
        const auto first = std::partition_point(m_sorted.begin(), m_sorted.end(),
                                                [low](double h) { return low - h > GEO_EPS; });
        return first != m_sorted.end() && !(*first - high > GEO_EPS);
    }

  private:
    std::vector<double> m_sorted;
    bool m_anyNaN = false;
};

}  // namespace kestrelle::detail
