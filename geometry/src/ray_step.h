// One segment's part in the ray cast of the point-in-curve test, inline for the hot
// loops that ask it. Internal to the library; not installed.
#pragma once

#include <algorithm>
#include <cmath>

#include "kestrelle/geo_point.h"
#include "segment_line.h"

namespace kestrelle::detail {

// A vertex within GEO_EPS of the ray's height, bound included. The crossing rules
// and the walk over such vertices use this one test, so that a vertex exactly
// GEO_EPS off the line is not skipped by one and judged off the line by the other.
inline bool IsOnRayLine(const CGeoPoint& vertex, double py) {
    return std::fabs(py - vertex.y) <= GEO_EPS;
}

// The on-boundary test of the ray cast (the segment's x at the point's height within
// GEO_EPS of the point's x) taken from the segment's start vertex, for a segment that
// reaches the height. Offsets from a vertex keep the digits that the line's constant
// term loses far from the origin.
inline double OffsetAtHeight(const CGeoPoint& start, const CGeoPoint& end, double py) {
    return (end.x - start.x) * (py - start.y) / (end.y - start.y);
}

inline bool LiesOnLineFromItsStart(const CGeoPoint& start, const CGeoPoint& end, double px,
                                   double py) {
    return std::fabs(OffsetAtHeight(start, end, py) - (px - start.x)) <= GEO_EPS;
}

// The same for any segment: first GetXAtY's range test. It also asks a segment rising
// by exactly GEO_EPS, which GetXAtY treats as level although the ray cast does not.
inline bool LiesOnSegmentFromItsStart(const CGeoPoint& start, const CGeoPoint& end, double px,
                                      double py) {
    if (py > std::max(start.y, end.y) + GEO_EPS || py < std::min(start.y, end.y) - GEO_EPS)
        return false;
    return LiesOnLineFromItsStart(start, end, px, py);
}

// One segment's part in the ray cast of the point-in-curve test.
enum class RayStep { kMiss, kCrossing, kOnBoundary };

// The step of a crossing at GetXAtY's x, once the on-boundary test from the start has
// failed: to the right of the point a crossing, within GEO_EPS of it on the boundary.
inline RayStep StepAtCrossingX(double x, double px) {
    if (x > px + GEO_EPS) return RayStep::kCrossing;
    return x >= px - GEO_EPS ? RayStep::kOnBoundary : RayStep::kMiss;
}

// What a segment does with the ray from a point towards increasing x, by the rules of
// the ray cast, except for a crossing at an end on the ray's line: the whole answer
// unless it is kCrossing with the end within GEO_EPS of the point's height, where the
// walk along the curve's vertices on the line decides (a crossing within GEO_EPS of a
// vertex's height belongs to that vertex: the segment that ends there judges it, the
// segment that starts there ignores it).
inline RayStep StepBeforeEndWalk(const CGeoPoint& start, const CGeoPoint& end, double px,
                                 double py) {
    if (start.x < px && end.x < px) return RayStep::kMiss;
    if (std::fabs(start.y - end.y) < GEO_EPS) {
        const bool onLine = std::fabs(start.y - py) < GEO_EPS;
        const bool withinSpan =
            std::min(start.x, end.x) - GEO_EPS <= px && px <= std::max(start.x, end.x) + GEO_EPS;
        return onLine && withinSpan ? RayStep::kOnBoundary : RayStep::kMiss;
    }
    if (LiesOnSegmentFromItsStart(start, end, px, py)) return RayStep::kOnBoundary;
    double x = 0.0;
    if (!SegmentXAtY(start, end, x, py, false)) return RayStep::kMiss;
    const RayStep step = StepAtCrossingX(x, px);
    if (step != RayStep::kCrossing) return step;
    if (IsOnRayLine(start, py)) return RayStep::kMiss;
    return RayStep::kCrossing;
}

// An x right of which a block of vertices, all beyond the band of a point (heights
// above fl(py + 4 GEO_EPS) or below fl(py - 4 GEO_EPS)) and at most `largest`
// in magnitude, leaves the rules of StepOfSegment nothing to decide: each segment
// whose ends lie on one side misses, and each that straddles the band is a crossing.
// For a straddler, py lies between its heights, which differ by more than 8 GEO_EPS,
// and both ends lie right of the point by more than the margin:
// - the offset of LiesOnLineFromItsStart is a fraction in [0, 1] of the segment's
//   width, rounded a few times, so it differs from px - start.x by more than the
//   margin less 8 u (|start.x| + |px| + 2 largest), u = 2^-53;
// - GetXAtY's x has errors of at most 4.1 u S / |a| + 3.1 u |x|, where S =
//   |b py| + |end.y start.x| + |end.x start.y| <= 4 largest^2 and |a| > 8 GEO_EPS,
//   so it lies within 2.05 u largest^2 / GEO_EPS + 3.1 u largest of the line's
//   exact x, which is at least the lower end's x.
// The limit's terms hold these with room for its own rounding. Magnitudes whose
// squares overflow, and any NaN, give a limit that no vertex passes.
//
// SettledRightOfBands is the limit for every px from lowX to highX at once: each
// operation of the sum rounds monotonically in its arguments, so the sum at highX
// and at the larger magnitude of the two ends bounds the sum at each px between.
inline double SettledRightOfBands(double lowX, double highX, double largest) {
    constexpr double kRelative = 4e-15;  // more than 8 u, with room
    const double magnitude = std::max(std::fabs(lowX), std::fabs(highX));
    return highX + 2.0 * GEO_EPS + kRelative * (largest * largest / GEO_EPS + largest + magnitude);
}

inline double SettledRightOfBand(double px, double largest) {
    return SettledRightOfBands(px, px, largest);
}

// The step that StepBeforeEndWalk gives a segment for every point of a box from
// (lowX, lowY) to (highX, highY), when one end lies below fl(lowY - 4 GEO_EPS) and
// the other above fl(highY + 4 GEO_EPS), and the segment's line passes clear of the
// box on one side: a crossing when it lies right of the whole box, a miss when left.
// False when it does not decide. For a point of the box, py lies between the ends'
// heights and off the ray's line at each end, so the heights differ by more than 8
// GEO_EPS and the level and range tests pass; let X be the line's exact x at py and L
// the largest magnitude of the ends' coordinates (at most largest), so that |X| <= L
// and, for GetXAtY, S = |b py| + |end.y start.x| + |end.x start.y| <= 4 L^2, and
// u = 2^-53:
// - LiesOnLineFromItsStart's offset has five roundings of a value of at most 2 L and
//   px - start.x one, so it finds the point on the line only when |X - px| is at most
//   GEO_EPS (1 + 2 u) + u (11.02 L + |px|);
// - GetXAtY's x lies within 3.01 u S / |a| + 2.01 u L <= 12.1 u L^2 / |a| + 2.01 u L
//   of X (|a| being the height difference), and then x > px + GEO_EPS, a crossing,
//   or x < px - GEO_EPS, a miss, as X - px exceeds GEO_EPS by that and u (|px| +
//   GEO_EPS) more, or falls short of -GEO_EPS by as much.
// X runs linearly between its values at lowY and highY, which are computed here
// from the start within 11.1 u L each. The margin, 2 GEO_EPS and 36 u times L^2 /
// |a| + L + max(|lowX|, |highX|), holds all of these with room for its own rounding
// and that of the differences it is compared with. The box's coordinates are
// finite; magnitudes beyond 1e150, whose products might overflow, decide nothing.
inline bool StepOfStraddlerOverBox(const CGeoPoint& start, const CGeoPoint& end, double lowX,
                                   double highX, double lowY, double highY, double largest,
                                   RayStep& step) {
    constexpr double kRelative = 4e-15;  // 36 u
    if (!(largest <= 1e150)) return false;
    const double height = std::fabs(end.y - start.y);
    const double magnitude = std::max(std::fabs(lowX), std::fabs(highX));
    const double margin =
        2.0 * GEO_EPS + kRelative * (largest * largest / height + largest + magnitude);
    const double atLow = start.x + OffsetAtHeight(start, end, lowY);
    const double atHigh = start.x + OffsetAtHeight(start, end, highY);
    if (std::min(atLow, atHigh) - highX > margin) {
        step = RayStep::kCrossing;
        return true;
    }
    if (lowX - std::max(atLow, atHigh) > margin) {
        step = RayStep::kMiss;
        return true;
    }
    return false;
}

}  // namespace kestrelle::detail
