#include "kestrelle/geo_curve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

template <class T>
void SwapEntries(CGrowArray<T>& array, int i, int j) {
    T held = array.GetAt(i);
    array.SetAt(i, array.GetAt(j));
    array.SetAt(j, std::move(held));
}

// The library's one exchange sort: entries 0 .. count - 1 of the keys, with every
// exchange mirrored in the parallel arrays by swapOthers. The comparisons are
// strict, so equal keys are never exchanged with each other directly; callers
// observe the order this leaves them in.
template <class SwapOthers>
void ExchangeSort(CDoubleArray& keys, int count, bool descending, SwapOthers swapOthers) {
    for (int i = 0; i < count - 1; ++i) {
        for (int j = i + 1; j < count; ++j) {
            const double keyI = keys.GetAt(i);
            const double keyJ = keys.GetAt(j);
            if (descending ? keyI < keyJ : keyI > keyJ) {
                SwapEntries(keys, i, j);
                swapOthers(i, j);
            }
        }
    }
}

bool AreNear(const CGeoPoint& a, const CGeoPoint& b) { return a.DistanceTo(b) < GEO_MERGE_TOL; }

// Inserts the vertices of front before those of curve, front's vertex j at index j.
void InsertInFront(CGeoCurve& curve, const CGeoCurve& front) {
    for (int j = 0; j < front.GetPointCount(); ++j) curve.InsertAt(j, front.GetPoint(j));
}

}  // namespace

// ---------------------------------------------------------------------------
// Basics

int CGeoCurve::NextIndex(int index) const {
    const int count = GetPointCount();
    if (count < 2 || index < 0 || index >= count) return -1;
    return index == count - 1 ? 0 : index + 1;
}

bool CGeoCurve::IsClosed() const {
    return GetPointCount() > 0 && GetFirstPoint().IsEqual(GetLastPoint());
}

void CGeoCurve::Offset(double dx, double dy) {
    for (int i = 0; i < GetPointCount(); ++i) {
        CGeoPoint vertex = GetPoint(i);
        vertex.Offset(dx, dy);
        SetAt(i, vertex);
    }
}

void CGeoCurve::Reverse() {
    CGrowArray<CGeoPoint> backwards;
    for (int i = GetPointCount() - 1; i >= 0; --i) backwards.Add(GetPoint(i));
    RemoveAll();
    Append(backwards);
}

CGeoCurve CGeoCurve::GetSubCurve(int from, int to) const {
    CGeoCurve part;
    const int last = GetPointCount() - 1;
    if (from < 0 || from > last) return part;
    if (to < 0 || to > last || from == to) return part;
    if (from < to) {
        for (int i = from; i <= to; ++i) part.AddPoint(GetPoint(i));
        return part;
    }
    for (int i = from; i <= last; ++i) part.AddPoint(GetPoint(i));
    // Running on past the end: vertex 0 joins only when to > 0, so a closed curve
    // gives its seam point twice in a row.
    if (to > 0) {
        for (int i = 0; i <= to; ++i) part.AddPoint(GetPoint(i));
    }
    return part;
}

int CGeoCurve::RemoveShortSegments(double minimumLength) {
    if (GetPointCount() < 3) return 0;
    int removed = 0;
    // Backwards, so that a removal leaves the later, kept vertex at index j to be
    // compared with its predecessor next.
    for (int j = GetPointCount() - 2; j >= 1; --j) {
        if (GetPoint(j).DistanceTo(GetPoint(j + 1)) < minimumLength) {
            RemoveAt(j);
            ++removed;
        }
    }
    return removed;
}

void CGeoCurve::CopyTo(CGeoCurve& target, bool append) const {
    if (!append) {
        if (&target == this) return;  // replacing a curve by itself changes nothing
        target.RemoveAll();
    }
    target.Append(*this);  // appending to itself adds the vertices it held once
}

