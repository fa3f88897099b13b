// Point in curve: the ray cast of ContainsPoint and ContainsCurve, the height-indexed
// search that gives the same answers for many points, and the many-points query.
#include "kestrelle/point_in_curve.h"

#include <algorithm>
#include <cmath>

#include "curve_search.h"
#include "kestrelle/geo_curve.h"

using kestrelle::detail::Passage;
using kestrelle::detail::PointPlace;

namespace {

// A vertex within GEO_EPS of the ray's height, bound included. The crossing rules
// and the walk over such vertices use this one test, so that a vertex exactly
// GEO_EPS off the line is not skipped by one and judged off the line by the other.
bool IsOnRayLine(const CGeoPoint& vertex, double py) { return std::fabs(py - vertex.y) <= GEO_EPS; }

// A ray crossing at the end vertex of segment `segment`: walks forward over the
// vertices on the ray's line and reports whether the curve leaves the line on the
// other side from where it came. The walk stops at the latest back at the
// segment's start vertex, which lies off the line; it is bounded to one turn
// round the curve all the same.
bool PassesThroughVertex(const CGeoCurve& curve, int segment, double py) {
    const double cameFrom = curve.GetPoint(segment).y - py;
    int k = segment + 1;
    for (int steps = 0; steps < curve.GetPointCount() && IsOnRayLine(curve.GetPoint(k), py);
         ++steps) {
        k = curve.NextIndex(k);
    }
    const double goesTo = curve.GetPoint(k).y - py;
    return goesTo * cameFrom < 0.0;
}

// The on-boundary test of the ray cast (the segment's x at the point's height within
// GEO_EPS of the point's x) taken from the segment's start vertex, for a segment that
// reaches the height (GetXAtY's range test). Offsets from a vertex keep the digits
// that the line's constant term loses far from the origin, and the test also asks a
// segment rising by exactly GEO_EPS, which GetXAtY treats as level although the ray
// cast does not.
bool LiesOnSegmentFromItsStart(const CGeoPoint& start, const CGeoPoint& end, double px, double py) {
    if (py > std::max(start.y, end.y) + GEO_EPS || py < std::min(start.y, end.y) - GEO_EPS)
        return false;
    const double offsetAtHeight = (end.x - start.x) * (py - start.y) / (end.y - start.y);
    return std::fabs(offsetAtHeight - (px - start.x)) <= GEO_EPS;
}

// One segment's part in the ray cast of the point-in-curve test.
enum class RayStep { kMiss, kCrossing, kOnBoundary };

// Casts a ray from the point towards increasing x and tells what segment i does with
// it. A crossing within GEO_EPS of a vertex's height belongs to that vertex: the
// segment that ends there judges it, the segment that starts there ignores it.
RayStep StepOfSegment(const CGeoCurve& curve, int i, double px, double py) {
    const CGeoPoint& start = curve.ElementAt(i);
    const CGeoPoint& end = curve.ElementAt(i + 1);
    if (start.x < px && end.x < px) return RayStep::kMiss;
    if (std::fabs(start.y - end.y) < GEO_EPS) {
        const bool onLine = std::fabs(start.y - py) < GEO_EPS;
        const bool withinSpan =
            std::min(start.x, end.x) - GEO_EPS <= px && px <= std::max(start.x, end.x) + GEO_EPS;
        return onLine && withinSpan ? RayStep::kOnBoundary : RayStep::kMiss;
    }
    if (LiesOnSegmentFromItsStart(start, end, px, py)) return RayStep::kOnBoundary;
    double x = 0.0;
    if (!CGeoSegment(start, end).GetXAtY(x, py, false)) return RayStep::kMiss;
    if (x > px + GEO_EPS) {
        if (IsOnRayLine(start, py)) return RayStep::kMiss;
        if (IsOnRayLine(end, py) && !PassesThroughVertex(curve, i, py)) return RayStep::kMiss;
        return RayStep::kCrossing;
    }
    return x >= px - GEO_EPS ? RayStep::kOnBoundary : RayStep::kMiss;
}

// On the boundary when some segment has the point on it, otherwise inside when the
// ray crosses the curve an odd number of times. Neither depends on the order in
// which the segments are asked, so any set of segments that holds every segment not
// missing the point gives the same answer. forEachSegment(visit) calls visit(i) for
// the segments to ask until visit returns false.
template <class ForEachSegment>
PointPlace RayCastPlace(const CGeoCurve& curve, const CGeoPoint& point,
                        ForEachSegment forEachSegment) {
    int crossings = 0;
    bool onBoundary = false;
    forEachSegment([&](int i) {
        const RayStep step = StepOfSegment(curve, i, point.x, point.y);
        if (step == RayStep::kCrossing) ++crossings;
        onBoundary = step == RayStep::kOnBoundary;
        return !onBoundary;
    });
    if (onBoundary) return PointPlace::kOnBoundary;
    return crossings % 2 == 1 ? PointPlace::kInside : PointPlace::kOutside;
}

// A segment that the rules of StepOfSegment can only call a miss: both ends left of
// the point (its first test), or the point more than 4 GEO_EPS above or below both
// ends, so that every height test fails (the bound of the height index, by the same
// argument). A segment that can only miss has the point neither across its ray nor on
// it. A NaN coordinate or height fails every comparison: the segment is kept.
bool MayMeetRay(const CGeoPoint& start, const CGeoPoint& end, double px, double py) {
    constexpr double margin = 4.0 * GEO_EPS;
    const bool left = (start.x < px) & (end.x < px);
    const bool above = (py > start.y + margin) & (py > end.y + margin);
    const bool below = (py < start.y - margin) & (py < end.y - margin);
    return !(left | above | below);
}

// The prefilter asks whole blocks of segments at once, in a loop of fixed length
// without branches over the contiguous vertices that the compiler vectorises (the
// flag is a double, so that it shares the coordinates' vector lanes); only blocks
// with a segment kept go through the rules, segment by segment.
constexpr int kPrefilterBlock = 32;

bool BlockMayMeetRay(const CGeoPoint* vertices, double px, double py) {
    constexpr double margin = 4.0 * GEO_EPS;
    double allLeft = 1.0;
    double allAbove = 1.0;
    double allBelow = 1.0;
    for (int i = 0; i <= kPrefilterBlock; ++i) {
        allLeft = vertices[i].x < px ? allLeft : 0.0;
        allAbove = py > vertices[i].y + margin ? allAbove : 0.0;
        allBelow = py < vertices[i].y - margin ? allBelow : 0.0;
    }
    return allLeft == 0.0 && allAbove == 0.0 && allBelow == 0.0;
}

// Calls visit(i) for the segments of a closed curve that the prefilter keeps, a set
// that holds every segment not missing the point, until visit returns false.
template <class Visit>
void ForEachPrefilteredSegment(const CGeoCurve& curve, const CGeoPoint& point, Visit visit) {
    const CGeoPoint* vertices = curve.GetData();
    const int segments = curve.GetSegmentCount();
    for (int first = 0; first < segments; first += kPrefilterBlock) {
        const int last = std::min(segments, first + kPrefilterBlock);
        if (last - first == kPrefilterBlock && !BlockMayMeetRay(vertices + first, point.x, point.y))
            continue;
        for (int i = first; i < last; ++i) {
            if (MayMeetRay(vertices[i], vertices[i + 1], point.x, point.y) && !visit(i)) return;
        }
    }
}

// Below these sizes the plain scan is faster than building the height index.
constexpr int kIndexedMinSegments = 64;
constexpr int kIndexedMinPoints = 16;

}  // namespace

