// The line arithmetic of CGeoSegment::GetLineCoefs and GetXAtY and the distance of
// CGeoPoint::DistanceTo, inline so that the library's hot loops (the point-in-curve
// test, the crossing search) compute it without a call, with the library's own
// floating-point flags. Internal to the library; not installed.
#pragma once

#include <cmath>

#include "kestrelle/geo_point.h"

namespace kestrelle::detail {

// a x + b y + c = 0 through both end points, as GetLineCoefs documents.
struct LineCoefs {
    double a;
    double b;
    double c;
};

inline LineCoefs LineThrough(const CGeoPoint& start, const CGeoPoint& end) {
    return {start.y - end.y, end.x - start.x, end.y * start.x - end.x * start.y};
}

// CGeoSegment(start, end).GetXAtY(x, y, asLine).
inline bool SegmentXAtY(const CGeoPoint& start, const CGeoPoint& end, double& x, double y,
                        bool asLine) {
    if (!asLine) {
        const double ymin = start.y < end.y ? start.y : end.y;
        const double ymax = start.y < end.y ? end.y : start.y;
        if (y > ymax + GEO_EPS || y < ymin - GEO_EPS) return false;
    }
    const LineCoefs line = LineThrough(start, end);
    if (line.a > GEO_EPS || line.a < -GEO_EPS) {
        x = -(line.b * y + line.c) / line.a;
        return true;
    }
    // Horizontal: the whole segment lies at one height. A zero-length segment
    // gives NaN here, which no comparison rejects.
    const double d = y + line.c / line.b;
    if (d > GEO_EPS || d < -GEO_EPS) return false;
    x = start.x;
    return true;
}

// a.DistanceTo(b).
inline double Distance(const CGeoPoint& a, const CGeoPoint& b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace kestrelle::detail