void SortByDistance(CIntArray& indices, CGrowArray<CGeoPoint>& points, CDoubleArray& keys,
                    bool descending) {
    // Only entries that all three arrays hold take part, so that arrays of unequal
    // length lose nothing.
    const int count = std::min({keys.GetSize(), indices.GetSize(), points.GetSize()});
    ExchangeSort(keys, count, descending, [&](int i, int j) {
        SwapEntries(indices, i, j);
        SwapEntries(points, i, j);
    });
}

// ---------------------------------------------------------------------------
// Measures

CGeoBox CGeoCurve::GetBoundBox() const {
    CGeoBox box;
    for (int i = 0; i < GetPointCount(); ++i) box.AddPoint(GetPoint(i));
    return box;
}

bool CGeoCurve::GetExtremeIndices(int& minXIndex, int& minYIndex, int& maxXIndex,
                                  int& maxYIndex) const {
    if (GetPointCount() == 0) return false;
    minXIndex = minYIndex = maxXIndex = maxYIndex = 0;
    const CGeoPoint first = GetPoint(0);
    double minX = first.x, maxX = first.x, minY = first.y, maxY = first.y;
    // Strict comparisons: among equal extremes the lowest index stays.
    for (int i = 1; i < GetPointCount(); ++i) {
        const CGeoPoint vertex = GetPoint(i);
        if (vertex.x > maxX) {
            maxX = vertex.x;
            maxXIndex = i;
        }
        if (vertex.x < minX) {
            minX = vertex.x;
            minXIndex = i;
        }
        if (vertex.y > maxY) {
            maxY = vertex.y;
            maxYIndex = i;
        }
        if (vertex.y < minY) {
            minY = vertex.y;
            minYIndex = i;
        }
    }
    return true;
}

int CGeoCurve::FindNearestVertex(const CGeoPoint& point, const CGeoBox& searchBox) const {
    double bestDistance = -100.0;  // negative: no vertex taken yet
    int bestIndex = -1;
    for (int i = 0; i < GetPointCount(); ++i) {
        const CGeoPoint vertex = GetPoint(i);
        if (!searchBox.Contains(vertex)) continue;
        const double distance = vertex.DistanceTo(point);
        if (distance < bestDistance || bestDistance < 0.0) {
            bestDistance = distance;
            bestIndex = i;
        }
    }
    return bestIndex;
}

double CGeoCurve::GetAreaCentroid(CGeoPoint& centroid) const {
    double sum = 0.0;
    double sumX = 0.0;
    double sumY = 0.0;
    // Stored segments only: a closed curve brings its closing segment through its
    // repeated first vertex.
    for (int i = 1; i < GetPointCount(); ++i) {
        const CGeoPoint previous = GetPoint(i - 1);
        const CGeoPoint current = GetPoint(i);
        const double term = current.y * previous.x - previous.y * current.x;
        sum = sum + term;
        sumX = sumX + (current.x + previous.x) * term;
        sumY = sumY + (current.y + previous.y) * term;
    }
    const double area = sum * 0.5;
    if (area == 0.0) {
        // No centroid exists; a non-finite one fails every containment test.
        const double none = std::numeric_limits<double>::quiet_NaN();
        centroid = CGeoPoint(none, none);
        return area;
    }
    const double factor = 1.0 / (area * 6.0);
    centroid = CGeoPoint(factor * sumX, factor * sumY);
    return area;
}

double CGeoCurve::GetArea() const {
    CGeoPoint centroid;
    return GetAreaCentroid(centroid);
}

void SortCurvesByArea(CCurveArray& curves, bool descending) {
    CDoubleArray keys;
    for (int i = 0; i < curves.GetSize(); ++i) keys.Add(std::fabs(curves.GetAt(i).GetArea()));
    ExchangeSort(keys, keys.GetSize(), descending,
                 [&](int i, int j) { SwapEntries(curves, i, j); });
}

// ---------------------------------------------------------------------------
// Joining

