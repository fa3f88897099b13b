// Point in curve: the ray cast of ContainsPoint and ContainsCurve, the height-indexed
// search that gives the same answers for many points, and the many-points query.
#include "kestrelle/point_in_curve.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <optional>
#include <type_traits>

#include "curve_search.h"
#include "kestrelle/geo_curve.h"
#include "ray_step.h"
#include "segment_line.h"

using kestrelle::detail::IsOnRayLine;
using kestrelle::detail::kCrossingLimitBlock;
using kestrelle::detail::LiesOnSegmentFromItsStart;
using kestrelle::detail::OffsetAtHeight;
using kestrelle::detail::Passage;
using kestrelle::detail::PointPlace;
using kestrelle::detail::RayStep;
using kestrelle::detail::SettledRightOfBand;
using kestrelle::detail::StepAtCrossingX;
using kestrelle::detail::StepBeforeEndWalk;

namespace {

// The ray cast reads its curve through GetData, GetPointCount, GetSegmentCount,
// ElementAt, GetPoint and NextIndex: a CGeoCurve, or a VertexSpan of vertices kept
// elsewhere.

// A ray crossing at the end vertex of segment `segment`: walks forward over the
// vertices on the ray's line and reports whether the curve leaves the line on the
// other side from where it came. The walk stops at the latest back at the
// segment's start vertex, which lies off the line; it is bounded to one turn
// round the curve all the same.
template <class Curve>
int EndOfRayLineWalk(const Curve& curve, int k, double py) {
    for (int steps = 0; steps < curve.GetPointCount() && IsOnRayLine(curve.GetPoint(k), py);
         ++steps) {
        k = curve.NextIndex(k);
    }
    return k;
}

template <class Curve>
bool PassesThroughVertex(const Curve& curve, int segment, double py) {
    const double cameFrom = curve.GetPoint(segment).y - py;
    const double goesTo = curve.GetPoint(EndOfRayLineWalk(curve, segment + 1, py)).y - py;
    return goesTo * cameFrom < 0.0;
}

// Casts a ray from the point towards increasing x and tells what segment i does with
// it. A crossing within GEO_EPS of a vertex's height belongs to that vertex: the
// segment that ends there judges it, the segment that starts there ignores it.
template <class Curve>
RayStep StepOfSegment(const Curve& curve, int i, double px, double py) {
    const CGeoPoint& end = curve.ElementAt(i + 1);
    const RayStep step = StepBeforeEndWalk(curve.ElementAt(i), end, px, py);
    if (step == RayStep::kCrossing && IsOnRayLine(end, py) && !PassesThroughVertex(curve, i, py))
        return RayStep::kMiss;
    return step;
}

// The count of the ray cast: on the boundary when some segment has the point on it,
// otherwise inside when the ray crosses the curve an odd number of times. Neither
// depends on the order in which the segments are added, so any set of segments that
// holds every segment not missing the point gives the same answer.
class RayCount {
  public:
    // False once the point lies on the boundary, which settles the answer.
    bool Add(RayStep step) {
        m_crossings += step == RayStep::kCrossing ? 1 : 0;
        m_onBoundary = step == RayStep::kOnBoundary;
        return !m_onBoundary;
    }
    // Crossings that a block settles at once, none of them on the boundary.
    void AddCrossings(int crossings) { m_crossings += crossings; }
    PointPlace Place() const {
        if (m_onBoundary) return PointPlace::kOnBoundary;
        return m_crossings % 2 == 1 ? PointPlace::kInside : PointPlace::kOutside;
    }

