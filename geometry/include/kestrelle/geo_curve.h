/// @file
/// Curves: polylines of points, with their basic operations, measures, joining,
/// the point-in-curve test and the member algorithms of the curve algorithms family.
/// Exactness, tolerances and thread safety as stated in geo_point.h.
#pragma once

#include "kestrelle/geo_box.h"
#include "kestrelle/geo_point.h"
#include "kestrelle/grow_array.h"

class CGeoCurve;
/// A list of curves; the curves are moved, not copied, when its storage grows.
using CCurveArray = CGrowArray<CGeoCurve>;

/// An ordered list of vertices joined by straight segments; segment i runs from
/// vertex i to vertex i + 1, so n vertices make n - 1 segments. A closed curve stores
/// its closing vertex: its last vertex equals its first within GEO_EPS, and no
/// operation adds an implicit segment from the last vertex back to the first. A curve
/// has no stored orientation: the sign of its area tells it (counter-clockwise
/// positive, y up). Reading a vertex out of range gives the origin, never undefined
/// behaviour. A curve is a value: copies are independent. Thread safety: concurrent
/// const use of one curve, and any use of distinct curves, is safe.
class CGeoCurve : public CGrowArray<CGeoPoint> {
  public:
    /// @name Basics
    /// @{

    /// The number of vertices.
    int GetPointCount() const { return GetSize(); }
    /// A copy of vertex index; the origin for an index out of range.
    CGeoPoint GetPoint(int index) const { return GetAt(index); }
    /// Vertex 0; the origin for an empty curve.
    CGeoPoint GetFirstPoint() const { return GetPoint(0); }
    /// The last vertex; the origin for an empty curve.
    CGeoPoint GetLastPoint() const { return GetPoint(GetPointCount() - 1); }
    /// Appends a vertex.
    void AddPoint(const CGeoPoint& point) { Add(point); }
    /// GetPointCount() - 1: -1 for an empty curve, 0 for one vertex.
    int GetSegmentCount() const { return GetPointCount() - 1; }
    /// Segment index, from vertex index to vertex index + 1; an end out of range is
    /// the origin.
    CGeoSegment GetSegment(int index) const {
        return CGeoSegment(GetPoint(index), GetPoint(index + 1));
    }
    /// The index after index, wrapping from the last vertex to 0; -1 for an index out
    /// of range or a curve of fewer than two vertices.
    int NextIndex(int index) const;
    /// First and last vertex equal within GEO_EPS (IsEqual). An empty curve is not
    /// closed; a curve of one finite vertex is; a NaN end point makes it open.
    bool IsClosed() const;
    /// Moves every vertex by (dx, dy).
    void Offset(double dx, double dy);
    /// Reverses the order of the vertices, and so the sign of the area.
    void Reverse();
    /// Vertices from .. to, both included, running on past the last vertex to 0 when
    /// from > to (vertex 0 joins only when to > 0, so a closed curve gives its seam
    /// point twice). Empty when from = to or either index is out of range.
    CGeoCurve GetSubCurve(int from, int to) const;
    /// Removes, scanning backwards, the earlier vertex of every pair closer than
    /// minimumLength (strictly), comparing each vertex with the nearest kept vertex
    /// after it; the first and last vertex stay, and the pair of vertices 0 and 1 is
    /// never compared. Fewer than three vertices change nothing. Returns the number
    /// removed. A NaN distance counts as not short.
    int RemoveShortSegments(double minimumLength);
    /// append false: the target's vertices are replaced by this curve's; append true:
    /// this curve's vertices follow the target's own. The target may be this curve.
    void CopyTo(CGeoCurve& target, bool append) const;
    /// @}

    /// @name Measures
    /// @{

    /// The box of every vertex; an invalid box for an empty curve.
    CGeoBox GetBoundBox() const;
    /// Lowest indices of the vertices of smallest and largest x and y (strict
    /// comparisons, so the first of equal extremes wins); false, writing nothing, for
    /// an empty curve. NaN coordinates never win a comparison.
    bool GetExtremeIndices(int& minXIndex, int& minYIndex, int& maxXIndex, int& maxYIndex) const;
    /// Index of the nearest vertex inside the search box (bounds included, the box's
    /// valid flag not consulted), the lowest index among equally near ones; -1 when
    /// no vertex lies in the box.
    int FindNearestVertex(const CGeoPoint& point, const CGeoBox& searchBox) const;
    /// Signed shoelace area over the stored segments (positive counter-clockwise), and
    /// the area centroid. An open curve gets no closing term, so its area depends on
    /// where the origin lies. A curve of zero area (empty, fewer than three vertices,
    /// collinear, or cancelling parts) gives area 0 and a centroid of NaN coordinates.
    double GetAreaCentroid(CGeoPoint& centroid) const;
    /// The signed area of GetAreaCentroid.
    double GetArea() const;
    /// @}

