// Curve algorithms: crossing insertion, self-intersection splitting, subtraction
// and fill contours with hole merging.
#include "kestrelle/curve_algorithms.h"

#include <utility>
#include <vector>

#include "curve_search.h"
#include "kestrelle/geo_curve.h"
#include "segment_pairs.h"

using kestrelle::detail::PointInCurve;
using kestrelle::detail::Search;
using kestrelle::detail::SearchWorthIndexing;
using kestrelle::detail::SegmentPairs;

namespace {

// ---------------------------------------------------------------------------
// Crossing search
// ---------------------------------------------------------------------------

// A contact found on segment `segment` of a curve: the point and the index of the
// other curve's segment that produced it.
struct Contact {
    int segment;
    CGeoPoint point;
    int otherSegment;
};

// Segments i and j of one curve that share a vertex, the first and the last
// segment counting as neighbours whether or not the curve is closed.
bool AreNeighbourSegments(int i, int j, int segmentCount) {
    const int last = segmentCount - 1;
    return j == i || j == i + 1 || j == i - 1 || (i == 0 && j == last) || (j == 0 && i == last);
}

// The crossing search. For each segment i of curve, the segments j of other in
// ascending order are intersected (other's segment j is the receiver, segment i the
// argument, segment mode) and only single contact points are kept. With
// selfContacts, other is curve itself and neighbouring segments are skipped.
// kReference tries every j; kIndexed only the candidates of the segment-pair sweep,
// which leaves out only pairs that cannot give a single contact point, so both find
// the same contacts in the same order: by segment i, then in the order found.
std::vector<Contact> FindContacts(const CGeoCurve& curve, const CGeoCurve& other, bool selfContacts,
                                  Search search) {
    const int segmentCount = curve.GetSegmentCount();
    const int otherSegmentCount = other.GetSegmentCount();
    std::vector<Contact> contacts;
    const auto test = [&](int i, const CGeoSegment& segment, int j) {
        if (selfContacts && AreNeighbourSegments(i, j, segmentCount)) return;
        CGeoPoint point;
        if (other.GetSegment(j).Intersect(segment, point, false) == 1) {
            contacts.push_back(Contact{i, point, j});
        }
    };
    if (search == Search::kReference) {
        for (int i = 0; i < segmentCount; ++i) {
            const CGeoSegment segment = curve.GetSegment(i);
            for (int j = 0; j < otherSegmentCount; ++j) test(i, segment, j);
        }
        return contacts;
    }
    const SegmentPairs pairs =
        selfContacts ? SegmentPairs::Within(curve) : SegmentPairs::Between(curve, other);
    for (int i = 0; i < segmentCount; ++i) {
        const CGeoSegment segment = curve.GetSegment(i);
        for (const int j : pairs.ReceiversOf(i)) test(i, segment, j);
    }
    return contacts;
}

// Rebuilds curve with the contacts inserted after the start of their segments,
// ordered by their distance from that start. Appends each inserted vertex's index
// to vertexIndices and, when given, its other-curve segment to segmentIndices.
// Returns the number of contacts inserted.
int InsertContacts(CGeoCurve& curve, const std::vector<Contact>& contacts, CIntArray& vertexIndices,
                   CIntArray* segmentIndices) {
    CGeoCurve rebuilt;
    if (curve.GetPointCount() > 0) rebuilt.AddPoint(curve.GetPoint(0));
    size_t next = 0;  // the first contact not yet inserted
    for (int i = 0; i < curve.GetSegmentCount(); ++i) {
        const CGeoSegment segment = curve.GetSegment(i);
        if (next < contacts.size() && contacts[next].segment == i) {
            // The contacts of this segment, sorted by their distance from its start.
            CGrowArray<CGeoPoint> points;
            CIntArray otherSegments;
            CDoubleArray distances;
            const CGeoPoint start = segment.GetStart();
            for (; next < contacts.size() && contacts[next].segment == i; ++next) {
                points.Add(contacts[next].point);
                otherSegments.Add(contacts[next].otherSegment);
                distances.Add(contacts[next].point.DistanceTo(start));
            }
            SortByDistance(otherSegments, points, distances, false);
            for (int k = 0; k < points.GetSize(); ++k) {
                rebuilt.AddPoint(points.ElementAt(k));
                vertexIndices.Add(rebuilt.GetPointCount() - 1);
                if (segmentIndices != nullptr) segmentIndices->Add(otherSegments.ElementAt(k));
            }
        }
        rebuilt.AddPoint(segment.GetEnd());
    }
    curve = std::move(rebuilt);  // built by appending: the capacity of its count
    return static_cast<int>(contacts.size());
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
bool PieceLiesInside(const CGeoCurve& curve, int start, const PointInCurve& other) {
    return other.Contains(curve.GetSegment(start).GetCenter());
}

// The path of other that replaces a stretch of curve inside other, running from
// the contact on other's segment from to the contact on its segment to. The path
// that does not pass other's vertex 0 is preferred; a path is taken only when
// curve contains all its vertices. Empty when neither is taken, or when both
// contacts lie on one segment. The second path is built only when the first fails.
CGeoCurve ChooseInsidePath(const PointInCurve& curve, const CGeoCurve& other, int from, int to) {
    if (from == to) return CGeoCurve();
    const int lastCorner = other.GetPointCount() - 2;
    CGeoCurve shortWay;
    if (from < to) {
        AppendRange(shortWay, other, from + 1, to);
    } else {
        AppendRangeBackward(shortWay, other, from, to + 1);
    }
    if (shortWay.GetPointCount() > 0 && curve.ContainsAll(shortWay)) return shortWay;
    CGeoCurve throughZero;
    if (from < to) {
        AppendRangeBackward(throughZero, other, from, 0);
        AppendRangeBackward(throughZero, other, lastCorner, to + 1);
    } else {
        AppendRange(throughZero, other, from + 1, lastCorner);
        AppendRange(throughZero, other, 0, to);
    }
    if (throughZero.GetPointCount() > 0 && curve.ContainsAll(throughZero)) return throughZero;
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
bool FindInnerPoint(const CGeoCurve& hole, CGeoPoint& innerPoint, Search search) {
    const PointInCurve inHole(hole, SearchWorthIndexing(search, hole, hole.GetPointCount()));
    CGeoPoint centroid;
    hole.GetAreaCentroid(centroid);
    if (inHole.Contains(centroid)) {
        innerPoint = centroid;
        return true;
    }
    const int count = hole.GetPointCount();
    for (int i = 0; i <= count - 3; ++i) {
        for (int j = i + 2; j <= count - 2; ++j) {
            const CGeoPoint midpoint = CGeoSegment(hole.GetPoint(i), hole.GetPoint(j)).GetCenter();
            if (inHole.Contains(midpoint)) {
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

// Removes holes without an inner point from the front of the list. True, with the
// inner point of the first hole, when a hole is left.
bool DropHolesWithoutInnerPoint(CCurveArray& holes, CGeoPoint& innerPoint, Search search) {
    while (holes.GetSize() > 0) {
        if (FindInnerPoint(CurveAt(holes, 0), innerPoint, search)) return true;
        holes.RemoveAt(0);
    }
    return false;
}

// One outer curve with the holes still to merge into it.
struct MergeTask {
    CGeoCurve outer;
    CCurveArray holes;
};

// Cuts the region between outer and the first hole along two bridges into two
// closed pieces, hands the other holes to the piece that holds them (cutting
// those that straddle a bridge out of both pieces), and returns the two pieces
// with their holes, the first piece first.
std::pair<MergeTask, MergeTask> MergeFirstHole(const CGeoCurve& outer, const CCurveArray& holes,
                                               const CGeoPoint& innerPoint, Search search) {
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
    std::pair<MergeTask, MergeTask> pieces;
    CGeoCurve& piece1 = pieces.first.outer;
    CGeoCurve& piece2 = pieces.second.outer;
    piece1 = JoinArcs(outerArc1, holeArc1, true);
    if (!piece1.ContainsPoint(innerPoint)) {
        piece2 = JoinArcs(outerArc2, holeArc2, true);
    } else {
        piece1 = JoinArcs(outerArc1, holeArc2, false);
        piece2 = JoinArcs(outerArc2, holeArc1, false);
    }

    const int others = holes.GetSize() - 1;
    const PointInCurve inPiece1(piece1, SearchWorthIndexing(search, piece1, others));
    const PointInCurve inPiece2(piece2, SearchWorthIndexing(search, piece2, others));
    CCurveArray straddling;
    for (int k = 1; k < holes.GetSize(); ++k) {
        const CGeoCurve& other = CurveAt(holes, k);
        if (inPiece1.ContainsAll(other)) {
            pieces.first.holes.Add(other);
        } else if (inPiece2.ContainsAll(other)) {
            pieces.second.holes.Add(other);
        } else {
            straddling.Add(other);
        }
    }
    for (int k = 0; k < straddling.GetSize(); ++k) {
        kestrelle::detail::Subtract(piece1, CurveAt(straddling, k), search);
        kestrelle::detail::Subtract(piece2, CurveAt(straddling, k), search);
    }
    return pieces;
}

// Merges the holes of each outer curve and appends the contours depth first:
// everything from a first piece before anything from the second. A list of tasks
// stands in for recursion, so that many holes cannot exhaust the stack. A task
// without holes is a finished contour; holes without an inner point are dropped.
void MergeAll(CCurveArray& output, MergeTask first, Search search) {
    std::vector<MergeTask> tasks;
    tasks.push_back(std::move(first));
    while (!tasks.empty()) {
        MergeTask task = std::move(tasks.back());
        tasks.pop_back();
        CGeoPoint innerPoint;
        if (!DropHolesWithoutInnerPoint(task.holes, innerPoint, search)) {
            output.Add(task.outer);
            continue;
        }
        std::pair<MergeTask, MergeTask> pieces =
            MergeFirstHole(task.outer, task.holes, innerPoint, search);
        tasks.push_back(std::move(pieces.second));
        tasks.push_back(std::move(pieces.first));
    }
}

// Collects the holes of curve i among the later curves of the sorted list: those
// it contains that lie in no hole collected before. A curve inside such a hole
// is an island, left for the grouping to treat as an outer curve of its own.
CCurveArray CollectHoles(const CCurveArray& curves, int i, std::vector<bool>& consumed,
                         Search search) {
    const CGeoCurve& outer = CurveAt(curves, i);
    const PointInCurve inOuter(outer, SearchWorthIndexing(search, outer, curves.GetSize() - i - 1));
    CCurveArray holes;
    for (int j = i + 1; j < curves.GetSize(); ++j) {
        const CGeoCurve& candidate = CurveAt(curves, j);
        if (!inOuter.ContainsAll(candidate)) continue;
        bool insideHole = false;
        for (int k = 0; k < holes.GetSize() && !insideHole; ++k) {
            insideHole = kestrelle::detail::ContainsCurve(CurveAt(holes, k), candidate, search);
        }
        if (insideHole) continue;
        holes.Add(candidate);
        consumed[static_cast<size_t>(j)] = true;
    }
    return holes;
}

}  // namespace

// ---------------------------------------------------------------------------
// The algorithms, with the search to use
// ---------------------------------------------------------------------------

namespace kestrelle::detail {

int InsertIntersections(CGeoCurve& curve, const CGeoCurve& other, CIntArray& vertexIndices,
                        CIntArray& segmentIndices, Search search) {
    // The search reads both curves before this one changes, so other may be this curve.
    return InsertContacts(curve, FindContacts(curve, other, false, search), vertexIndices,
                          &segmentIndices);
}

int InsertSelfIntersections(CGeoCurve& curve, CIntArray& vertexIndices, Search search) {
    return InsertContacts(curve, FindContacts(curve, curve, true, search), vertexIndices, nullptr);
}

void SplitSelfIntersections(const CGeoCurve& curve, CCurveArray& loops, Search search) {
    // Work on a copy: this curve may live inside the output list.
    const CGeoCurve source(curve);
    CGeoCurve work(source);
    CIntArray contacts;
    InsertSelfIntersections(work, contacts, search);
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

bool Subtract(CGeoCurve& curve, const CGeoCurve& other, Search search) {
    // A copy, so that other may be this curve or live in storage this call changes.
    const CGeoCurve cutter(other);
    if (!curve.IsClosed() || !cutter.IsClosed()) return false;

    CIntArray vertexAt;
    CIntArray segmentOf;
    const int c = InsertIntersections(curve, cutter, vertexAt, segmentOf, search);
    if (c == 0) return true;

    const CGeoCurve& a = curve;
    const PointInCurve inCutter(cutter, SearchWorthIndexing(search, cutter, c + 1));
    const PointInCurve inA(a, SearchWorthIndexing(search, a, cutter.GetPointCount()));
    const int lastKept = a.GetPointCount() - 2;  // the last vertex repeats vertex 0
    CGeoCurve result;

    const bool headInside = PieceLiesInside(a, 0, inCutter);
    if (!headInside) AppendRange(result, a, 0, vertexAt.GetAt(0) - 1);
    result.AddPoint(a.GetPoint(vertexAt.GetAt(0)));

    for (int k = 0; k + 1 < c; ++k) {
        const int from = vertexAt.GetAt(k);
        const int to = vertexAt.GetAt(k + 1);
        if (PieceLiesInside(a, from, inCutter)) {
            result.Append(
                ChooseInsidePath(inA, cutter, segmentOf.GetAt(k), segmentOf.GetAt(k + 1)));
        } else {
            AppendRange(result, a, from, to - 1);
        }
        result.AddPoint(a.GetPoint(to));
    }

    const bool tailInside = PieceLiesInside(a, vertexAt.GetAt(c - 1), inCutter);
    if (!tailInside) AppendRange(result, a, vertexAt.GetAt(c - 1), lastKept);
    if (headInside && tailInside) {
        // The stretch through vertex 0 lies inside the other curve: follow the
        // other curve there too instead of cutting straight across it.
        result.Append(ChooseInsidePath(inA, cutter, segmentOf.GetAt(c - 1), segmentOf.GetAt(0)));
    }

    curve = std::move(result);
    curve.RemoveShortSegments(5.0 * GEO_MERGE_TOL);
    if (curve.GetLastPoint().IsNotEqual(curve.GetFirstPoint()))
        curve.AddPoint(curve.GetFirstPoint());
    return true;
}

void BuildFillContours(CCurveArray& output, CCurveArray& input, Search search) {
    if (input.GetSize() == 0) return;
    SortCurvesByArea(input, true);
    // A copy, so that the output may be the input list itself.
    const CCurveArray curves(input);
    const int count = curves.GetSize();
    std::vector<bool> consumed(static_cast<size_t>(count), false);
    for (int i = 0; i + 1 < count; ++i) {
        if (consumed[static_cast<size_t>(i)]) continue;
        CCurveArray holes = CollectHoles(curves, i, consumed, search);
        MergeAll(output, MergeTask{CurveAt(curves, i), std::move(holes)}, search);
    }
    if (!consumed[static_cast<size_t>(count - 1)]) output.Add(CurveAt(curves, count - 1));
}

}  // namespace kestrelle::detail

// ---------------------------------------------------------------------------
// Members of CGeoCurve and free functions: the indexed search
// ---------------------------------------------------------------------------

int CGeoCurve::InsertIntersections(const CGeoCurve& other, CIntArray& vertexIndices,
                                   CIntArray& segmentIndices) {
    return kestrelle::detail::InsertIntersections(*this, other, vertexIndices, segmentIndices,
                                                  Search::kIndexed);
}

int CGeoCurve::InsertSelfIntersections(CIntArray& vertexIndices) {
    return kestrelle::detail::InsertSelfIntersections(*this, vertexIndices, Search::kIndexed);
}

void CGeoCurve::SplitSelfIntersections(CCurveArray& loops) const {
    kestrelle::detail::SplitSelfIntersections(*this, loops, Search::kIndexed);
}

bool CGeoCurve::Subtract(const CGeoCurve& other) {
    return kestrelle::detail::Subtract(*this, other, Search::kIndexed);
}

void MergeHoles(CCurveArray& output, const CGeoCurve& outer, CCurveArray& holes) {
    if (holes.GetSize() == 0) return;
    // Holes without an inner point are dropped from the front of the caller's list.
    CGeoPoint innerPoint;
    DropHolesWithoutInnerPoint(holes, innerPoint, Search::kIndexed);
    // Copies, so that outer and holes may live in the output list.
    MergeAll(output, MergeTask{outer, holes}, Search::kIndexed);
}

void BuildFillContours(CCurveArray& output, CCurveArray& input) {
    kestrelle::detail::BuildFillContours(output, input, Search::kIndexed);
}