  private:
    int m_crossings = 0;
    bool m_onBoundary = false;
};

// The ray cast over the segments that forEachSegment(visit) names by calling visit(i)
// until visit returns false.
template <class Curve, class ForEachSegment>
PointPlace RayCastPlace(const Curve& curve, const CGeoPoint& point, ForEachSegment forEachSegment) {
    RayCount count;
    forEachSegment([&](int i) { return count.Add(StepOfSegment(curve, i, point.x, point.y)); });
    return count.Place();
}

// The heights beyond which a segment can only miss the ray: a segment with both
// ends strictly above `above` (py + 4 GEO_EPS) or both strictly below `below`
// (py - 4 GEO_EPS), both rounded once per point, fails every height test of
// StepOfSegment. Rounding to nearest makes y > fl(py + 4 GEO_EPS) imply y > py +
// 4 GEO_EPS exactly, and from there every test that GEO_EPS bounds, each rounded
// once, still fails, even where the spacing of doubles near py exceeds GEO_EPS
// (the same bound as the segment runs index). A NaN height or vertex fails both
// comparisons: such a segment is kept.
struct RayBand {
    explicit RayBand(const CGeoPoint& point)
        : px(point.x),
          py(point.y),
          above(point.y + 4.0 * GEO_EPS),
          below(point.y - 4.0 * GEO_EPS) {}
    double px;
    double py;
    double above;
    double below;
};

// Where a vertex lies against the band, as bits, from comparisons only.
constexpr int kAbove = 1;
constexpr int kBelow = 2;
constexpr int kLeft = 4;

int SidesOfVertex(const CGeoPoint& vertex, const RayBand& band) {
    return (vertex.y > band.above ? kAbove : 0) | (vertex.y < band.below ? kBelow : 0) |
           (vertex.x < band.px ? kLeft : 0);
}

// A segment whose ends share a side can only be called a miss by the rules of
// StepOfSegment: both ends left of the point (its first test) or both beyond the band.
bool MayMeetRay(int startSides, int endSides) { return (startSides & endSides) == 0; }

// !MayMeetRay for the sides of the two vertices, from their coordinates: the heights
// first, which part most of the segments near a point.
bool SharesSideOfBand(const CGeoPoint& start, const CGeoPoint& end, const RayBand& band) {
    return (start.y > band.above && end.y > band.above) ||
           (start.y < band.below && end.y < band.below) || (start.x < band.px && end.x < band.px);
}

// A segment with one end beyond the band on each side, one above and one below. Its ends differ in
// height by more than 8 GEO_EPS, so it is not level; the point's height lies inside its range, so
// both range tests pass; and neither end lies on the ray's line. Of the rules of StepOfSegment only
// the on-boundary test from the start and the side of GetXAtY's x remain, the same arithmetic in
// the same order.
bool StraddlesBand(int startSides, int endSides) {
    return ((startSides | endSides) & (kAbove | kBelow)) == (kAbove | kBelow);
}

// The prefilter asks blocks of kBlockSegments segments at once. Consecutive
// segments share a vertex, so all of a block's segments lie beyond the band exactly
// when all its vertices lie beyond it on one side, the side of the first vertex.
// Each full block takes one pass over the heights of its contiguous vertices, one
// comparison per vertex against that side's bound, without branches and of a fixed
// length that the compiler vectorises (the flag is a double, so that it shares the
// heights' vector lanes) and unrolls eight times over, so that the loop's own
// counting costs little beside the comparisons. Only the segments of the other
// blocks are sorted further, from the cache.
constexpr int kBlockSegments = 128;

template <int kVertices>
bool HeightsAbove(const CGeoPoint* vertices, double bound) {
    double all = 1.0;
#pragma GCC unroll 8
    for (int i = 0; i < kVertices; ++i) all = vertices[i].y > bound ? all : 0.0;
    return all != 0.0;
}

template <int kVertices>
bool HeightsBelow(const CGeoPoint* vertices, double bound) {
    double all = 1.0;
#pragma GCC unroll 8
    for (int i = 0; i < kVertices; ++i) all = vertices[i].y < bound ? all : 0.0;
    return all != 0.0;
}

// The second and the last vertex first: a block that alternates across the band, or
// crosses it once, is kept without the pass.
template <int kVertices>
bool FullBlockBeyondBand(const CGeoPoint* vertices, const RayBand& band) {
    const CGeoPoint& second = vertices[1];
    const CGeoPoint& last = vertices[kVertices - 1];
    if (vertices[0].y > band.above) {
        return second.y > band.above && last.y > band.above &&
               HeightsAbove<kVertices>(vertices, band.above);
    }
    if (vertices[0].y < band.below) {
        return second.y < band.below && last.y < band.below &&
               HeightsBelow<kVertices>(vertices, band.below);
    }
    return false;
}

// The same test for the last block, of fewer segments.
bool VerticesBeyondBand(const CGeoPoint* vertices, int count, const RayBand& band) {
    double allAbove = 1.0;
    double allBelow = 1.0;
    for (int i = 0; i < count; ++i) {
        allAbove = vertices[i].y > band.above ? allAbove : 0.0;
        allBelow = vertices[i].y < band.below ? allBelow : 0.0;
    }
    return allAbove != 0.0 || allBelow != 0.0;
}

// A count of segments, known when compiling for the full blocks (an
// std::integral_constant), so that the passes over a kept block unroll too.
using FullBlock = std::integral_constant<int, kBlockSegments>;

// The first rule of StepOfSegment for a whole block: every vertex left of the point.
// A block whose first, second or last vertex is not left of it fails without the pass.
template <class Count>
bool VerticesLeftOf(const CGeoPoint* vertices, Count segments, double px) {
    if (!(vertices[0].x < px && vertices[1].x < px && vertices[segments].x < px)) return false;
    double allLeft = 1.0;
    for (int i = 0; i <= segments; ++i) allLeft = vertices[i].x < px ? allLeft : 0.0;
    return allLeft != 0.0;
}

// Calls visitBlock(first, count) for each block of count segments from segment first
// on that the block test keeps, until visitBlock returns false; count is a FullBlock
// but for the last block.
template <class Curve, class VisitBlock>
void ForEachBlockNearBand(const Curve& curve, const RayBand& band, VisitBlock visitBlock) {
    const CGeoPoint* vertices = curve.GetData();
    const int segments = curve.GetSegmentCount();
    int first = 0;
    for (; first + kBlockSegments <= segments; first += kBlockSegments) {
        if (FullBlockBeyondBand<kBlockSegments + 1>(vertices + first, band)) continue;
        if (!visitBlock(first, FullBlock())) return;
    }
    const int count = segments - first;
    if (count > 0 && !VerticesBeyondBand(vertices + first, count + 1, band)) {
        visitBlock(first, count);
    }
}

// Calls visit(i) for the segments of a closed curve that the prefilter keeps, a set
// that holds every segment not missing the point, until visit returns false.
template <class Curve, class Visit>
void ForEachPrefilteredSegment(const Curve& curve, const CGeoPoint& point, Visit visit) {
    const CGeoPoint* vertices = curve.GetData();
    const RayBand band(point);
    ForEachBlockNearBand(curve, band, [&](int first, auto count) {
        for (int i = first; i < first + count; ++i) {
            const bool kept =
                MayMeetRay(SidesOfVertex(vertices[i], band), SidesOfVertex(vertices[i + 1], band));
            if (kept && !visit(i)) return false;
        }
        return true;
    });
}

// Whether a block's vertices all lie beyond the band, within a bound taken from its
// first vertex (twice its larger coordinate, plus 1) and right of SettledRightOfBand
// for that bound: flags over the block in one pass without branches, after its first,
// second and last vertex alone. A NaN fails every comparison, so any NaN coordinate
// fails the test.
template <class Count>
bool BlockSettledRight(const CGeoPoint* vertices, Count segments, const RayBand& band) {
    const double bound = 2.0 * std::max(std::fabs(vertices[0].x), std::fabs(vertices[0].y)) + 1.0;
    const double limit = SettledRightOfBand(band.px, bound);
    if (!(vertices[0].x > limit && vertices[1].x > limit && vertices[segments].x > limit))
        return false;
    // Right of the limit and within the bound in two comparisons: an x above the
    // larger of limit and -bound (which gives up an x of exactly -bound).
    const double low = std::max(limit, -bound);
    double right = 1.0;
    double within = 1.0;
    double beyond = 1.0;
    for (int k = 0; k <= segments; ++k) {
        const CGeoPoint& v = vertices[k];
        right = v.x > low ? right : 0.0;
        within = v.x <= bound ? within : 0.0;
        within = std::fabs(v.y) <= bound ? within : 0.0;
        beyond = ((v.y > band.above) | (v.y < band.below)) ? beyond : 0.0;
    }
    return right != 0.0 && within != 0.0 && beyond != 0.0;
}

// The quotients of StepOfSegment for a segment that straddles the band: GetXAtY's x
// and the offset of the on-boundary test at the point's height. A segment that rises
// by GEO_EPS or less, which no straddler does (its heights differ by more than 8
// GEO_EPS), divides by 1, so that a pass over a block has no branches and no division
// by zero, and the compiler vectorises it.
struct StraddlerQuotients {
    double xAtPoint;
    double offset;
};

StraddlerQuotients QuotientsOfStraddler(const CGeoPoint& start, const CGeoPoint& end, double py) {
    const double rise = std::fabs(start.y - end.y);
    const kestrelle::detail::LineCoefs line = kestrelle::detail::LineThrough(start, end);
    const double a = rise > GEO_EPS ? line.a : 1.0;
    // OffsetAtHeight, over end.y - start.y, which is exactly -a.
    return {-(line.b * py + line.c) / a, (end.x - start.x) * (py - start.y) / -a};
}

// StepOfSegment for a segment that MayMeetRay and StraddlesBand, from its quotients.
RayStep StepOfStraddler(const CGeoPoint& start, const StraddlerQuotients& quotients,
                        const RayBand& band) {
    if (std::fabs(quotients.offset - (band.px - start.x)) <= GEO_EPS) return RayStep::kOnBoundary;
    return StepAtCrossingX(quotients.xAtPoint, band.px);
}

// The quotients of every segment of a block, in one pass.
struct BlockQuotients {
    double xAtPoint[kBlockSegments];
    double offset[kBlockSegments];
};

void ComputeBlockQuotients(const CGeoPoint* vertices, int segments, double py,
                           BlockQuotients& quotients) {
    for (int k = 0; k < segments; ++k) {
        const StraddlerQuotients q = QuotientsOfStraddler(vertices[k], vertices[k + 1], py);
        quotients.xAtPoint[k] = q.xAtPoint;
        quotients.offset[k] = q.offset;
    }
}

// From this many straddlers on, a block's quotients are cheaper in one pass.
constexpr int kStraddlersForBlockQuotients = kBlockSegments / 8;

// The ray cast of a closed curve over the segments that the prefilter keeps. A block
// settled right of the point adds its crossings at once: its segments that straddle
// the band are the changes of side along its vertices, as many as make the first
// and the last vertex differ in side, modulo 2. The other straddlers take the short
// path of their rules, the remaining segments the full rules; a block's kept segments
// are sorted into the two lists without branches.
PointPlace PrefilteredPlace(const CGeoCurve& curve, const CGeoPoint& point) {
    const CGeoPoint* vertices = curve.GetData();
    const RayBand band(point);
    RayCount count;
    ForEachBlockNearBand(curve, band, [&](int first, auto segments) {
        const CGeoPoint* block = vertices + first;
        if (VerticesLeftOf(block, segments, band.px)) return true;  // every segment misses
        if (BlockSettledRight(block, segments, band)) {
            const bool firstAbove = block[0].y > band.above;
            const bool lastAbove = block[segments].y > band.above;
            count.AddCrossings(firstAbove != lastAbove ? 1 : 0);
            return true;
        }
        int straddling[kBlockSegments];
        int others[kBlockSegments];
        int straddlingCount = 0;
        int otherCount = 0;
        int startSides = SidesOfVertex(block[0], band);
        for (int k = 0; k < segments; ++k) {
            const int endSides = SidesOfVertex(block[k + 1], band);
            const bool kept = MayMeetRay(startSides, endSides);
            const bool straddles = StraddlesBand(startSides, endSides);
            straddling[straddlingCount] = k;
            others[otherCount] = k;
            straddlingCount += (kept & straddles) ? 1 : 0;
            otherCount += (kept & !straddles) ? 1 : 0;
            startSides = endSides;
        }
        if (straddlingCount >= kStraddlersForBlockQuotients) {
            BlockQuotients quotients;
            ComputeBlockQuotients(block, segments, band.py, quotients);
            for (int n = 0; n < straddlingCount; ++n) {
                const int k = straddling[n];
                const StraddlerQuotients q = {quotients.xAtPoint[k], quotients.offset[k]};
                if (!count.Add(StepOfStraddler(block[k], q, band))) return false;
            }
        } else {
            for (int n = 0; n < straddlingCount; ++n) {
                const int k = straddling[n];
                const StraddlerQuotients q = QuotientsOfStraddler(block[k], block[k + 1], band.py);
                if (!count.Add(StepOfStraddler(block[k], q, band))) return false;
            }
        }
        for (int n = 0; n < otherCount; ++n) {
            if (!count.Add(StepOfSegment(curve, first + others[n], point.x, point.y))) return false;
        }
        return true;
    });
    return count.Place();
}

// The quotients of a segment's crossing limit: GetXAtY's x and the offset of the
// on-boundary test at the lowest and the highest height that the range tests admit.
// A segment that does not rise by more than GEO_EPS divides by 1 where it does not
// use the quotient, so that the pass over a block has no branches and no division by
// zero, and the compiler vectorises it.
struct LimitQuotients {
    double xAtLow[kCrossingLimitBlock];
    double xAtHigh[kCrossingLimitBlock];
    double offsetAtLow[kCrossingLimitBlock];
    double offsetAtHigh[kCrossingLimitBlock];
};

void ComputeLimitQuotients(const CGeoPoint* vertices, int count, LimitQuotients& quotients) {
    for (int i = 0; i < count; ++i) {
        const CGeoPoint& start = vertices[i];
        const CGeoPoint& end = vertices[i + 1];
        const double rise = std::fabs(start.y - end.y);
        const double low = std::min(start.y, end.y) - GEO_EPS;
        const double high = std::max(start.y, end.y) + GEO_EPS;
        // SegmentXAtY as a line: for a rise above GEO_EPS, |a| exceeds GEO_EPS.
        const kestrelle::detail::LineCoefs line = kestrelle::detail::LineThrough(start, end);
        const double a = rise > GEO_EPS ? line.a : 1.0;
        quotients.xAtLow[i] = -(line.b * low + line.c) / a;
        quotients.xAtHigh[i] = -(line.b * high + line.c) / a;
        // OffsetAtHeight, over end.y - start.y: where it is used, a difference that is
        // not zero, and so exactly -a.
        const double dy = rise < GEO_EPS ? 1.0 : -line.a;
        quotients.offsetAtLow[i] = (end.x - start.x) * (low - start.y) / dy;
        quotients.offsetAtHigh[i] = (end.x - start.x) * (high - start.y) / dy;
    }
}

// The crossing limit of the segment runs (segment_runs.h): an x such that for every
// point at or left of it, at any height, the segment passes the left test, is not
// on the horizontal segment's span, and has the x of GetXAtY and the offset of
// LiesOnSegmentFromItsStart more than GEO_EPS right of the point wherever those are
// computed: at the heights within the range test, between one GEO_EPS below the
// segment and one above. Both are monotone in the height, as rounding is, so they lie
// at or right of their values at one end of that range (the quotients of segment i);
// the limit is checked against those. Coordinates beyond 1e150, where the products of
// GetXAtY could overflow to a NaN at some height, get a limit that no point meets.
double SettledCrossingLimit(const CGeoPoint& start, const CGeoPoint& end,
                            const LimitQuotients& quotients, int i) {
    constexpr double kLargest = 1e150;
    for (const double v : {start.x, start.y, end.x, end.y}) {
        if (!(std::fabs(v) <= kLargest)) return -HUGE_VAL;
    }
    const double rise = std::fabs(start.y - end.y);
    // GetXAtY's answer for a segment rising by GEO_EPS is its start.
    const double nearestX =
        rise > GEO_EPS ? std::min(quotients.xAtLow[i], quotients.xAtHigh[i]) : start.x;
    // A horizontal segment never reaches the offset test.
    const double nearestOffset =
        rise < GEO_EPS ? HUGE_VAL : std::min(quotients.offsetAtLow[i], quotients.offsetAtHigh[i]);
    const double spanLeft = std::min(start.x, end.x) - GEO_EPS;
    const double right = std::max(start.x, end.x);
    const double candidate = std::min({right, nearestX, start.x + nearestOffset, spanLeft});
    double margin = 2.0 * GEO_EPS + 8.0 * DBL_EPSILON * std::fabs(candidate);
    for (int attempt = 0; attempt < 64; ++attempt, margin *= 2.0) {
        const double limit = candidate - margin;
        if (limit <= right && limit < spanLeft && limit + GEO_EPS < nearestX &&
            nearestOffset - (limit - start.x) > GEO_EPS)
            return limit;
    }
    return -HUGE_VAL;
}

// The crossing limits of a block of segments: the quotients in one pass, then the
// checks of each segment.
void SettledCrossingLimits(const CGeoPoint* vertices, int count, double* limits) {
    LimitQuotients quotients;
    ComputeLimitQuotients(vertices, count, quotients);
    for (int i = 0; i < count; ++i)
        limits[i] = SettledCrossingLimit(vertices[i], vertices[i + 1], quotients, i);
}

// A vertex at this height stays clear of a ray at height py for every test of
// StepOfSegment: off the ray's line, and beyond the range tests of GetXAtY and
// LiesOnSegmentFromItsStart on its side of the line.
bool ClearOfRay(double vertexY, double py) {
    if (!(std::fabs(py - vertexY) > GEO_EPS)) return false;
    return vertexY < py ? py > vertexY + GEO_EPS : py < vertexY - GEO_EPS;
}

// The ray of one point as the segment runs ask it (segment_runs.h).
//
// The side of a vertex is the side of the ray's line it lies on (above or not); for a
// vertex on the line, the side of the vertex where the walk of PassesThroughVertex
// from it ends. With these sides, each segment of a run settled for a point, whose
// ends are clear of the ray or level with it, is crossed by the rules exactly when
// its ends lie on different sides, and never has the point on it:
// - both ends clear: on one side, every height test fails; on both, the ray crosses
//   far right of the point, off both vertices;
// - clear to level: the ray meets the end vertex far right, where PassesThroughVertex
//   counts it when the walk ends on the other side from the start; a segment that
//   rises by GEO_EPS or less does not count it, but its start then lies within
//   3 GEO_EPS of the line, among the near heights, and is asked;
// - level to anything: the ray meets the start vertex far right and is not counted,
//   and the walk from the start passes the end when it is level too.
// Near heights lie within a reach of the line that holds every vertex that is neither
// clear nor level, and every start of such a low segment; the runs ask the segments
// at near vertices that are not level.
class RayOfPoint {
  public:
    RayOfPoint(const CGeoCurve& curve, double py) : m_curve(curve), m_py(py) {
        const double reach = 4.0 * GEO_EPS + 8.0 * DBL_EPSILON * std::fabs(py);
        m_nearLow = ClearBound(-reach);
        m_nearHigh = ClearBound(reach);
    }
    double y() const { return m_py; }
    double NearLow() const { return m_nearLow; }
    double NearHigh() const { return m_nearHigh; }