    /// @name Joining
    /// @{

    /// Some end point of this curve equals (IsEqual, within GEO_EPS) some end point
    /// of the other. An empty curve has no end points: false.
    bool SharesEndpoint(const CGeoCurve& other) const;
    /// Both curves run between the same two end points (within GEO_EPS), either way
    /// round; false when either is empty.
    bool HasSameEndpoints(const CGeoCurve& other) const;
    /// Extends this curve by the other one at a shared end point and returns true;
    /// false, with this curve unchanged, when they share none (SharesEndpoint). The
    /// case is chosen by end points nearer than GEO_MERGE_TOL, in this order: last to
    /// last (the other appended backwards), first to last (the other in front), first
    /// to first (the other backwards in front), last to first (the other appended).
    /// The junction occurs once: appended after this curve the other's copy survives,
    /// in front this curve's does. An empty curve becomes a copy of the other one. The
    /// other curve may be this curve.
    bool Join(const CGeoCurve& other);
    /// @}

    /// @name Point in curve
    /// The many-points query is ContainsPoints (point_in_curve.h).
    /// @{

    /// True when the point lies inside this closed curve or within GEO_EPS of it, by a
    /// ray cast towards increasing x with fixed rules for horizontal segments, vertices
    /// and runs of vertices on the ray's line. A point whose offset from a segment's
    /// start vertex puts it within GEO_EPS of the segment along the ray counts as on
    /// the curve at any distance from the origin, so a closed curve contains its own
    /// vertices; other answers near the curve carry the rounding described under
    /// "Coordinate range" in geo_point.h. Self-crossing curves count by parity
    /// (even-odd). An open curve, an empty curve and a curve of one vertex contain
    /// nothing. A point with a NaN coordinate is outside, except where a segment's ends
    /// differ in height by exactly GEO_EPS; non-finite vertices give the answers of the
    /// comparisons written, well defined but without geometric meaning.
    bool ContainsPoint(const CGeoPoint& point) const;
    /// This curve is closed and ContainsPoint holds for every vertex of the other
    /// curve (true for an empty other curve). Only vertices are tested: the other
    /// curve's segments may still cross this curve.
    bool ContainsCurve(const CGeoCurve& other) const;
    /// @}

    /// @name Curve algorithms
    /// @{

