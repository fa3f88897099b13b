// Curve algorithms: crossing insertion, self-intersection splitting, subtraction
// and fill contours with hole merging.
#include "kestrelle/curve_algorithms.h"

#include <initializer_list>
#include <vector>

#include "kestrelle/geo_curve.h"

namespace {

// ---------------------------------------------------------------------------
// Crossing search
// ---------------------------------------------------------------------------

// The contacts found on one segment of a curve: the points and, parallel to them,
// the indices of the other curve's segments that produced them.
struct SegmentContacts {
    CGrowArray<CGeoPoint> points;
    CIntArray segments;
};

// Segments i and j of one curve that share a vertex, the first and the last
// segment counting as neighbours whether or not the curve is closed.
bool AreNeighbourSegments(int i, int j, int segmentCount) {
    const int last = segmentCount - 1;
    return j == i || j == i + 1 || j == i - 1 || (i == 0 && j == last) || (j == 0 && i == last);
}

// The reference crossing search. For each segment i of curve, the segments j of
// other in ascending order are intersected (other's segment j is the receiver,
// segment i the argument, segment mode) and only single contact points are kept.
// With selfContacts, other is curve itself and neighbouring segments are skipped.
// Entry i of the result holds the contacts of segment i in the order found.
std::vector<SegmentContacts> FindContacts(const CGeoCurve& curve, const CGeoCurve& other,
                                          bool selfContacts) {
    const int segmentCount = curve.GetSegmentCount();
    const int otherSegmentCount = other.GetSegmentCount();
    std::vector<SegmentContacts> contacts(segmentCount > 0 ? static_cast<size_t>(segmentCount) : 0);
    for (int i = 0; i < segmentCount; ++i) {
        const CGeoSegment segment = curve.GetSegment(i);
        SegmentContacts& found = contacts[static_cast<size_t>(i)];
        for (int j = 0; j < otherSegmentCount; ++j) {
            if (selfContacts && AreNeighbourSegments(i, j, segmentCount)) continue;
            CGeoPoint point;
            if (other.GetSegment(j).Intersect(segment, point, false) == 1) {
                found.points.Add(point);
                found.segments.Add(j);
            }
        }
    }
    return contacts;
}

// Rebuilds curve with the contacts inserted after the start of their segments,
// ordered by their distance from that start. Appends each inserted vertex's index
// to vertexIndices and, when given, its other-curve segment to segmentIndices.
// Returns the number of contacts inserted.
int InsertContacts(CGeoCurve& curve, std::vector<SegmentContacts> contacts,
                   CIntArray& vertexIndices, CIntArray* segmentIndices) {
    CGeoCurve rebuilt;
    if (curve.GetPointCount() > 0) rebuilt.AddPoint(curve.GetPoint(0));
    int inserted = 0;
    for (size_t i = 0; i < contacts.size(); ++i) {
        const CGeoSegment segment = curve.GetSegment(static_cast<int>(i));
        SegmentContacts& found = contacts[i];
        const int count = found.points.GetSize();
        if (count > 0) {
            const CGeoPoint start = segment.GetStart();
            CDoubleArray distances;
            for (int k = 0; k < count; ++k) distances.Add(found.points.GetAt(k).DistanceTo(start));
            SortByDistance(found.segments, found.points, distances, false);
            for (int k = 0; k < count; ++k) {
                rebuilt.AddPoint(found.points.GetAt(k));
                vertexIndices.Add(rebuilt.GetPointCount() - 1);
                if (segmentIndices != nullptr) segmentIndices->Add(found.segments.GetAt(k));
            }
            inserted += count;
        }
        rebuilt.AddPoint(segment.GetEnd());
    }
    curve.RemoveAll();
    curve.Append(rebuilt);
    return inserted;
}

// ---------------------------------------------------------------------------
// Subtraction
// ---------------------------------------------------------------------------

// Appends vertices first .. last of source, in index order.
void AppendRange(CGeoCurve& target, const CGeoCurve& source, int first, int last) {
    for (int i = first; i <= last; ++i) target.AddPoint(source.GetPoint(i));
}

// Appends vertices first down to last of source.
void AppendRangeBackward(CGeoCurve& target, const CGeoCurve& source, int first, int last) {
    for (int i = first; i >= last; --i) target.AddPoint(source.GetPoint(i));
}

// A piece of a curve, starting at vertex start, lies inside other when the
// midpoint of its first segment does (the boundary counting as inside).
bool PieceLiesInside(const CGeoCurve& curve, int start, const CGeoCurve& other) {
    return other.ContainsPoint(curve.GetSegment(start).GetCenter());
}

// The path of other that replaces a stretch of curve inside other, running from
// the contact on other's segment from to the contact on its segment to. The path
// that does not pass other's vertex 0 is preferred; a path is taken only when
// curve contains all its vertices. Empty when neither is taken, or when both
// contacts lie on one segment.
CGeoCurve ChooseInsidePath(const CGeoCurve& curve, const CGeoCurve& other, int from, int to) {
    if (from == to) return CGeoCurve();
    const int lastCorner = other.GetPointCount() - 2;
    CGeoCurve shortWay;
    CGeoCurve throughZero;
    if (from < to) {
        AppendRange(shortWay, other, from + 1, to);
        AppendRangeBackward(throughZero, other, from, 0);
        AppendRangeBackward(throughZero, other, lastCorner, to + 1);
    } else {
        AppendRangeBackward(shortWay, other, from, to + 1);
        AppendRange(throughZero, other, from + 1, lastCorner);
        AppendRange(throughZero, other, 0, to);
    }
    for (const CGeoCurve* candidate : {&shortWay, &throughZero}) {
        if (candidate->GetPointCount() > 0 && curve.ContainsCurve(*candidate)) return *candidate;
    }
    return CGeoCurve();
}

// ---------------------------------------------------------------------------
// Fill contours
// ---------------------------------------------------------------------------

// Element i of a curve list without copying it.
const CGeoCurve& CurveAt(const CCurveArray& curves, int i) { return curves.GetData()[i]; }

// Closes a curve by a copy of its first vertex; an empty curve stays empty.
void CloseCurve(CGeoCurve& curve) {
    if (curve.GetPointCount() > 0) curve.AddPoint(curve.GetFirstPoint());
}

// The closed curve made of first followed by second (reversed when asked).
CGeoCurve JoinArcs(const CGeoCurve& first, CGeoCurve second, bool reverseSecond) {
    CGeoCurve joined(first);
    if (reverseSecond) second.Reverse();
    second.CopyTo(joined, true);
    CloseCurve(joined);
    return joined;
}

// A point inside the hole: its centroid when the hole contains it, otherwise the
// first chord midpoint the hole contains. False when there is none.
bool FindInnerPoint(const CGeoCurve& hole, CGeoPoint& innerPoint) {
    CGeoPoint centroid;
    hole.GetAreaCentroid(centroid);
    if (hole.ContainsPoint(centroid)) {
        innerPoint = centroid;
        return true;
    }
    const int count = hole.GetPointCount();
    for (int i = 0; i <= count - 3; ++i) {
        for (int j = i + 2; j <= count - 2; ++j) {
            const CGeoPoint midpoint = CGeoSegment(hole.GetPoint(i), hole.GetPoint(j)).GetCenter();
            if (hole.ContainsPoint(midpoint)) {
                innerPoint = midpoint;
                return true;
            }
        }
    }
    return false;
}

// The hole's bridge vertices lo < hi: its extreme vertices in x, or in y when one
// vertex holds both extremes in x.
void FindHoleBridgeVertices(const CGeoCurve& hole, int& lo, int& hi) {
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    hole.GetExtremeIndices(minX, minY, maxX, maxY);
    const int first = minX != maxX ? minX : minY;
    const int second = minX != maxX ? maxX : maxY;
    lo = first < second ? first : second;
    hi = first < second ? second : first;
}

// The outer curve's bridge vertices: the nearest ones to the hole's bridge
// vertices in the parts of the outer curve's box left and right of the hole.
void FindOuterBridgeVertices(const CGeoCurve& outer, const CGeoPoint& holeLo,
                             const CGeoPoint& holeHi, int& a, int& b) {
    const CGeoBox box = outer.GetBoundBox();
    const CGeoPoint boxMin = box.GetMinPoint();
    const CGeoPoint boxMax = box.GetMaxPoint();
    const double xl = holeLo.x < holeHi.x ? holeLo.x : holeHi.x;
    const double xr = holeLo.x < holeHi.x ? holeHi.x : holeLo.x;
    const CGeoBox leftStrip(CGeoPoint(boxMin.x, boxMin.y), CGeoPoint(xl, boxMax.y));
    const CGeoBox rightStrip(CGeoPoint(xr, boxMin.y), CGeoPoint(boxMax.x, boxMax.y));
    if (holeLo.x < holeHi.x) {
        a = outer.FindNearestVertex(holeLo, leftStrip);
        b = outer.FindNearestVertex(holeHi, rightStrip);
    } else {
        a = outer.FindNearestVertex(holeLo, rightStrip);
        b = outer.FindNearestVertex(holeHi, leftStrip);
    }
    if (a == b) b = outer.NextIndex(a);
}

void MergeFirstHole(CCurveArray& output, const CGeoCurve& outer, const CCurveArray& holes,
                    const CGeoPoint& innerPoint);

// Appends piece when it has no holes, otherwise the contours of piece and holes.
void EmitPiece(CCurveArray& output, const CGeoCurve& piece, CCurveArray& holes) {
    if (holes.GetSize() > 0) {
        MergeHoles(output, piece, holes);
    } else {
        output.Add(piece);
    }
}

// Cuts the region between outer and the first hole along two bridges into two
// closed pieces, hands the other holes to the piece that holds them (cutting
// those that straddle a bridge out of both pieces), and appends the contours,
// everything from the first piece before anything from the second.
void MergeFirstHole(CCurveArray& output, const CGeoCurve& outer, const CCurveArray& holes,
                    const CGeoPoint& innerPoint) {
    const CGeoCurve& hole = CurveAt(holes, 0);
    int lo = 0, hi = 0;
    FindHoleBridgeVertices(hole, lo, hi);
    int a = -1, b = -1;
    FindOuterBridgeVertices(outer, hole.GetPoint(lo), hole.GetPoint(hi), a, b);

    const CGeoCurve outerArc1 = outer.GetSubCurve(a, b);
    const CGeoCurve outerArc2 = outer.GetSubCurve(b, a);
    const CGeoCurve holeArc1 = hole.GetSubCurve(lo, hi);
    const CGeoCurve holeArc2 = hole.GetSubCurve(hi, lo);

    // The pairing in which the first piece would enclose the hole is rejected.
    CGeoCurve piece1 = JoinArcs(outerArc1, holeArc1, true);
    CGeoCurve piece2;
    if (!piece1.ContainsPoint(innerPoint)) {
        piece2 = JoinArcs(outerArc2, holeArc2, true);
    } else {
        piece1 = JoinArcs(outerArc1, holeArc2, false);
        piece2 = JoinArcs(outerArc2, holeArc1, false);
    }

    CCurveArray insidePiece1;
    CCurveArray insidePiece2;
    CCurveArray straddling;
    for (int k = 1; k < holes.GetSize(); ++k) {
        const CGeoCurve& other = CurveAt(holes, k);
        if (piece1.ContainsCurve(other)) {
            insidePiece1.Add(other);
        } else if (piece2.ContainsCurve(other)) {
            insidePiece2.Add(other);
        } else {
            straddling.Add(other);
        }
    }
    for (int k = 0; k < straddling.GetSize(); ++k) {
        piece1.Subtract(CurveAt(straddling, k));
        piece2.Subtract(CurveAt(straddling, k));
    }
    EmitPiece(output, piece1, insidePiece1);
    EmitPiece(output, piece2, insidePiece2);
}

// Collects the holes of curve i among the later curves of the sorted list: those
// it contains that lie in no hole collected before. A curve inside such a hole
// is an island, left for the grouping to treat as an outer curve of its own.
CCurveArray CollectHoles(const CCurveArray& curves, int i, std::vector<bool>& consumed) {
    const CGeoCurve& outer = CurveAt(curves, i);
    CCurveArray holes;
    for (int j = i + 1; j < curves.GetSize(); ++j) {
        const CGeoCurve& candidate = CurveAt(curves, j);
        if (!outer.ContainsCurve(candidate)) continue;
        bool insideHole = false;
        for (int k = 0; k < holes.GetSize() && !insideHole; ++k) {
            insideHole = CurveAt(holes, k).ContainsCurve(candidate);
        }
        if (insideHole) continue;
        holes.Add(candidate);
        consumed[static_cast<size_t>(j)] = true;
    }
    return holes;
}

}  // namespace