    // On the ray's line and within the range tests of GetXAtY and
    // LiesOnSegmentFromItsStart. The level heights form one interval about py.
    bool IsLevel(double vertexY) const {
        return IsOnRayLine(CGeoPoint(0.0, vertexY), m_py) && m_py <= vertexY + GEO_EPS &&
               m_py >= vertexY - GEO_EPS;
    }

    // 1 above the line, 0 not, -1 when the walk finds no vertex off the line.
    int SideAt(int vertex) const {
        const CGeoPoint& at = m_curve.ElementAt(vertex);
        if (!IsOnRayLine(at, m_py)) return m_py < at.y ? 1 : 0;
        const CGeoPoint& end = m_curve.ElementAt(EndOfRayLineWalk(m_curve, vertex, m_py));
        if (IsOnRayLine(end, m_py)) return -1;
        return m_py < end.y ? 1 : 0;
    }

  private:
    // py + reach, moved outwards until it is clear of the ray: by monotone rounding
    // every height beyond it is clear too.
    double ClearBound(double reach) const {
        while (!ClearOfRay(m_py + reach, m_py)) reach *= 2.0;
        return m_py + reach;
    }

    const CGeoCurve& m_curve;
    double m_py;
    double m_nearLow = 0.0;
    double m_nearHigh = 0.0;
};

// Below these sizes the prefiltered scan is faster than building the segment runs.
constexpr int kIndexedMinSegments = 64;
constexpr int kIndexedMinPoints = 16;

}  // namespace

