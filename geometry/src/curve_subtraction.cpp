// Subtraction: a closed curve minus another closed curve, as one closed curve.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "curve_algorithm_support.h"
#include "curve_search.h"
#include "kestrelle/geo_curve.h"

using kestrelle::detail::Passage;
using kestrelle::detail::PlaceAmongSegments;
using kestrelle::detail::PointInCurve;
using kestrelle::detail::PointPlace;
using kestrelle::detail::RemoveVertices;
using kestrelle::detail::Search;
using kestrelle::detail::ShortSegmentStarts;
using kestrelle::detail::SubtractionEdit;
using kestrelle::detail::VerticesReach;
using kestrelle::detail::fill::VertexBlocks;

namespace {

// Appends vertices first .. last of source, in index order.
void AppendRange(CGeoCurve& target, const CGeoCurve& source, int first, int last) {
    const int from = std::max(first, 0);
    target.Append(source, from, last - from + 1);
}

int SignOf(double value) { return (value > 0.0) - (value < 0.0); }

// Whether other covers curve along a segment of curve that runs along other's
// boundary: other's interior lies on the same side of the segment as curve's (a
// notch flush with curve's edge), not only on the other side (other touching curve
// from outside, as along the boundary of a difference taken before). turn is the
// product of the signs of the two curves' areas, since the interior of a curve of
// positive area lies to the left of its direction; a curve without area gives no
// side, and nothing covers. Nor does other where it runs both ways along the
// segment (a spike of no width, or a corner within GEO_EPS): it has no side there.
bool OtherCoversAlong(const CGeoSegment& segment, const PointInCurve& other, int turn) {
    const CGeoPoint start = segment.GetStart();
    const CGeoPoint end = segment.GetEnd();
    const Passage passage =
        other.PassageAt(segment.GetCenter(), CGeoPoint(end.x - start.x, end.y - start.y));
    return turn > 0 ? passage.with && !passage.against
                    : turn < 0 && passage.against && !passage.with;
}

// The turn of two curves (see OtherCoversAlong), worked out when first asked: only
// pieces whose first midpoint lies on the other curve's boundary need it, and the
// area of a long curve costs a pass over it.
class Turn {
  public:
    Turn(const CGeoCurve& curve, const CGeoCurve& other) : m_curve(curve), m_other(other) {}
    int Get() {
        if (!m_known) m_turn = SignOf(m_curve.GetArea()) * SignOf(m_other.GetArea());
        m_known = true;
        return m_turn;
    }