// ---------------------------------------------------------------------------
// Members of CGeoCurve
// ---------------------------------------------------------------------------

int CGeoCurve::InsertIntersections(const CGeoCurve& other, CIntArray& vertexIndices,
                                   CIntArray& segmentIndices) {
    // The search reads both curves before this one changes, so other may be this curve.
    return InsertContacts(*this, FindContacts(*this, other, false), vertexIndices,
                          &segmentIndices);
}

int CGeoCurve::InsertSelfIntersections(CIntArray& vertexIndices) {
    return InsertContacts(*this, FindContacts(*this, *this, true), vertexIndices, nullptr);
}

void CGeoCurve::SplitSelfIntersections(CCurveArray& loops) const {
    // Work on a copy: this curve may live inside the output list.
    const CGeoCurve source(*this);
    CGeoCurve work(source);
    CIntArray contacts;
    work.InsertSelfIntersections(contacts);
    const int n = contacts.GetSize();
    if (n < 2) {
        // Nothing to split: the curve is its own loop.
        loops.Add(source);
        return;
    }
    const int last = work.GetPointCount() - 1;
    const int half = n / 2;

    // Arcs from the outside in: the i-th front arc and the i-th back arc share their
    // end points when the crossings are met in mirrored order.
    CCurveArray leftovers;
    for (int i = 0; i < half; ++i) {
        CGeoCurve front = work.GetSubCurve(i == 0 ? 0 : contacts.GetAt(i - 1), contacts.GetAt(i));
        const CGeoCurve back =
            work.GetSubCurve(contacts.GetAt(n - 1 - i), i == 0 ? last : contacts.GetAt(n - i));
        if (front.HasSameEndpoints(back)) {
            front.Join(back);
            loops.Add(front);
        } else {
            leftovers.Add(front);
            leftovers.Add(back);
        }
    }

    // Arcs without a partner pair up with the first later arc that matches them.
    for (int i = 0; i < leftovers.GetSize(); ++i) {
        const CGeoCurve& arc = CurveAt(leftovers, i);
        for (int j = i + 1; j < leftovers.GetSize(); ++j) {
            if (!arc.HasSameEndpoints(CurveAt(leftovers, j))) continue;
            CGeoCurve joined(arc);
            joined.Join(CurveAt(leftovers, j));
            loops.Add(joined);
            leftovers.RemoveAt(j);
            break;
        }
    }

    loops.Add(work.GetSubCurve(contacts.GetAt(half - 1), contacts.GetAt(half)));
}