bool CGeoCurve::ContainsPoint(const CGeoPoint& point) const {
    if (!IsClosed()) return false;
    return PrefilteredPlace(*this, point) != PointPlace::kOutside;
}

bool CGeoCurve::ContainsCurve(const CGeoCurve& other) const {
    return kestrelle::detail::ContainsCurve(*this, other, kestrelle::detail::Search::kIndexed);
}

namespace kestrelle::detail {

PointInCurve::PointInCurve(const CGeoCurve& curve, Search search, int queries)
    : PointInCurve(curve, search,
                   curve.GetSegmentCount() >= kIndexedMinSegments && queries >= kIndexedMinPoints) {
}

PointInCurve::PointInCurve(const CGeoCurve& curve, Search search)
    : PointInCurve(curve, search, true) {}

PointInCurve::PointInCurve(const CGeoCurve& curve, Search search, bool worthIndexing)
    : m_curve(curve), m_closed(curve.IsClosed()), m_reference(search == Search::kReference) {
    if (!m_reference && m_closed && worthIndexing) m_runs.emplace(curve, SettledCrossingLimits);
}

template <class Visit>
int PointInCurve::ForEachSegmentNear(const CGeoPoint& point, Visit visit) const {
    if (m_runs && m_runs->Covers(point)) {
        SegmentRuns::HeightMemo memo;
        return ForEachSegmentOnRuns(point, RayOfPoint(m_curve, point.y), memo, visit);
    }
    if (!m_reference) {
        ForEachPrefilteredSegment(m_curve, point, visit);
        return 0;
    }
    const int segments = m_curve.GetSegmentCount();
    for (int i = 0; i < segments; ++i) {
        if (!visit(i)) break;
    }
    return 0;
}

// Of the segments the runs leave open, those that can only miss are not asked, by the
// prefilter's test.
template <class Ray, class Visit>
int PointInCurve::ForEachSegmentOnRuns(const CGeoPoint& point, const Ray& ray,
                                       SegmentRuns::HeightMemo& memo, Visit visit) const {
    const CGeoPoint* vertices = m_curve.GetData();
    const RayBand band(point);
    return m_runs->ForEachUnsettled(point, ray, memo, [&](int i) {
        return SharesSideOfBand(vertices[i], vertices[i + 1], band) || visit(i);
    });
}

namespace {

// An odd number of crossings that the runs settle without asking turns the answer of
// the segments asked.
PointPlace WithSettledCrossings(PointPlace asked, int settledCrossings) {
    if (asked == PointPlace::kOnBoundary || settledCrossings % 2 == 0) return asked;
    return asked == PointPlace::kInside ? PointPlace::kOutside : PointPlace::kInside;
}

}  // namespace

PointPlace PointInCurve::Place(const CGeoPoint& point) const {
    if (!m_closed) return PointPlace::kOutside;
    int settledCrossings = 0;
    const PointPlace place = RayCastPlace(
        m_curve, point, [&](auto visit) { settledCrossings = ForEachSegmentNear(point, visit); });
    return WithSettledCrossings(place, settledCrossings);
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
    return ContainsAll(other.GetData(), other.GetPointCount());
}

bool PointInCurve::ContainsAll(const CGeoPoint* points, int count) const {
    if (!m_closed) return false;
    // Outside the reference, a closing vertex that repeats the first one bit for bit
    // is asked once: the same point has the same place.
    if (!m_reference && count >= 2 &&
        std::memcmp(&points[0], &points[count - 1], sizeof(CGeoPoint)) == 0)
        --count;
    // Points in a row at one height, bit for bit, share the ray of that height and
    // what the runs learn of it.
    std::optional<RayOfPoint> ray;
    SegmentRuns::HeightMemo memo;
    for (int i = 0; i < count; ++i) {
        const CGeoPoint& point = points[i];
        if (!m_runs || !m_runs->Covers(point)) {
            if (!Contains(point)) return false;
            continue;
        }
        const double height = ray ? ray->y() : 0.0;
        if (!ray || std::memcmp(&height, &point.y, sizeof(double)) != 0)
            ray.emplace(m_curve, point.y);
        int settledCrossings = 0;
        const PointPlace place = RayCastPlace(m_curve, point, [&](auto visit) {
            settledCrossings = ForEachSegmentOnRuns(point, *ray, memo, visit);
        });
        if (WithSettledCrossings(place, settledCrossings) == PointPlace::kOutside) return false;
    }
    return true;
}

PointPlace PlaceAmongSegments(const CGeoCurve& curve, const std::vector<int>& segments,
                              const CGeoPoint& point) {
    if (!curve.IsClosed()) return PointPlace::kOutside;
    const CGeoPoint* vertices = curve.GetData();
    const RayBand band(point);
    return RayCastPlace(curve, point, [&](auto visit) {
        for (const int i : segments) {
            if (!SharesSideOfBand(vertices[i], vertices[i + 1], band) && !visit(i)) return;
        }
    });
}

bool ContainsCurve(const CGeoCurve& curve, const CGeoCurve& other, Search search) {
    return PointInCurve(curve, search, other.GetPointCount()).ContainsAll(other);
}

// Every point with its height in [low, high] has its band's bounds at or within
// fl(high + 4 GEO_EPS) and fl(low - 4 GEO_EPS), as rounding is monotone; a segment
// with both ends beyond one of these misses each such ray, and so does a chain of
// them, whose vertices all lie beyond the same one. A curve that runs through
// vertex 0 again under another bit pattern is not cut, since its last segment would
// not end where its first starts.
bool SegmentsNearHeights(const CGeoCurve& curve, double low, double high, CGeoCurve& near) {
    const int segments = curve.GetSegmentCount();
    if (!curve.IsClosed() || segments < 1 || !std::isfinite(low) || !std::isfinite(high) ||
        !(low <= high))
        return false;
    const CGeoPoint* vertices = curve.GetData();
    const CGeoPoint& opening = vertices[0];
    const CGeoPoint& closing = vertices[segments];
    if (!(opening.x == closing.x && opening.y == closing.y)) return false;
    RayBand band(CGeoPoint(0.0, high));  // its bounds for every height of the band
    band.below = low - 4.0 * GEO_EPS;
    const auto sides = [&](const CGeoPoint& vertex) {
        return (vertex.y > band.above ? kAbove : 0) | (vertex.y < band.below ? kBelow : 0);
    };
    int start = 0;
    while (start < segments && sides(vertices[start]) == 0) ++start;
    if (start == segments) return false;
    // Starts and ends beyond the band, so that no walk along the ray's line wraps.
    CGeoCurve kept;
    kept.AddPoint(vertices[start]);
    int end = start;  // the vertex that kept ends at
    int keptSegments = 0;
    // Segments from .. to - 1 by blocks, those wholly beyond one side passed at once.
    const auto keep = [&](int from, int to) {
        for (int first = from, count = 0; first < to; first += count) {
            count = std::min(kBlockSegments, to - first);
            if (count == kBlockSegments &&
                FullBlockBeyondBand<kBlockSegments + 1>(vertices + first, band))
                continue;
            for (int i = first; i < first + count; ++i) {
                if ((sides(vertices[i]) & sides(vertices[i + 1])) != 0) continue;
                if (end != i) kept.AddPoint(vertices[i]);  // across a run left out
                kept.AddPoint(vertices[i + 1]);
                end = i + 1 == segments ? 0 : i + 1;
                ++keptSegments;
            }
        }
    };
    keep(start, segments);
    keep(0, start);
    if (4 * static_cast<long long>(keptSegments) > 3 * static_cast<long long>(segments))
        return false;
    if (end != start) kept.AddPoint(vertices[start]);
    near = std::move(kept);
    return true;
}

int VertexSpan::NextIndex(int index) const {
    if (m_count < 2 || index < 0 || index >= m_count) return -1;
    return index == m_count - 1 ? 0 : index + 1;
}

bool VertexSpan::IsClosed() const {
    return m_count > 0 && m_vertices[0].IsEqual(m_vertices[m_count - 1]);
}

bool ContainsCurve(const VertexSpan& curve, const CGeoCurve& other) {
    if (!curve.IsClosed()) return false;
    for (int i = 0; i < other.GetPointCount(); ++i) {
        const CGeoPoint& point = other.ElementAt(i);
        const PointPlace place = RayCastPlace(
            curve, point, [&](auto visit) { ForEachPrefilteredSegment(curve, point, visit); });
        if (place == PointPlace::kOutside) return false;
    }
    return true;
}

}  // namespace kestrelle::detail

void ContainsPoints(const CGeoCurve& curve, const CGeoPoint* points, int count,
                    CGrowArray<bool>& inside) {
    if (points == nullptr || count <= 0) return;
    using kestrelle::detail::Search;
    const kestrelle::detail::PointInCurve test(curve, Search::kIndexed, count);
    for (int i = 0; i < count; ++i) inside.Add(test.Contains(points[i]));
}
