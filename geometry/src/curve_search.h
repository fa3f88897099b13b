// The two ways the curve operations can search, and the entry points that take the
// choice. Internal to the library; not installed.
#pragma once

#include "kestrelle/geo_curve.h"
#include "segments_by_height.h"

namespace kestrelle::detail {

// kReference tests every pair of segments and, per point, every segment: the plain
// searches, kept to check the indexed ones against. kIndexed prunes with the
// segment-pair sweep and the height index, and gives bit-identical results.
enum class Search { kReference, kIndexed };

// The point-in-curve test of one closed curve for many points: same answers as
// CGeoCurve::ContainsPoint, asking only the segments near each point's height.
class PointInCurve {
public:
    explicit PointInCurve(const CGeoCurve& curve);
    bool Contains(const CGeoPoint& point) const;

private:
    const CGeoCurve& m_curve;
    bool m_closed;
    SegmentsByHeight m_index;
};

bool ContainsCurve(const CGeoCurve& curve, const CGeoCurve& other, Search search);
int InsertIntersections(CGeoCurve& curve, const CGeoCurve& other, CIntArray& vertexIndices,
                        CIntArray& segmentIndices, Search search);
int InsertSelfIntersections(CGeoCurve& curve, CIntArray& vertexIndices, Search search);
void SplitSelfIntersections(const CGeoCurve& curve, CCurveArray& loops, Search search);
bool Subtract(CGeoCurve& curve, const CGeoCurve& other, Search search);
void BuildFillContours(CCurveArray& output, CCurveArray& input, Search search);

}  // namespace kestrelle::detail