bool CGeoCurve::Subtract(const CGeoCurve& other) {
    // A copy, so that other may be this curve or live in storage this call changes.
    const CGeoCurve cutter(other);
    if (!IsClosed() || !cutter.IsClosed()) return false;

    CIntArray vertexAt;
    CIntArray segmentOf;
    const int c = InsertIntersections(cutter, vertexAt, segmentOf);
    if (c == 0) return true;

    const CGeoCurve& a = *this;
    const int lastKept = a.GetPointCount() - 2;  // the last vertex repeats vertex 0
    CGeoCurve result;

    const bool headInside = PieceLiesInside(a, 0, cutter);
    if (!headInside) AppendRange(result, a, 0, vertexAt.GetAt(0) - 1);
    result.AddPoint(a.GetPoint(vertexAt.GetAt(0)));

    for (int k = 0; k + 1 < c; ++k) {
        const int from = vertexAt.GetAt(k);
        const int to = vertexAt.GetAt(k + 1);
        if (PieceLiesInside(a, from, cutter)) {
            result.Append(ChooseInsidePath(a, cutter, segmentOf.GetAt(k), segmentOf.GetAt(k + 1)));
        } else {
            AppendRange(result, a, from, to - 1);
        }
        result.AddPoint(a.GetPoint(to));
    }

    const bool tailInside = PieceLiesInside(a, vertexAt.GetAt(c - 1), cutter);
    if (!tailInside) AppendRange(result, a, vertexAt.GetAt(c - 1), lastKept);
    if (headInside && tailInside) {
        // The stretch through vertex 0 lies inside the other curve: follow the
        // other curve there too instead of cutting straight across it.
        result.Append(ChooseInsidePath(a, cutter, segmentOf.GetAt(c - 1), segmentOf.GetAt(0)));
    }

    RemoveAll();
    Append(result);
    RemoveShortSegments(5.0 * GEO_MERGE_TOL);
    if (GetLastPoint().IsNotEqual(GetFirstPoint())) AddPoint(GetFirstPoint());
    return true;
}

