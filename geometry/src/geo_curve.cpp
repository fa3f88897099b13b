#include "kestrelle/geo_curve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Applies the order that an exchange sort gives when no two keys are equal: then it
// is simply the sorted order, found in n log n instead of n * n comparisons. Returns
// false, changing nothing, when two keys compare equal or a key is not a number,
// since the exchange sort's order for those depends on its exact exchanges.
template <class SwapOthers>
bool SortDistinctKeys(CDoubleArray& keys, int count, bool descending, SwapOthers swapOthers) {
    const double* key = keys.GetData();
    std::vector<int> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (std::isnan(key[i])) return false;
        order[static_cast<size_t>(i)] = i;
    }
    std::sort(order.begin(), order.end(), [key, descending](int a, int b) {
        return descending ? key[a] > key[b] : key[a] < key[b];
    });
    for (int p = 1; p < count; ++p) {
        if (key[order[static_cast<size_t>(p) - 1]] == key[order[static_cast<size_t>(p)]]) {
            return false;
        }
    }
    // Bring each entry to its place by exchanges, tracking where entries went.
    std::vector<int> placeOf(static_cast<size_t>(count));
    std::vector<int> entryAt(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        placeOf[static_cast<size_t>(i)] = entryAt[static_cast<size_t>(i)] = i;
    for (int p = 0; p < count; ++p) {
        const int entry = order[static_cast<size_t>(p)];
        const int q = placeOf[static_cast<size_t>(entry)];
        if (q == p) continue;
        keys.SwapAt(p, q);
        swapOthers(p, q);
        const int displaced = entryAt[static_cast<size_t>(p)];
        entryAt[static_cast<size_t>(q)] = displaced;
        placeOf[static_cast<size_t>(displaced)] = q;
        entryAt[static_cast<size_t>(p)] = entry;
        placeOf[static_cast<size_t>(entry)] = p;
    }
    return true;
}

// Below this count the plain exchange sort is as fast as sorting an order.
constexpr int kPlainSortLimit = 16;

// The library's one exchange sort: entries 0 .. count - 1 of the keys, with every
// exchange mirrored in the parallel arrays by swapOthers. The comparisons are
// strict, so equal keys are never exchanged with each other directly; callers
// observe the order this leaves them in. Entries are exchanged without copies.
template <class SwapOthers>
void ExchangeSort(CDoubleArray& keys, int count, bool descending, SwapOthers swapOthers) {
    if (count > kPlainSortLimit && SortDistinctKeys(keys, count, descending, swapOthers)) return;
    for (int i = 0; i < count - 1; ++i) {
        for (int j = i + 1; j < count; ++j) {
            const double keyI = keys.ElementAt(i);
            const double keyJ = keys.ElementAt(j);
            if (descending ? keyI < keyJ : keyI > keyJ) {
                keys.SwapAt(i, j);
                swapOthers(i, j);
            }
        }
    }
}

bool AreNear(const CGeoPoint& a, const CGeoPoint& b) { return a.DistanceTo(b) < GEO_MERGE_TOL; }

// Puts the vertices of front before those of curve, front's vertex j at index j: what
// inserting them one by one gives, capacity included, in one pass.
void InsertInFront(CGeoCurve& curve, const CGeoCurve& front) {
    if (curve.GetPointCount() == 0) return;  // inserting into an empty array does nothing
    CGeoCurve joined(front);
    joined.Append(curve);
    curve = std::move(joined);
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
    const int count = GetPointCount();
    if (count < 3) return 0;
    // Backwards from the end, each vertex is compared with the nearest kept vertex
    // after it and dropped when closer than minimumLength; the kept ones are then
    // moved together in one pass, as the removals one at a time would leave them.
    const CGeoPoint* points = GetData();
    std::vector<bool> keep(static_cast<size_t>(count), true);
    int next = count - 1;
    int removed = 0;
    for (int j = count - 2; j >= 1; --j) {
        if (points[j].DistanceTo(points[next]) < minimumLength) {
            keep[static_cast<size_t>(j)] = false;
            ++removed;
        } else {
            next = j;
        }
    }
    if (removed == 0) return 0;
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        if (keep[static_cast<size_t>(i)]) SetAt(kept++, ElementAt(i));
    }
    Truncate(kept);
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
        indices.SwapAt(i, j);
        points.SwapAt(i, j);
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
    for (int i = 0; i < curves.GetSize(); ++i) keys.Add(std::fabs(curves.ElementAt(i).GetArea()));
    ExchangeSort(keys, keys.GetSize(), descending, [&](int i, int j) { curves.SwapAt(i, j); });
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