    /// Inserts every contact with the other curve as a vertex: for each segment of
    /// this curve, the single contact points (Intersect result 1) with each segment of
    /// the other, ordered by their distance from the segment's start. Nothing is
    /// merged: a contact at a vertex of the other curve is inserted twice, one at a
    /// vertex V of this curve leaves V three times in a row. Appends, for each inserted
    /// vertex in order along this curve, its index to vertexIndices and the index of
    /// the other curve's segment it lies on to segmentIndices. Returns the number
    /// inserted. Empty or one-vertex curves insert nothing. The other curve may be
    /// this curve.
    int InsertIntersections(const CGeoCurve& other, CIntArray& vertexIndices,
                            CIntArray& segmentIndices);
    /// Inserts every self-contact as a vertex, as InsertIntersections does with the
    /// curve itself, skipping pairs of neighbouring segments (the first and the last
    /// segment count as neighbours). Each crossing is found from both segments, so it
    /// is inserted twice. Appends the inserted vertices' indices; returns their number.
    int InsertSelfIntersections(CIntArray& vertexIndices);
    /// Appends the loops of this self-crossing curve to loops; this curve is not
    /// changed, and loops may hold it. Crossings X1 .. Xk met in mirrored order along
    /// the curve (X1 .. Xk, Xk .. X1) give k + 1 closed loops, the one through vertex
    /// 0 first and the innermost last. Other orders join the arcs that run between the
    /// same two contacts and drop the rest, and the last arc need not be closed. A
    /// curve with fewer than two self-contacts is appended as it is.
    void SplitSelfIntersections(CCurveArray& loops) const;
    /// Replaces this closed curve (A) by itself minus the other closed curve (B), as
    /// one closed curve in A's direction. Returns false, changing nothing, when either
    /// curve is not closed; true otherwise. After the contacts of B are inserted into
    /// A, the stretches of A outside B stay; each stretch inside B is replaced by the
    /// path of B between its two contacts that A contains (the one not passing B's
    /// vertex 0 preferred), or, when A contains neither, by a straight segment. A
    /// stretch lies inside B when its first segment's midpoint does. A midpoint within
    /// GEO_EPS of B's boundary decides by the side of B's interior: a segment running
    /// along B lies inside when B's interior is on the same side of it as A's (B
    /// covers A there, as a notch flush with A's edge), and outside when it is on the
    /// other side only (B touches A from outside, as along the boundary of an earlier
    /// difference); the sides follow from the segments' directions and the signs of
    /// the two areas. A contact of no length lies inside only between two stretches
    /// inside (a corner shared with such a notch); stretches inside that meet there
    /// are replaced by one path. Then result vertices closer than 5 * GEO_MERGE_TOL
    /// (5e-4) to the next one are merged (RemoveShortSegments) and the curve is
    /// closed again. B may be this curve.
    ///
    /// For curves that do not cross themselves and whose difference is one region (touching
    /// allowed, as with the pieces MergeHoles makes round a hole), where each stretch
    /// inside B is replaced by a path of B that stays inside A (see below): the result's
    /// area is at most |A's area| + 5e-4 * A's perimeter, and subtracting B once more adds
    /// no vertex and moves none by more than GEO_EPS (the contacts are computed afresh, so
    /// their last bits may differ). Where a vertex of either curve lies within 5e-4 of the
    /// other's boundary without touching it (farther than GEO_EPS), the merge may move the
    /// boundary across that vertex, and a second cut may add a contact there. A result
    /// that begins with a doubled contact (the merge never compares the first two
    /// vertices) is the other exception: Intersect may report a contact of that segment
    /// of no length with an end of a segment of B that lies as far from it as the
    /// segment is long.
    ///
    /// One curve cannot hold every difference, and callers rely on this result as
    /// described, so it stays:
    /// - A inside B: true, A unchanged (the true difference is empty);
    /// - B inside A: true, A unchanged (the true difference is A with a hole);
    /// - B cuts A in two: true, A with each stretch inside B cut off by a straight
    ///   segment between its contacts (the true difference is two pieces), which may
    ///   run outside A and add area;
    /// - a stretch inside B whose two contacts lie on one segment of B, or for which
    ///   A holds neither path of B: true, the stretch cut off by a straight segment
    ///   between its contacts, which may run outside A and add area (about one in
    ///   1,700 random pairs of star-shaped curves whose difference is one region).
    ///   Where B passes more than once through a point of A's boundary (B touching
    ///   itself there), a contact at that point stands for one of B's visits only, and
    ///   both paths from it may leave A;
    /// - a path of B whose vertices A holds while one of its segments crosses A's
    ///   boundary twice, out of A and back: true, that path, which may add area;
    /// - B touching A from inside at vertices only: true, A with the contacts
    ///   inserted (the true difference is A with a hole touching its boundary);
    /// - A running along B all the way, covered by it (A equal to B, in either
    ///   direction): true, A with the contacts inserted and merged again (the true
    ///   difference is empty).
    /// Use the region layer (kestrelle/regions/) for correct region differences.
    bool Subtract(const CGeoCurve& other);
    /// @}
};

/// Exchange sort of three parallel arrays by their keys, ascending or descending; with
/// strict comparisons, so equal keys are never exchanged with each other directly,
/// and not stable: the order of equal keys is that of the exchange sort (i from the
/// front, j after it). Only the entries all three arrays hold take part. NaN keys take
/// part in the comparisons as written (every comparison with them is false).
void SortByDistance(CIntArray& indices, CGrowArray<CGeoPoint>& points, CDoubleArray& keys,
                    bool descending);

/// Orders curves by the absolute value of their areas, with the exchange sort of
/// SortByDistance; the curves themselves (and their orientation) are not changed.
void SortCurvesByArea(CCurveArray& curves, bool descending);