  private:
    const CGeoCurve& m_curve;
    const CGeoCurve& m_other;
    bool m_known = false;
    int m_turn = 0;
};

enum class Side { kOutside, kInside, kUndecided };

// A piece of a curve, from vertex start to vertex end, lies inside other when the
// midpoint of its first segment does. A midpoint on other's boundary decides by
// whether other covers the segment there; a segment of no length (a contact at a
// vertex that either curve passes twice, or at other's seam) does not decide, nor
// does a piece made only of those.
Side SideOfPiece(const CGeoCurve& curve, int start, int end, const PointInCurve& other,
                 Turn& turn) {
    for (int i = start; i < end; ++i) {
        const CGeoSegment segment = curve.GetSegment(i);
        const PointPlace place = other.Place(segment.GetCenter());
        if (place == PointPlace::kInside) return Side::kInside;
        if (place == PointPlace::kOutside) return Side::kOutside;
        if (segment.GetStart().IsNotEqual(segment.GetEnd()))
            return OtherCoversAlong(segment, other, turn.Get()) ? Side::kInside : Side::kOutside;
    }
    return Side::kUndecided;
}

// Whether each piece lies inside other, given the sides of the pieces in order
// round the curve (the tail followed by the head). A piece that does not decide
// lies inside only when the nearest deciding pieces before and after it both do: a
// corner shared with other that other covers on both sides. A curve whose pieces
// all lie inside runs along other all the way, covered by it; one curve cannot
// hold the empty difference, so then every piece stays, as when the curve lies
// inside other without a contact.
std::vector<bool> PiecesInside(const std::vector<Side>& sides) {
    const size_t n = sides.size();
    std::vector<bool> inside(n, false);
    std::vector<bool> insideBefore(n, false);
    // Two rounds each way, so that the pieces before the first deciding one see the
    // last one round the curve.
    bool last = false;
    for (size_t round = 0; round < 2; ++round) {
        for (size_t i = 0; i < n; ++i) {
            insideBefore[i] = last;
            if (sides[i] != Side::kUndecided) last = sides[i] == Side::kInside;
        }
    }
    bool next = false;
    for (size_t round = 0; round < 2; ++round) {
        for (size_t i = n; i-- > 0;) {
            inside[i] = sides[i] == Side::kInside ||
                        (sides[i] == Side::kUndecided && insideBefore[i] && next);
            if (sides[i] != Side::kUndecided) next = sides[i] == Side::kInside;
        }
    }
    if (std::find(inside.begin(), inside.end(), false) == inside.end()) inside.assign(n, false);
    return inside;
}

// The pieces of a curve after contact insertion: the head (vertex 0 to the first
// contact), the middle pieces between contacts and the tail (the last contact to
// the last vertex), and for each whether it lies inside other.
std::vector<bool> ClassifyPieces(const CGeoCurve& curve, const CIntArray& vertexAt,
                                 const PointInCurve& other, Turn& turn) {
    const int c = vertexAt.GetSize();
    std::vector<Side> sides;
    sides.push_back(SideOfPiece(curve, 0, vertexAt.GetAt(0), other, turn));
    for (int k = 0; k + 1 < c; ++k)
        sides.push_back(SideOfPiece(curve, vertexAt.GetAt(k), vertexAt.GetAt(k + 1), other, turn));
    sides.push_back(
        SideOfPiece(curve, vertexAt.GetAt(c - 1), curve.GetPointCount() - 1, other, turn));
    return PiecesInside(sides);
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

// Vertex i of a curve before a contact insertion is vertex i + (the contacts on
// segments before i) after it; contact k lies on segment vertexAt[k] - k - 1, which
// grows with k.
int IndexAfterInsertion(const CIntArray& vertexAt, int i) {
    int low = 0;
    int high = vertexAt.GetSize();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (vertexAt.GetAt(middle) - middle - 1 < i) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return i + low;
}

// Where the points that the path choices ask about lie against the curve after the
// contact insertion: the cutter's vertices, the contacts and the midpoints between
// them, all in the region of the cutter's and the contacts' heights and right of
// their lowest x. Given the reaches of the curve's blocks from before the insertion,
// only the segments that can meet the ray of a point in that region are asked: those
// of the blocks that are not all above, below or left of it (a rounding of the
// region's bounds is monotone, so a vertex beyond them lies beyond the band of every
// point in it), and those at the contacts, which the blocks do not hold. A point
// outside the region takes the test of the whole curve.
class PathPlaces {
  public:
    PathPlaces(const CGeoCurve& curve, Search search, int queries)
        : m_curve(curve), m_whole(curve, search, queries) {}

    PathPlaces(const CGeoCurve& curve, Search search, const VertexBlocks& blocks,
               const CIntArray& vertexAt, const CGeoCurve& cutter)
        : PathPlaces(curve, search, cutter.GetPointCount()) {
        for (int i = 0; i < cutter.GetPointCount(); ++i) Widen(cutter.ElementAt(i));
        for (int k = 0; k < vertexAt.GetSize(); ++k) Widen(curve.ElementAt(vertexAt.GetAt(k)));
        const double above = m_highY + 4.0 * GEO_EPS;
        const double below = m_lowY - 4.0 * GEO_EPS;
        const auto after = [&vertexAt](int i) { return IndexAfterInsertion(vertexAt, i); };
        blocks.ForEachSegmentBlock(
            [&](int i) { return curve.ElementAt(after(i)); },
            [&](const VerticesReach& reach) {
                return reach.wild ||
                       !(reach.loY > above || reach.hiY < below || reach.hiX < m_lowX);
            },
            [&](int from, int to) {
                const int end = after(to);
                for (int i = after(from); i < end; ++i) m_segments.push_back(i);
            });
        for (int k = 0; k < vertexAt.GetSize(); ++k) {
            m_segments.push_back(vertexAt.GetAt(k) - 1);
            m_segments.push_back(vertexAt.GetAt(k));
        }
        std::sort(m_segments.begin(), m_segments.end());
        m_segments.erase(std::unique(m_segments.begin(), m_segments.end()), m_segments.end());
        m_near = true;
    }

    PointPlace Place(const CGeoPoint& point) const {
        const bool inRegion = point.y >= m_lowY && point.y <= m_highY && point.x >= m_lowX;
        if (m_near && inRegion) return PlaceAmongSegments(m_curve, m_segments, point);
        return m_whole.Place(point);
    }
    bool Contains(const CGeoPoint& point) const { return Place(point) != PointPlace::kOutside; }

  private:
    // A NaN coordinate never widens the region.
    void Widen(const CGeoPoint& point) {
        m_lowX = point.x < m_lowX ? point.x : m_lowX;
        m_lowY = point.y < m_lowY ? point.y : m_lowY;
        m_highY = point.y > m_highY ? point.y : m_highY;
    }

    const CGeoCurve& m_curve;
    PointInCurve m_whole;
    bool m_near = false;
    std::vector<int> m_segments;  // ascending
    double m_lowX = HUGE_VAL;
    double m_lowY = HUGE_VAL;
    double m_highY = -HUGE_VAL;
};

// Whether curve contains every vertex of a path that has one. A path vertex on
// curve's boundary (where other touches curve) is no sign that the path runs inside
// between it and its neighbours, the contacts at the path's ends included: each
// segment that meets such a vertex must have its midpoint in curve too. The vertices
// are read in place, not copied.
bool HoldsPath(const PathPlaces& curve, const CGeoCurve& other, const OtherPath& path,
               const CGeoPoint& enter, bool enterTouches, const CGeoPoint& leave,
               bool leaveTouches) {
    const auto holdsSegment = [&curve](const CGeoPoint& start, const CGeoPoint& end) {
        return curve.Contains(CGeoSegment(start, end).GetCenter());
    };
    const CGeoPoint* previous = &enter;
    bool previousTouches = enterTouches;
    bool any = false;
    bool all = true;
    ForEachPathVertex(path, [&](int i) {
        const CGeoPoint& vertex = other.ElementAt(i);
        const PointPlace place = curve.Place(vertex);
        const bool touches = place == PointPlace::kOnBoundary;
        all = place != PointPlace::kOutside &&
              (!(touches || previousTouches) || holdsSegment(*previous, vertex));
        previous = &vertex;
        previousTouches = touches;
        any = true;
        return all;
    });
    return any && all && (!(previousTouches || leaveTouches) || holdsSegment(*previous, leave));
}

// Whether a contact on other's segment lies at one of the segment's ends: a vertex
// of other that touches curve, not a crossing inside the segment.
bool AtSegmentEnd(const CGeoCurve& other, int segment, const CGeoPoint& contact) {
    return contact.IsEqual(other.GetPoint(segment)) || contact.IsEqual(other.GetPoint(segment + 1));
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
// the contact enter on other's segment from to the contact leave on its segment to. The path
// that does not pass other's vertex 0 is preferred; a path is taken only when
// curve holds it. Empty when neither is taken, or when both contacts lie on one
// segment. Only the path taken is copied.
CGeoCurve ChooseInsidePath(const PathPlaces& curve, const CGeoCurve& other, int from, int to,
                           const CGeoPoint& enter, const CGeoPoint& leave) {
    if (from == to) return CGeoCurve();
    const int lastCorner = other.GetPointCount() - 2;
    const OtherPath shortWay =
        from < to ? OtherPath{{{from + 1, to, true}}, 1} : OtherPath{{{from, to + 1, false}}, 1};
    const bool enterTouches = AtSegmentEnd(other, from, enter);
    const bool leaveTouches = AtSegmentEnd(other, to, leave);
    if (HoldsPath(curve, other, shortWay, enter, enterTouches, leave, leaveTouches))
        return BuildPath(other, shortWay);
    const OtherPath throughZero =
        from < to ? OtherPath{{{from, 0, false}, {lastCorner, to + 1, false}}, 2}
                  : OtherPath{{{from + 1, lastCorner, true}, {0, to, true}}, 2};
    if (HoldsPath(curve, other, throughZero, enter, enterTouches, leave, leaveTouches))
        return BuildPath(other, throughZero);
    return CGeoCurve();
}

// Within twice GEO_EPS of some segment of other: GEO_EPS apart, with room for the
// rounding of coordinates moved by GEO_EPS.
bool NearCurve(const CGeoPoint& point, const CGeoCurve& other) {
    for (int j = 0; j < other.GetSegmentCount(); ++j) {
        const CGeoSegment segment = other.GetSegment(j);
        const CGeoPoint start = segment.GetStart();
        const double dx = segment.GetEnd().x - start.x;
        const double dy = segment.GetEnd().y - start.y;
        const double lengthSquared = dx * dx + dy * dy;
        const double along =
            lengthSquared > 0.0
                ? ((point.x - start.x) * dx + (point.y - start.y) * dy) / lengthSquared
                : 0.0;
        const double t = std::clamp(along, 0.0, 1.0);
        const CGeoPoint nearest(start.x + t * dx, start.y + t * dy);
        if (point.DistanceTo(nearest) <= 2.0 * GEO_EPS) return true;
    }
    return false;
}

// Whether every vertex and every segment midpoint of curve lies near other.
bool RunsAlong(const CGeoCurve& curve, const CGeoCurve& other) {
    for (int i = 0; i < curve.GetSegmentCount(); ++i) {
        const CGeoSegment segment = curve.GetSegment(i);
        if (!NearCurve(segment.GetStart(), other) || !NearCurve(segment.GetCenter(), other))
            return false;
    }
    return true;
}

// Whether the two curves are one boundary within GEO_EPS, each running along the
// other. Their contacts then lie all round, some of them tolerance artefacts, and
// the pieces between them do not decide sides reliably.
bool SameBoundary(const CGeoCurve& curve, const CGeoCurve& other) {
    return RunsAlong(curve, other) && RunsAlong(other, curve);
}

// Moves each contact that lies within twice GEO_EPS of a neighbouring vertex of
// curve (one that is not a contact) onto it. Where the curves are one boundary the
// contacts only repeat vertices, up to the rounding of nearly parallel crossings,
// and the vertex merge would otherwise keep the contact instead of the vertex.
void SnapContactsToVertices(CGeoCurve& curve, const CIntArray& vertexAt) {
    std::vector<bool> isContact(static_cast<size_t>(curve.GetPointCount()), false);
    for (int k = 0; k < vertexAt.GetSize(); ++k)
        isContact[static_cast<size_t>(vertexAt.GetAt(k))] = true;
    for (int k = 0; k < vertexAt.GetSize(); ++k) {
        const int at = vertexAt.GetAt(k);
        int before = at;
        while (before > 0 && isContact[static_cast<size_t>(before)]) --before;
        int after = at;
        while (after + 1 < curve.GetPointCount() && isContact[static_cast<size_t>(after)]) ++after;
        for (const int vertex : {before, after}) {
            if (!isContact[static_cast<size_t>(vertex)] &&
                curve.GetPoint(at).DistanceTo(curve.GetPoint(vertex)) <= 2.0 * GEO_EPS) {
                curve.SetAt(at, curve.GetPoint(vertex));
                break;
            }
        }
    }
}

// The vertices of a curve from index from on with the inserted contacts taken out
// again: the vertices it had there before the insertion.
CGeoCurve WithoutContacts(const CGeoCurve& curve, int from, const CIntArray& vertexAt) {
    CGeoCurve original;
    int next = from;
    for (int k = 0; k < vertexAt.GetSize(); ++k) {
        const int contact = vertexAt.GetAt(k);
        if (contact < next) continue;
        AppendRange(original, curve, next, contact - 1);
        next = contact + 1;
    }
    AppendRange(original, curve, next, curve.GetPointCount() - 1);
    return original;
}

// RemoveShortSegments of the merge length, for a curve whose vertices from 1 to
// knownApart - 1 lie apart from the next one already. Where the merge reaches below the
// vertices that edit keeps, it keeps fewer, and the ones it passes join the
// replaced vertices.
void MergeShortSegments(CGeoCurve& curve, int knownApart, SubtractionEdit* edit) {
    const std::vector<int> removed = ShortSegmentStarts(curve, 5.0 * GEO_MERGE_TOL, knownApart);
    if (edit != nullptr && !removed.empty() && removed.back() < edit->unchanged) {
        const int from = removed.back();
        CGeoCurve replaced;
        replaced.Append(curve, from, edit->unchanged - from);
        replaced.Append(edit->replaced);
        edit->replaced = std::move(replaced);
        edit->unchanged = from;
    }
    RemoveVertices(curve, removed);
}

}  // namespace

namespace kestrelle::detail {

bool Subtract(CGeoCurve& curve, const CGeoCurve& other, Search search, SubtractionEdit* edit) {
    // A copy, so that other may be this curve or live in storage this call changes.
    const CGeoCurve cutter(other);
    if (edit != nullptr) {
        edit->unchanged = curve.GetPointCount();
        edit->replaced.RemoveAll();
    }
    if (!curve.IsClosed() || !cutter.IsClosed()) return false;

    // What the indexed search keeps between calls on one curve.
    VertexBlocks* blocks = edit != nullptr && search == Search::kIndexed ? &edit->blocks : nullptr;
    // Covered all the way, as by itself: one curve cannot hold the empty difference,
    // so every piece stays, as when the curve lies inside other without a contact.
    const bool sameBoundary = SameBoundary(curve, cutter);
    CIntArray vertexAt;
    CIntArray segmentOf;
    const int c = blocks != nullptr
                      ? InsertCommonPointsByBlocks(curve, cutter, vertexAt, segmentOf, *blocks)
                      : InsertCommonPoints(curve, cutter, vertexAt, segmentOf, search);
    if (c == 0) return true;
    if (sameBoundary) SnapContactsToVertices(curve, vertexAt);

    const CGeoCurve& a = curve;
    const PointInCurve inCutter(cutter, search, c + 1);
    const PathPlaces inA = blocks != nullptr ? PathPlaces(a, search, *blocks, vertexAt, cutter)
                                             : PathPlaces(a, search, cutter.GetPointCount());
    const int lastKept = a.GetPointCount() - 2;  // the last vertex repeats vertex 0
    Turn turn(a, cutter);

    // Piece p runs from contact p - 1 to contact p (the head is piece 0, the tail
    // piece c). Consecutive pieces inside are one stretch, replaced by one path.
    const std::vector<bool> inside = sameBoundary
                                         ? std::vector<bool>(static_cast<size_t>(c) + 1, false)
                                         : ClassifyPieces(a, vertexAt, inCutter, turn);
    const bool headInside = inside.front();
    const bool tailInside = inside.back();
    // The stretch through vertex 0, when inside, runs from contact last to first.
    int first = 0;
    int last = c - 1;
    if (headInside && tailInside) {
        while (first + 1 < c && inside[static_cast<size_t>(first + 1)]) ++first;
        while (last > first && inside[static_cast<size_t>(last)]) --last;
    }

    // The result is the head (vertex 0 up to the first contact) when it stays,
    // followed by the rest.
    const int head = headInside ? 0 : vertexAt.GetAt(0);
    // The indexed search leaves a head longer than the vertices after it in place and
    // builds only the rest; otherwise the whole result is built, the head first.
    const bool headInPlace = search == Search::kIndexed && head > a.GetPointCount() - head;
    CGeoCurve built;  // the result, or what follows the head in place
    if (!headInPlace) AppendRange(built, a, 0, head - 1);
    built.AddPoint(a.GetPoint(vertexAt.GetAt(first)));
    for (int k = first; k < last;) {
        int next = k + 1;
        if (inside[static_cast<size_t>(next)]) {
            while (next < last && inside[static_cast<size_t>(next + 1)]) ++next;
            built.Append(ChooseInsidePath(inA, cutter, segmentOf.GetAt(k), segmentOf.GetAt(next),
                                          a.GetPoint(vertexAt.GetAt(k)),
                                          a.GetPoint(vertexAt.GetAt(next))));
        } else {
            AppendRange(built, a, vertexAt.GetAt(k), vertexAt.GetAt(next) - 1);
        }
        k = next;
        built.AddPoint(a.GetPoint(vertexAt.GetAt(k)));
    }

    if (!tailInside) AppendRange(built, a, vertexAt.GetAt(c - 1), lastKept);
    if (headInside && tailInside) {
        // The stretch through vertex 0 lies inside the other curve: follow the
        // other curve there too instead of cutting straight across it.
        built.Append(ChooseInsidePath(inA, cutter, segmentOf.GetAt(last), segmentOf.GetAt(first),
                                      a.GetPoint(vertexAt.GetAt(last)),
                                      a.GetPoint(vertexAt.GetAt(first))));
    }

    if (edit != nullptr) {
        edit->unchanged = head;
        edit->replaced = WithoutContacts(a, head, vertexAt);
    }
    if (headInPlace) {
        curve.Truncate(head);
        curve.Append(built);
    } else {
        curve = std::move(built);
    }
    // The head's vertices known to lie apart stay so but for its last one, which is now
    // followed by a contact.
    MergeShortSegments(curve, blocks != nullptr ? std::min(head - 1, edit->knownApart) : 0, edit);
    const CGeoPoint start = curve.GetFirstPoint();
    if (curve.GetLastPoint().IsNotEqual(start)) {
        curve.AddPoint(start);
    } else {
        // A last contact within GEO_EPS of the start closes the curve, but cut again
        // it may come out a little further off and need a vertex more: end exactly
        // at the start.
        curve.SetAt(curve.GetPointCount() - 1, start);
    }
    if (blocks != nullptr) {
        edit->knownApart = curve.GetPointCount() - 2;
        blocks->Refresh(curve, edit->unchanged);
    }
    return true;
}

}  // namespace kestrelle::detail

// The members and free functions take the indexed search.

bool CGeoCurve::Subtract(const CGeoCurve& other) {
    return kestrelle::detail::Subtract(*this, other, Search::kIndexed);
}
