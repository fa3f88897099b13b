// Subtraction: a closed curve minus another closed curve, as one closed curve.
#include <utility>

#include "curve_search.h"
#include "kestrelle/geo_curve.h"

using kestrelle::detail::PointInCurve;
using kestrelle::detail::PointPlace;
using kestrelle::detail::Search;

namespace {

// Appends vertices first .. last of source, in index order.
void AppendRange(CGeoCurve& target, const CGeoCurve& source, int first, int last) {
    for (int i = first; i <= last; ++i) target.AddPoint(source.GetPoint(i));
}

// Appends vertices first down to last of source.
void AppendRangeBackward(CGeoCurve& target, const CGeoCurve& source, int first, int last) {
    for (int i = first; i >= last; --i) target.AddPoint(source.GetPoint(i));
}

// A piece of a curve, from vertex start to vertex end, lies inside other when the
// midpoint of its first segment does. A midpoint on other's boundary does not
// decide: the first midpoint off the boundary does. A piece whose midpoints all lie
// on the boundary runs along other, or is a contact of no length, and counts as
// outside: it is part of the boundary of the difference already, and replacing it
// by a path of other would run round other (or round a loop of it) once more.
bool PieceLiesInside(const CGeoCurve& curve, int start, int end, const PointInCurve& other) {
    for (int i = start; i < end; ++i) {
        const PointPlace place = other.Place(curve.GetSegment(i).GetCenter());
        if (place != PointPlace::kOnBoundary) return place == PointPlace::kInside;
    }
    return false;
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

}  // namespace

namespace kestrelle::detail {

bool Subtract(CGeoCurve& curve, const CGeoCurve& other, Search search) {
    // A copy, so that other may be this curve or live in storage this call changes.
    const CGeoCurve cutter(other);
    if (!curve.IsClosed() || !cutter.IsClosed()) return false;

    CIntArray vertexAt;
    CIntArray segmentOf;
    const int c = InsertIntersections(curve, cutter, vertexAt, segmentOf, search);
    if (c == 0) return true;

    const CGeoCurve& a = curve;
    const PointInCurve inCutter(cutter, search, c + 1);
    const PointInCurve inA(a, search, cutter.GetPointCount());
    const int lastKept = a.GetPointCount() - 2;  // the last vertex repeats vertex 0
    CGeoCurve result;

    const bool headInside = PieceLiesInside(a, 0, vertexAt.GetAt(0), inCutter);
    if (!headInside) AppendRange(result, a, 0, vertexAt.GetAt(0) - 1);
    result.AddPoint(a.GetPoint(vertexAt.GetAt(0)));

    for (int k = 0; k + 1 < c; ++k) {
        const int from = vertexAt.GetAt(k);
        const int to = vertexAt.GetAt(k + 1);
        if (PieceLiesInside(a, from, to, inCutter)) {
            result.Append(
                ChooseInsidePath(inA, cutter, segmentOf.GetAt(k), segmentOf.GetAt(k + 1)));
        } else {
            AppendRange(result, a, from, to - 1);
        }
        result.AddPoint(a.GetPoint(to));
    }

    const bool tailInside = PieceLiesInside(a, vertexAt.GetAt(c - 1), lastKept + 1, inCutter);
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

}  // namespace kestrelle::detail

// The members and free functions take the indexed search.

bool CGeoCurve::Subtract(const CGeoCurve& other) {
    return kestrelle::detail::Subtract(*this, other, Search::kIndexed);
}
