#include "segments_by_height.h"

#include <algorithm>
#include <cmath>

namespace kestrelle::detail {

namespace {

constexpr double kMargin = 4.0 * GEO_EPS;

}  // namespace

SegmentsByHeight::SegmentsByHeight(const CGeoCurve& curve) {
    const int segments = curve.GetSegmentCount();
    if (segments <= 0) return;
    const CGeoPoint* points = curve.GetData();
    std::vector<double> low(static_cast<size_t>(segments));
    std::vector<double> high(static_cast<size_t>(segments));
    double bottom = HUGE_VAL;
    double top = -HUGE_VAL;
    double spans = 0.0;
    for (int i = 0; i < segments; ++i) {
        const double a = points[i].y;
        const double b = points[i + 1].y;
        low[static_cast<size_t>(i)] = std::min(a, b) - kMargin;
        high[static_cast<size_t>(i)] = std::max(a, b) + kMargin;
        if (!std::isfinite(a) || !std::isfinite(b)) return;
        bottom = std::min(bottom, low[static_cast<size_t>(i)]);
        top = std::max(top, high[static_cast<size_t>(i)]);
        spans += high[static_cast<size_t>(i)] - low[static_cast<size_t>(i)];
    }

    // About one bucket per segment, but never so thin that the segments' spans
    // would list them in more than about twice as many buckets as there are segments.
    const double range = top - bottom;
    const double height = std::max(range / segments, spans / (2.0 * segments));
    m_usable = true;
    m_bottom = bottom;
    if (std::isfinite(range) && range > 0.0 && std::isfinite(height) && height > 0.0) {
        m_bucketHeight = height;
        m_bucketCount = static_cast<int>(std::min<double>(segments, std::ceil(range / height)));
        m_bucketCount = std::max(m_bucketCount, 1);
    }

    m_offsets.assign(static_cast<size_t>(m_bucketCount) + 1, 0);
    for (int i = 0; i < segments; ++i) {
        const int last = BucketOf(high[static_cast<size_t>(i)]);
        for (int b = BucketOf(low[static_cast<size_t>(i)]); b <= last; ++b) {
            ++m_offsets[static_cast<size_t>(b) + 1];
        }
    }
    for (int b = 0; b < m_bucketCount; ++b) {
        m_offsets[static_cast<size_t>(b) + 1] += m_offsets[static_cast<size_t>(b)];
    }
    m_segments.resize(static_cast<size_t>(m_offsets.back()));
    std::vector<int> fill(m_offsets.begin(), m_offsets.end() - 1);
    for (int i = 0; i < segments; ++i) {
        const int last = BucketOf(high[static_cast<size_t>(i)]);
        for (int b = BucketOf(low[static_cast<size_t>(i)]); b <= last; ++b) {
            m_segments[static_cast<size_t>(fill[static_cast<size_t>(b)]++)] = i;
        }
    }
}

bool SegmentsByHeight::Covers(double y) const { return m_usable && std::isfinite(y); }

int SegmentsByHeight::BucketOf(double y) const {
    const double position = (y - m_bottom) / m_bucketHeight;
    if (!(position > 0.0)) return 0;
    if (position >= m_bucketCount) return m_bucketCount - 1;
    return static_cast<int>(position);
}

SegmentsByHeight::Range SegmentsByHeight::SegmentsNear(double y) const {
    const int bucket = BucketOf(y);
    const int* data = m_segments.data();
    return Range{data + m_offsets[static_cast<size_t>(bucket)],
                 data + m_offsets[static_cast<size_t>(bucket) + 1]};
}

}  // namespace kestrelle::detail
