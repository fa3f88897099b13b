// The two ways the curve operations can search, and the entry points that take the
// choice. Internal to the library; not installed.
#pragma once

#include <optional>
#include <vector>

#include "kestrelle/geo_curve.h"
#include "segment_runs.h"
#include "vertex_blocks.h"

namespace kestrelle::detail {

// kReference tests every pair of segments and, per point, every segment: the plain
// searches, kept to check the indexed ones against. kIndexed prunes with the
// segment-pair sweep and the segment runs, and gives bit-identical results.
enum class Search { kReference, kIndexed };

// Where a point lies against a closed curve: on the boundary means within GEO_EPS
// of some segment by the rules of the ray cast. Every point of an open curve's
// plane is outside.
enum class PointPlace { kOutside, kOnBoundary, kInside };

// How the segments of a closed curve that have a point on them, by the on-boundary
// rule of the ray cast, run against a direction: some with it (a positive dot
// product of the two directions), some against it (a negative one).
struct Passage {
    bool with = false;
    bool against = false;
};

// The point-in-curve test of one curve for about queries points, with the same
// answers as CGeoCurve::ContainsPoint and ContainsCurve. With kIndexed it asks only
// the segments near each point that the segment runs do not settle, where the runs
// repay their building (a curve of many segments asked about several points) and
// can answer; otherwise the segments that ContainsPoint's prefilter keeps. With
// kReference it asks every segment.
class PointInCurve {
  public:
    PointInCurve(const CGeoCurve& curve, Search search, int queries);
    // With kIndexed, the segment runs on any closed curve, however few the queries.
    PointInCurve(const CGeoCurve& curve, Search search);
    PointPlace Place(const CGeoPoint& point) const;
    Passage PassageAt(const CGeoPoint& point, const CGeoPoint& direction) const;
    // Inside or on the boundary.
    bool Contains(const CGeoPoint& point) const;
    // ContainsCurve: this curve closed and every vertex of other inside or on it.
    bool ContainsAll(const CGeoCurve& other) const;
    // The same for the curve whose count vertices lie at points.
    bool ContainsAll(const CGeoPoint* points, int count) const;

  private:
    PointInCurve(const CGeoCurve& curve, Search search, bool worthIndexing);

    // Calls visit(i) for segments i, until visit returns false, and returns the number
    // of crossings of the point's ray with the segments it does not visit, among which
    // the point lies on none. Requires a closed curve.
    template <class Visit>
    int ForEachSegmentNear(const CGeoPoint& point, Visit visit) const;
    // The same through the runs, for a point they cover, with the ray of its height
    // and what memo holds of that height.
    template <class Ray, class Visit>
    int ForEachSegmentOnRuns(const CGeoPoint& point, const Ray& ray, SegmentRuns::HeightMemo& memo,
                             Visit visit) const;

    const CGeoCurve& m_curve;
    bool m_closed;
    bool m_reference;
    std::optional<SegmentRuns> m_runs;
};

bool ContainsCurve(const CGeoCurve& curve, const CGeoCurve& other, Search search);

// A closed curve with the ray casts of curve for every point whose height lies in
// [low, high]: the segments of curve that such a ray can meet, in their order, joined
// across the runs left out by segments that lie wholly beyond the prefilter's band of
// every such point, on the side of the run they replace, so that no such ray meets
// them either. Fills near and returns true when it leaves out at least a quarter of
// the segments; false, leaving near as it is, for an open curve, a band that is not
// finite or a curve with no vertex beyond it.
bool SegmentsNearHeights(const CGeoCurve& curve, double low, double high, CGeoCurve& near);

// The vertices of a curve held apart from it, read as the curve reads them: the
// origin for an index out of range, NextIndex wrapping, closed as IsClosed tells.
// Lets small curves be asked from copies of their vertices kept side by side.
class VertexSpan {
  public:
    VertexSpan(const CGeoPoint* vertices, int count) : m_vertices(vertices), m_count(count) {}
    const CGeoPoint* GetData() const { return m_vertices; }
    int GetPointCount() const { return m_count; }
    int GetSegmentCount() const { return m_count - 1; }
    const CGeoPoint& ElementAt(int i) const { return m_vertices[i]; }
    CGeoPoint GetPoint(int i) const { return i >= 0 && i < m_count ? m_vertices[i] : CGeoPoint{}; }
    int NextIndex(int index) const;
    bool IsClosed() const;