// ---------------------------------------------------------------------------
// Free functions
// ---------------------------------------------------------------------------

void MergeHoles(CCurveArray& output, const CGeoCurve& outer, CCurveArray& holes) {
    if (holes.GetSize() == 0) return;
    // Copies, so that outer and holes may live in the output list.
    const CGeoCurve outerCopy(outer);
    // Holes without an inner point are dropped from the front of the list.
    CGeoPoint innerPoint;
    while (holes.GetSize() > 0 && !FindInnerPoint(CurveAt(holes, 0), innerPoint)) {
        holes.RemoveAt(0);
    }
    if (holes.GetSize() == 0) {
        output.Add(outerCopy);
        return;
    }
    const CCurveArray holesCopy(holes);
    MergeFirstHole(output, outerCopy, holesCopy, innerPoint);
}

void BuildFillContours(CCurveArray& output, CCurveArray& input) {
    if (input.GetSize() == 0) return;
    SortCurvesByArea(input, true);
    // A copy, so that the output may be the input list itself.
    const CCurveArray curves(input);
    const int count = curves.GetSize();
    std::vector<bool> consumed(static_cast<size_t>(count), false);
    for (int i = 0; i + 1 < count; ++i) {
        if (consumed[static_cast<size_t>(i)]) continue;
        CCurveArray holes = CollectHoles(curves, i, consumed);
        EmitPiece(output, CurveAt(curves, i), holes);
    }
    if (!consumed[static_cast<size_t>(count - 1)]) output.Add(CurveAt(curves, count - 1));
}
