/// @file
/// Points, directed segments and the two tolerances of the library.
///
/// Guarantees that hold for the whole geometry library:
/// - Exact: every operation computes in IEEE binary64 doubles, operation by operation in
///   the order its source writes, so its results are bit-reproducible wherever doubles
///   are IEEE binary64 and FLT_EVAL_METHOD is 0 (as on x86-64), with the library built
///   without contraction into fused multiply-adds (-ffp-contract=off) and without
///   -ffast-math.
/// - Orientation: the y axis points up; counter-clockwise curves have positive areas,
///   clockwise ones negative areas.
/// - Tolerances are absolute, not relative to the size of the coordinates: GEO_EPS for
///   point equality, range tests and the point-in-curve test; GEO_MERGE_TOL for joining
///   end points; 5 * GEO_MERGE_TOL (5e-4) for the vertex merge of subtraction.
/// - Coordinate range: the line coefficients hold products of coordinates, so their
///   rounding grows with the square of the coordinates' size. Up to about 1,000 it
///   stays below a tenth of GEO_EPS and the tolerances hold; from about 3,000 on it
///   reaches GEO_EPS (1e-7 at 10,000, 1e-3 at 1,000,000 for unit-size features), and
///   answers within that error of a curve may come out either way. Translate larger
///   coordinates near the origin first, or use the region layer (kestrelle/regions/).
///   The guarantees page, section "Coordinate range and tolerances", has the figures.
/// - Not-a-number coordinates never cause undefined behaviour, a crash or a hang; since
///   every comparison with them is false, the answers they give are those of the
///   comparisons written (documented where they matter).
/// - Thread safety: no operation keeps shared mutable state (no statics, no caches).
///   Distinct objects may be used from distinct threads, and one object may be read
///   concurrently through const operations; a change to an object must not overlap any
///   other use of it.
#pragma once

/// Coordinate tolerance, 1e-8, absolute: point equality, range tests and the
/// point-in-curve test. Comparisons with it include the bound unless said otherwise.
inline constexpr double GEO_EPS = 1e-8;
/// Distance, 1e-4, absolute, under which joining treats end points as one;
/// subtraction merges vertices closer than five times this value (5e-4).
inline constexpr double GEO_MERGE_TOL = 1e-4;

/// A point of the plane. A plain value; the default point is the origin.
class CGeoPoint {
  public:
    double x = 0.0;  ///< Horizontal coordinate.
    double y = 0.0;  ///< Vertical coordinate, growing upwards.

    /// The origin.
    CGeoPoint() = default;
    /// The point (px, py).
    CGeoPoint(double px, double py) : x(px), y(py) {}

    /// True when both coordinates differ by at most GEO_EPS (bounds included). Not
    /// transitive. A NaN coordinate on either side gives false.
    bool IsEqual(const CGeoPoint& other) const;
    /// Exactly the negation of IsEqual (so true for NaN coordinates).
    bool IsNotEqual(const CGeoPoint& other) const { return !IsEqual(other); }
    /// Euclidean distance, computed directly as sqrt(dx*dx + dy*dy) without scaling:
    /// never negative; infinite when the squares overflow; NaN for NaN coordinates.
    double DistanceTo(const CGeoPoint& other) const;
    /// Moves the point by (dx, dy): x + dx, y + dy.
    void Offset(double dx, double dy);
};

/// A directed segment from a start point to an end point; zero length allowed. A plain
/// value.
class CGeoSegment {
  public:
    /// The zero-length segment at the origin.
    CGeoSegment() = default;
    /// The segment from start to end; nothing is checked.
    CGeoSegment(const CGeoPoint& start, const CGeoPoint& end) : m_start(start), m_end(end) {}

    /// A copy of the start point.
    CGeoPoint GetStart() const { return m_start; }
    /// A copy of the end point.
    CGeoPoint GetEnd() const { return m_end; }
    /// The midpoint ((start + end) * 0.5 on each axis).
    CGeoPoint GetCenter() const;

    /// Unnormalised coefficients of the line a*x + b*y + c = 0 through both end points:
    /// a = y0 - y1, b = x1 - x0, c = y1*x0 - x1*y0. (a, b) is the direction turned a
    /// quarter turn counter-clockwise; reversing the segment negates all three; a
    /// zero-length segment gives 0, 0, 0.
    void GetLineCoefs(double& a, double& b, double& c) const;

    /// The x at which the segment (or, with asLine, its whole line) reaches height y.
    /// Without asLine, a height more than GEO_EPS above or below the segment's range
    /// gives false. A horizontal segment (|a| <= GEO_EPS) answers its start's x when y
    /// lies within GEO_EPS of its line, false otherwise; a zero-length segment answers
    /// its start's x for every height that passes the range test. x is written only
    /// when the result is true. A NaN height or coordinate gives false or a NaN x.
    bool GetXAtY(double& x, double y, bool asLine) const;

    /// Intersection with another segment (or, with linesOnly, of the two lines).
    /// Returns 0 (no common point), 1 (one common point, written to point) or 2
    /// (parallel: |determinant| <= GEO_EPS, and with linesOnly, or overlapping by the
    /// distance-sum rule). Crossing lines write their crossing to point even when the
    /// result is 0; parallel segments leave point alone unless they meet in exactly one
    /// end point (result 1). A crossing up to GEO_EPS beyond an end still counts, axis
    /// by axis. The determinant is not normalised: two segments whose lengths multiply
    /// to at most GEO_EPS always count as parallel. The result depends on which
    /// segment is the receiver. A NaN coordinate gives 2; infinite coordinates give
    /// some code, a 1 possibly with a non-finite point.
    int Intersect(const CGeoSegment& other, CGeoPoint& point, bool linesOnly) const;

  private:
    CGeoPoint m_start;
    CGeoPoint m_end;
};