bool CGeoCurve::SharesEndpoint(const CGeoCurve& other) const {
    if (GetPointCount() == 0 || other.GetPointCount() == 0) return false;
    const CGeoPoint first = GetFirstPoint();
    const CGeoPoint last = GetLastPoint();
    const CGeoPoint otherFirst = other.GetFirstPoint();
    const CGeoPoint otherLast = other.GetLastPoint();
    return first.IsEqual(otherFirst) || first.IsEqual(otherLast) || last.IsEqual(otherFirst) ||
           last.IsEqual(otherLast);
}

bool CGeoCurve::HasSameEndpoints(const CGeoCurve& other) const {
    if (GetPointCount() == 0 || other.GetPointCount() == 0) return false;
    const CGeoPoint first = GetFirstPoint();
    const CGeoPoint last = GetLastPoint();
    const CGeoPoint otherFirst = other.GetFirstPoint();
    const CGeoPoint otherLast = other.GetLastPoint();
    if (first.IsEqual(otherFirst) && last.IsEqual(otherLast)) return true;
    return first.IsEqual(otherLast) && last.IsEqual(otherFirst);
}

bool CGeoCurve::Join(const CGeoCurve& other) {
    if (GetPointCount() == 0) {
        *this = other;
        return true;
    }
    if (!SharesEndpoint(other)) return false;

    // Work on a copy, so that joining a curve to itself reads the original vertices.
    CGeoCurve added(other);
    const CGeoPoint first = GetFirstPoint();
    const CGeoPoint last = GetLastPoint();
    const CGeoPoint addedFirst = added.GetFirstPoint();
    const CGeoPoint addedLast = added.GetLastPoint();

    // Added after this curve, the other curve's copy of the junction survives;
    // added in front, this curve's first vertex does.
    if (AreNear(last, addedLast)) {
        added.Reverse();
        RemoveAt(GetPointCount() - 1);
        Append(added);
    } else if (AreNear(first, addedLast)) {
        added.RemoveAt(added.GetPointCount() - 1);
        InsertInFront(*this, added);
    } else if (AreNear(first, addedFirst)) {
        added.Reverse();
        added.RemoveAt(added.GetPointCount() - 1);
        InsertInFront(*this, added);
    } else {
        RemoveAt(GetPointCount() - 1);
        Append(added);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Point in curve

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

}  // namespace

// Casts a ray from the point towards increasing x and counts the passages of the
// curve through it; the boundary, within GEO_EPS, counts as inside. A crossing
// within GEO_EPS of a vertex's height belongs to that vertex: the segment that
// ends there judges it, the segment that starts there ignores it.
bool CGeoCurve::ContainsPoint(const CGeoPoint& point) const {
    if (!IsClosed()) return false;
    const double px = point.x;
    const double py = point.y;
    int crossings = 0;
    for (int i = 0; i < GetSegmentCount(); ++i) {
        const CGeoSegment segment = GetSegment(i);
        const CGeoPoint start = segment.GetStart();
        const CGeoPoint end = segment.GetEnd();
        if (start.x < px && end.x < px) continue;
        if (std::fabs(start.y - end.y) < GEO_EPS) {
            const bool onLine = std::fabs(start.y - py) < GEO_EPS;
            const bool withinSpan = std::min(start.x, end.x) - GEO_EPS <= px &&
                                    px <= std::max(start.x, end.x) + GEO_EPS;
            if (onLine && withinSpan) return true;
            continue;
        }
        double x = 0.0;
        if (!segment.GetXAtY(x, py, false)) continue;
        if (x > px + GEO_EPS) {
            if (IsOnRayLine(start, py)) continue;
            if (IsOnRayLine(end, py)) {
                if (PassesThroughVertex(*this, i, py)) ++crossings;
            } else {
                ++crossings;
            }
        } else if (x >= px - GEO_EPS) {
            return true;
        }
    }
    return crossings % 2 == 1;
}

bool CGeoCurve::ContainsCurve(const CGeoCurve& other) const {
    if (!IsClosed()) return false;
    for (int i = 0; i < other.GetPointCount(); ++i) {
        if (!ContainsPoint(other.GetPoint(i))) return false;
    }
    return true;
}
