// Points, directed segments and the two tolerances of the library.
#pragma once

// Coordinate tolerance: point equality, range tests and the point-in-curve test.
inline constexpr double GEO_EPS = 1e-8;
// Distance under which joining treats end points as one; subtraction merges
// vertices closer than five times this value.
inline constexpr double GEO_MERGE_TOL = 1e-4;

// A point of the plane. A plain value; the default point is the origin.
class CGeoPoint {
  public:
    double x = 0.0;
    double y = 0.0;

    CGeoPoint() = default;
    CGeoPoint(double px, double py) : x(px), y(py) {}

    // True when both coordinates agree within GEO_EPS (bounds included).
    bool IsEqual(const CGeoPoint& other) const;
    bool IsNotEqual(const CGeoPoint& other) const { return !IsEqual(other); }
    // Euclidean distance, computed directly as sqrt(dx*dx + dy*dy).
    double DistanceTo(const CGeoPoint& other) const;
    void Offset(double dx, double dy);
};

// A directed segment from a start point to an end point; zero length allowed.
class CGeoSegment {
  public:
    CGeoSegment() = default;
    CGeoSegment(const CGeoPoint& start, const CGeoPoint& end) : m_start(start), m_end(end) {}

    CGeoPoint GetStart() const { return m_start; }
    CGeoPoint GetEnd() const { return m_end; }
    CGeoPoint GetCenter() const;

    // Unnormalised coefficients of the line a*x + b*y + c = 0 through both end points.
    void GetLineCoefs(double& a, double& b, double& c) const;

    // The x at which the segment (or, with asLine, its whole line) reaches height y.
    // Returns false and leaves x alone when the height is out of range or off a
    // horizontal segment's line.
    bool GetXAtY(double& x, double y, bool asLine) const;

    // Intersection with another segment (or, with linesOnly, of the two lines).
    // Returns 0 (no common point), 1 (one common point, written to point) or
    // 2 (parallel within tolerance). For crossing lines the crossing is written to
    // point even when the result is 0.
    int Intersect(const CGeoSegment& other, CGeoPoint& point, bool linesOnly) const;

  private:
    CGeoPoint m_start;
    CGeoPoint m_end;
};
