// Fill contours: nested closed curves grouped into outer curves and holes, and the
// holes merged into their outer curves along bridges.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "curve_algorithm_support.h"
#include "curve_search.h"
#include "kestrelle/curve_algorithms.h"
#include "kestrelle/geo_curve.h"

using kestrelle::detail::CurveAt;
using kestrelle::detail::PointInCurve;
using kestrelle::detail::Search;

namespace {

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

// The extremes of a curve's vertices; wild when a coordinate is not finite (or the
// curve is empty), and then nothing is inferred from them.
struct Reach {
    double minY = HUGE_VAL;
    double maxY = -HUGE_VAL;
    double maxX = -HUGE_VAL;
    bool wild = false;
};

Reach ReachOf(const CGeoCurve& curve) {
    Reach reach;
    reach.wild = curve.GetPointCount() == 0;
    for (int i = 0; i < curve.GetPointCount(); ++i) {
        const CGeoPoint& p = curve.ElementAt(i);
        reach.wild = reach.wild || !std::isfinite(p.x) || !std::isfinite(p.y);
        reach.minY = std::min(reach.minY, p.y);
        reach.maxY = std::max(reach.maxY, p.y);
        reach.maxX = std::max(reach.maxX, p.x);
    }
    return reach;
}

// A hole's heights grown by 4 GEO_EPS: since rounding is monotone, these are the
// lowest and highest of the grown heights of its vertices.
double GrownLow(const Reach& reach) { return reach.minY - 4.0 * GEO_EPS; }
double GrownHigh(const Reach& reach) { return reach.maxY + 4.0 * GEO_EPS; }

// A hole can contain a curve (every vertex inside or on it) only when the curve's
// vertices lie within the hole's grown heights and none lies right of the hole's
// rightmost vertex: for such a vertex, each of the hole's segments has both ends
// left of it, or both too far below or above it, and so misses it (the rules of
// ContainsPoint's prefilter). Holes are listed in the bands of height that their
// grown heights reach; a curve asks only the band of its lowest vertex.
class HolesByHeight {
  public:
    HolesByHeight(const CGeoCurve& outer, int candidates)
        : m_bands(static_cast<size_t>(candidates / 16 + 1)) {
        const CGeoBox box = outer.GetBoundBox();
        m_bottom = box.GetMinPoint().y;
        const double height = box.GetMaxPoint().y - m_bottom;
        m_scale = static_cast<double>(m_bands.size()) / height;
        if (!std::isfinite(m_bottom) || !std::isfinite(m_scale)) m_bands.resize(1);
    }

    void Add(const Reach& reach, int hole) {
        m_reaches.push_back(reach);
        if (reach.wild) {
            m_wild.push_back(hole);
            return;
        }
        for (size_t b = BandOf(GrownLow(reach)); b <= BandOf(GrownHigh(reach)); ++b) {
            m_bands[b].push_back(hole);
        }
    }

    // Whether test(hole) holds for some hole that can contain a curve of this reach.
    template <class Test>
    bool Any(const Reach& curve, Test test) const {
        for (const int hole : m_wild) {
            if (test(hole)) return true;
        }
        if (curve.wild) {
            for (size_t hole = 0; hole < m_reaches.size(); ++hole) {
                if (!m_reaches[hole].wild && test(static_cast<int>(hole))) return true;
            }
            return false;
        }
        for (const int hole : m_bands[BandOf(curve.minY)]) {
            const Reach& reach = m_reaches[static_cast<size_t>(hole)];
            const bool mayContain = GrownLow(reach) <= curve.minY &&
                                    curve.maxY <= GrownHigh(reach) && curve.maxX <= reach.maxX;
            if (mayContain && test(hole)) return true;
        }
        return false;
    }

  private:
    // Monotone in the height, so a hole whose grown heights hold a height is listed
    // in that height's band.
    size_t BandOf(double y) const {
        const double position = (y - m_bottom) * m_scale;
        const size_t last = m_bands.size() - 1;
        if (!(position > 0.0)) return 0;
        if (position >= static_cast<double>(last)) return last;
        return static_cast<size_t>(position);
    }

    double m_bottom = 0.0;
    double m_scale = 0.0;
    std::vector<std::vector<int>> m_bands;
    std::vector<int> m_wild;
    std::vector<Reach> m_reaches;  // of every hole, by its index
};

// Collects the holes of curve i among the later curves of the sorted list: those
// it contains that lie in no hole collected before. A curve inside such a hole
// is an island, left for the grouping to treat as an outer curve of its own.
// kReference asks every hole collected before; kIndexed only those that can
// contain the curve.
CCurveArray CollectHoles(const CCurveArray& curves, int i, std::vector<bool>& consumed,
                         Search search) {
    const CGeoCurve& outer = CurveAt(curves, i);
    const PointInCurve inOuter(outer, SearchWorthIndexing(search, outer, curves.GetSize() - i - 1));
    HolesByHeight byHeight(outer, curves.GetSize() - i - 1);
    CCurveArray holes;
    for (int j = i + 1; j < curves.GetSize(); ++j) {
        const CGeoCurve& candidate = CurveAt(curves, j);
        if (!inOuter.ContainsAll(candidate)) continue;
        const auto holds = [&](int k) {
            return kestrelle::detail::ContainsCurve(CurveAt(holes, k), candidate, search);
        };
        const Reach reach = ReachOf(candidate);
        bool insideHole = false;
        if (search == Search::kReference) {
            for (int k = 0; k < holes.GetSize() && !insideHole; ++k) insideHole = holds(k);
        } else {
            insideHole = byHeight.Any(reach, holds);
        }
        if (insideHole) continue;
        byHeight.Add(reach, holes.GetSize());
        holes.Add(candidate);
        consumed[static_cast<size_t>(j)] = true;
    }
    return holes;
}

}  // namespace

namespace kestrelle::detail {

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

// The members and free functions take the indexed search.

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