bool CGeoCurve::ContainsPoint(const CGeoPoint& point) const {
    if (!IsClosed()) return false;
    return RayCastPlace(*this, point, [this, &point](auto visit) {
               ForEachPrefilteredSegment(*this, point, visit);
           }) != PointPlace::kOutside;
}

bool CGeoCurve::ContainsCurve(const CGeoCurve& other) const {
    return kestrelle::detail::ContainsCurve(*this, other, kestrelle::detail::Search::kIndexed);
}

namespace kestrelle::detail {

Search SearchWorthIndexing(Search search, const CGeoCurve& curve, int queries) {
    const bool worth =
        curve.GetSegmentCount() >= kIndexedMinSegments && queries >= kIndexedMinPoints;
    return worth ? search : Search::kReference;
}

PointInCurve::PointInCurve(const CGeoCurve& curve, Search search)
    : m_curve(curve), m_closed(curve.IsClosed()), m_reference(search == Search::kReference) {
    if (search == Search::kIndexed && m_closed) m_index.emplace(curve);
}

template <class Visit>
void PointInCurve::ForEachSegmentNear(const CGeoPoint& point, Visit visit) const {
    if (m_index && m_index->Covers(point.y)) {
        m_index->ForEachNear(point.y, visit);
        return;
    }
    if (!m_reference) {
        ForEachPrefilteredSegment(m_curve, point, visit);
        return;
    }
    const int segments = m_curve.GetSegmentCount();
    for (int i = 0; i < segments; ++i) {
        if (!visit(i)) return;
    }
}

PointPlace PointInCurve::Place(const CGeoPoint& point) const {
    if (!m_closed) return PointPlace::kOutside;
    return RayCastPlace(m_curve, point,
                        [this, &point](auto visit) { ForEachSegmentNear(point, visit); });
}

// Every segment with the point on it is asked, so the answer does not depend on the
// order in which the search visits them.
Passage PointInCurve::PassageAt(const CGeoPoint& point, const CGeoPoint& direction) const {
    Passage passage;
    if (!m_closed) return passage;
    ForEachSegmentNear(point, [&](int i) {
        if (StepOfSegment(m_curve, i, point.x, point.y) != RayStep::kOnBoundary) return true;
        const CGeoPoint& start = m_curve.ElementAt(i);
        const CGeoPoint& end = m_curve.ElementAt(i + 1);
        const double dot = (end.x - start.x) * direction.x + (end.y - start.y) * direction.y;
        passage.with = passage.with || dot > 0.0;
        passage.against = passage.against || dot < 0.0;
        return true;
    });
    return passage;
}

bool PointInCurve::Contains(const CGeoPoint& point) const {
    return Place(point) != PointPlace::kOutside;
}

bool PointInCurve::ContainsAll(const CGeoCurve& other) const {
    if (!m_closed) return false;
    for (int i = 0; i < other.GetPointCount(); ++i) {
        if (!Contains(other.ElementAt(i))) return false;
    }
    return true;
}

bool ContainsCurve(const CGeoCurve& curve, const CGeoCurve& other, Search search) {
    return PointInCurve(curve, SearchWorthIndexing(search, curve, other.GetPointCount()))
        .ContainsAll(other);
}

}  // namespace kestrelle::detail

void ContainsPoints(const CGeoCurve& curve, const CGeoPoint* points, int count,
                    CGrowArray<bool>& inside) {
    if (points == nullptr || count <= 0) return;
    using kestrelle::detail::Search;
    const kestrelle::detail::PointInCurve test(
        curve, kestrelle::detail::SearchWorthIndexing(Search::kIndexed, curve, count));
    for (int i = 0; i < count; ++i) inside.Add(test.Contains(points[i]));
}