  private:
    const CGeoPoint* m_vertices;
    int m_count;
};

// ContainsCurve of the curve whose vertices the span holds, by the prefiltered ray
// cast (the answer of every search).
bool ContainsCurve(const VertexSpan& curve, const CGeoCurve& other);
// CGeoCurve::FindNearestVertex: kReference asks every vertex with the box test and
// DistanceTo; kIndexed passes over blocks that hold no nearer vertex in the box.
int FindNearestVertex(const CGeoCurve& curve, const CGeoPoint& point, const CGeoBox& box,
                      Search search);
int InsertIntersections(CGeoCurve& curve, const CGeoCurve& other, CIntArray& vertexIndices,
                        CIntArray& segmentIndices, Search search);
// InsertIntersections without the parallel-branch contacts that lie off this
// curve's segment: the points at which subtraction may cut this curve.
int InsertCommonPoints(CGeoCurve& curve, const CGeoCurve& other, CIntArray& vertexIndices,
                       CIntArray& segmentIndices, Search search);
// InsertCommonPoints with the indexed search, whose pass over a long curve the reaches
// of its blocks spare when they fit it (VertexBlocks::Fit). On return blocks fit the
// curve as it was before the insertion.
int InsertCommonPointsByBlocks(CGeoCurve& curve, const CGeoCurve& other, CIntArray& vertexIndices,
                               CIntArray& segmentIndices, fill::VertexBlocks& blocks);
int InsertSelfIntersections(CGeoCurve& curve, CIntArray& vertexIndices, Search search);

// A contact found on segment `segment` of a curve: the point and the index of the
// other curve's segment that produced it.
struct CurveContact {
    int segment;
    CGeoPoint point;
    int otherSegment;
};
// The contacts that InsertSelfIntersections makes vertices, in the order it inserts
// them (by segment, and along each segment by distance from its start), without
// changing the curve: contact k becomes vertex segment + 1 + k.
std::vector<CurveContact> SelfContactsInInsertionOrder(const CGeoCurve& curve, Search search);
void SplitSelfIntersections(const CGeoCurve& curve, CCurveArray& loops, Search search);
// Where a subtraction changed its curve: vertices 0 .. unchanged - 1 are the ones the
// curve had there, bit for bit, and replaced holds the ones it had from unchanged on.
// Passed again for the same curve, changed in no other way since, it also carries
// what the indexed subtraction keeps between calls: the reaches of the curve's vertex
// blocks and the vertices known to lie apart, which a caller may hand in for the
// curve, as the fill does for its pieces.
struct SubtractionEdit {
    int unchanged = 0;
    CGeoCurve replaced;
    // Fit the curve after each subtraction.
    fill::VertexBlocks blocks;
    // Every vertex from 1 to knownApart - 1 lies at least the merge length from the
    // next one by the merge's distance test: after a subtraction up to GetPointCount() -
    // 3, as the merge and the closing vertex after it leave them.
    int knownApart = 0;
};
// With edit, also says where the curve changed: nowhere when Subtract returns false or
// finds no contact.
bool Subtract(CGeoCurve& curve, const CGeoCurve& other, Search search,
              SubtractionEdit* edit = nullptr);
// The ray cast of a closed curve over the listed segments, each listed once: the
// answer of PointInCurve::Place when the list holds every segment whose ends do not
// both lie beyond one side of the point's band (above it, below it or left of it,
// the prefilter's rule). Outside for an open curve.
PointPlace PlaceAmongSegments(const CGeoCurve& curve, const std::vector<int>& segments,
                              const CGeoPoint& point);
void BuildFillContours(CCurveArray& output, CCurveArray& input, Search search);

}  // namespace kestrelle::detail
