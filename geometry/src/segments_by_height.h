// Height index of a curve's segments for the point-in-curve test of many points.
// Internal to the library; not installed.
#pragma once

#include <vector>

#include "kestrelle/geo_curve.h"

namespace kestrelle::detail {

// Buckets of equal height over the curve's height range; each segment is listed,
// in ascending index, in every bucket that its height range grown by 4 GEO_EPS
// reaches. The point-in-curve test skips every segment whose grown range misses
// the point's height: its height test (a horizontal segment within GEO_EPS of the
// height, or a height within GEO_EPS of the segment's range) fails for it, and
// since rounding is monotone, the grown bounds and the bucket of a height computed
// in doubles keep every segment that passes it. Asking the segments of one bucket
// instead of all therefore gives the same answer.
class SegmentsByHeight {
public:
    explicit SegmentsByHeight(const CGeoCurve& curve);

    struct Range {
        const int* first;
        const int* last;
        const int* begin() const { return first; }
        const int* end() const { return last; }
    };
    // False when the index cannot answer for this height (a height or a vertex that
    // is not finite): the caller then tests every segment.
    bool Covers(double y) const;
    // Ascending indices of the segments that can reach height y; requires Covers(y).
    Range SegmentsNear(double y) const;

private:
    int BucketOf(double y) const;

    bool m_usable = false;
    double m_bottom = 0.0;
    double m_bucketHeight = 1.0;
    int m_bucketCount = 1;
    std::vector<int> m_offsets;   // segments of bucket b: m_offsets[b] .. m_offsets[b+1]
    std::vector<int> m_segments;
};

}  // namespace kestrelle::detail
