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

// A path along other's vertices: up to two runs, each from vertex first to vertex
// last (both included) forwards or backwards, empty when last lies before first.
struct VertexRun {
    int first;
    int last;
    bool forward;
};
struct OtherPath {
    VertexRun runs[2];
    int runCount;
};

template <class Visit>
void ForEachPathVertex(const OtherPath& path, Visit visit) {
    for (int r = 0; r < path.runCount; ++r) {
        const VertexRun& run = path.runs[r];
        if (run.forward) {
            for (int i = run.first; i <= run.last; ++i) {
                if (!visit(i)) return;
            }
        } else {
            for (int i = run.first; i >= run.last; --i) {
                if (!visit(i)) return;
            }
        }
    }
}

// Curve contains every vertex of a path that has one; the vertices are read in
// place, not copied.
bool ContainsPath(const PointInCurve& curve, const CGeoCurve& other, const OtherPath& path) {
    bool any = false;
    bool all = true;
    ForEachPathVertex(path, [&](int i) {
        any = true;
        all = curve.Contains(other.GetPoint(i));
        return all;
    });
    return any && all;
}

CGeoCurve BuildPath(const CGeoCurve& other, const OtherPath& path) {
    CGeoCurve built;
    ForEachPathVertex(path, [&](int i) {
        built.AddPoint(other.GetPoint(i));
        return true;
    });
    return built;
}

// The path of other that replaces a stretch of curve inside other, running from
// the contact on other's segment from to the contact on its segment to. The path
// that does not pass other's vertex 0 is preferred; a path is taken only when
// curve contains all its vertices. Empty when neither is taken, or when both
// contacts lie on one segment. Only the path taken is copied.
CGeoCurve ChooseInsidePath(const PointInCurve& curve, const CGeoCurve& other, int from, int to) {
    if (from == to) return CGeoCurve();
    const int lastCorner = other.GetPointCount() - 2;
    const OtherPath shortWay =
        from < to ? OtherPath{{{from + 1, to, true}}, 1} : OtherPath{{{from, to + 1, false}}, 1};
    if (ContainsPath(curve, other, shortWay)) return BuildPath(other, shortWay);
    const OtherPath throughZero =
        from < to ? OtherPath{{{from, 0, false}, {lastCorner, to + 1, false}}, 2}
                  : OtherPath{{{from + 1, lastCorner, true}, {0, to, true}}, 2};
    if (ContainsPath(curve, other, throughZero)) return BuildPath(other, throughZero);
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
