// Curves: polylines of points, with their basic operations, measures, joining,
// the point-in-curve test and the member algorithms of the curve algorithms family.
#pragma once

#include "kestrelle/geo_box.h"
#include "kestrelle/geo_point.h"
#include "kestrelle/grow_array.h"

class CGeoCurve;
using CCurveArray = CGrowArray<CGeoCurve>;

// An ordered list of vertices joined by straight segments; segment i runs from
// vertex i to vertex i + 1. A closed curve stores its closing vertex: its last
// vertex equals its first within GEO_EPS. Reading a vertex out of range gives the
// origin, never undefined behaviour.
class CGeoCurve : public CGrowArray<CGeoPoint> {
  public:
    // Basics.
    int GetPointCount() const { return GetSize(); }
    CGeoPoint GetPoint(int index) const { return GetAt(index); }
    CGeoPoint GetFirstPoint() const { return GetPoint(0); }
    CGeoPoint GetLastPoint() const { return GetPoint(GetPointCount() - 1); }
    void AddPoint(const CGeoPoint& point) { Add(point); }
    int GetSegmentCount() const { return GetPointCount() - 1; }
    CGeoSegment GetSegment(int index) const {
        return CGeoSegment(GetPoint(index), GetPoint(index + 1));
    }
    // The index after index, wrapping from the last vertex to 0; -1 when invalid.
    int NextIndex(int index) const;
    // First and last vertex equal within GEO_EPS; an empty curve is not closed.
    bool IsClosed() const;
    void Offset(double dx, double dy);
    void Reverse();
    // Vertices from..to, running on past the last vertex to 0 when from > to.
    CGeoCurve GetSubCurve(int from, int to) const;
    // Removes, scanning backwards, the earlier vertex of every pair closer than
    // minimumLength; the first and last vertex stay. Returns the number removed.
    int RemoveShortSegments(double minimumLength);
    void CopyTo(CGeoCurve& target, bool append) const;

    // Measures.
    CGeoBox GetBoundBox() const;
    // Lowest indices of the extreme vertices; false for an empty curve.
    bool GetExtremeIndices(int& minXIndex, int& minYIndex, int& maxXIndex, int& maxYIndex) const;
    // Index of the nearest vertex inside the search box, -1 when there is none.
    int FindNearestVertex(const CGeoPoint& point, const CGeoBox& searchBox) const;
    // Signed shoelace area over the stored segments, and the area centroid. A curve
    // of zero area gives a centroid of not-a-number coordinates.
    double GetAreaCentroid(CGeoPoint& centroid) const;
    double GetArea() const;

    // Joining.
    // End points equal within GEO_EPS; an empty curve has no end points.
    bool SharesEndpoint(const CGeoCurve& other) const;
    // Both curves run between the same two end points, either way round.
    bool HasSameEndpoints(const CGeoCurve& other) const;
    // Extends this curve by the other one at a shared end point; false when none.
    // An empty curve becomes a copy of the other one.
    bool Join(const CGeoCurve& other);

    // Point in curve: inside or on (within GEO_EPS) a closed curve; an open curve
    // contains nothing.
    bool ContainsPoint(const CGeoPoint& point) const;
    // This curve is closed and contains every vertex of the other curve.
    bool ContainsCurve(const CGeoCurve& other) const;

    // Curve algorithms.
    // Inserts every contact with the other curve as a vertex; appends the new
    // vertices' indices and the other curve's segment indices. Returns the count.
    int InsertIntersections(const CGeoCurve& other, CIntArray& vertexIndices,
                            CIntArray& segmentIndices);
    // Inserts every self-contact as a vertex (each crossing twice); appends indices.
    int InsertSelfIntersections(CIntArray& vertexIndices);
    // Appends the simple closed loops of this self-intersecting closed curve.
    void SplitSelfIntersections(CCurveArray& loops) const;
    // Replaces this closed curve by itself minus the other closed curve. Returns
    // false, leaving this curve unchanged, when either curve is not closed.
    bool Subtract(const CGeoCurve& other);
};

// Exchange sort of three parallel arrays by their keys; equal keys are never
// exchanged with each other directly. Only the entries all three arrays hold take
// part.
void SortByDistance(CIntArray& indices, CGrowArray<CGeoPoint>& points, CDoubleArray& keys,
                    bool descending);

// Orders curves by the absolute value of their areas.
void SortCurvesByArea(CCurveArray& curves, bool descending);
