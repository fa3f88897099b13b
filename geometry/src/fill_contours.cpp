// Fill contours: nested closed curves grouped into outer curves and holes, and the
// holes merged into their outer curves along bridges.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

#include "curve_algorithm_support.h"
#include "curve_search.h"
#include "kestrelle/curve_algorithms.h"
#include "kestrelle/geo_curve.h"
#include "ray_step.h"
#include "sorted_heights.h"

using kestrelle::detail::AppendSubCurve;
using kestrelle::detail::CurveAt;
using kestrelle::detail::IsOnRayLine;
using kestrelle::detail::PointInCurve;
using kestrelle::detail::RayStep;
using kestrelle::detail::SameVerticesFrom;
using kestrelle::detail::Search;
using kestrelle::detail::SettledRightOfBand;
using kestrelle::detail::SettledRightOfBands;
using kestrelle::detail::SortedHeights;
using kestrelle::detail::StepBeforeEndWalk;
using kestrelle::detail::SubtractionEdit;

namespace {

// Makes a piece whose first keptCount vertices are an outer arc the closed curve of
// that arc followed by the hole's arc from .. to (reversed when asked), closed by a
// copy of its first vertex (none when it is empty): what joining the two arcs as
// curves gives, built in place.
void CloseWithHoleArc(CGeoCurve& piece, int keptCount, const CGeoCurve& hole, int from, int to,
                      bool reversed) {
    piece.Truncate(keptCount);
    AppendSubCurve(piece, hole, from, to, reversed);
    if (piece.GetPointCount() > 0) piece.AddPoint(piece.GetFirstPoint());
}

// A point inside the hole: its centroid when the hole contains it, otherwise the
// first chord midpoint the hole contains. False when there is none.
bool FindInnerPoint(const CGeoCurve& hole, CGeoPoint& innerPoint, Search search) {
    const PointInCurve inHole(hole, search, hole.GetPointCount());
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

// The position of the first of count holes, in list order, that has an inner point,
// with that point; count when none has.
template <class HoleAt>
int FirstWithInnerPoint(int count, HoleAt holeAt, CGeoPoint& innerPoint, Search search) {
    int first = 0;
    while (first < count && !FindInnerPoint(holeAt(first), innerPoint, search)) ++first;
    return first;
}

// The extremes of a curve's vertices; wild when a coordinate is not finite (or the
// curve is empty), and then nothing is inferred from them.
struct Reach {
    double minY = HUGE_VAL;
    double maxY = -HUGE_VAL;
    double minX = HUGE_VAL;
    double maxX = -HUGE_VAL;
    bool wild = false;

    void Add(const CGeoPoint& p) {
        wild = wild || !std::isfinite(p.x) || !std::isfinite(p.y);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    void Add(const Reach& other) {
        wild = wild || other.wild;
        minY = std::min(minY, other.minY);
        maxY = std::max(maxY, other.maxY);
        minX = std::min(minX, other.minX);
        maxX = std::max(maxX, other.maxX);
    }
};

Reach ReachOf(const CGeoCurve& curve) {
    Reach reach;
    reach.wild = curve.GetPointCount() == 0;
    for (int i = 0; i < curve.GetPointCount(); ++i) reach.Add(curve.ElementAt(i));
    return reach;
}

// A curve's heights grown by 4 GEO_EPS: since rounding is monotone, these are the
// lowest and highest of the grown heights of its vertices.
double GrownLow(const Reach& reach) { return reach.minY - 4.0 * GEO_EPS; }
double GrownHigh(const Reach& reach) { return reach.maxY + 4.0 * GEO_EPS; }

// Whether a closed curve of this reach can contain (every vertex inside or on it) a
// curve of that reach: a vertex above or below the container's grown heights, or right
// of its rightmost vertex, meets none of its segments by the rules of ContainsPoint's
// prefilter, and so lies outside.
bool MayContain(const Reach& container, const Reach& curve) {
    return container.wild || (GrownLow(container) <= curve.minY &&
                              curve.maxY <= GrownHigh(container) && curve.maxX <= container.maxX);
}

// The holes of a merging, in a list that outlives it, with the reach of each.
struct HoleStore {
    explicit HoleStore(const CCurveArray& list) : curves(list) {
        for (int i = 0; i < list.GetSize(); ++i) reaches.push_back(ReachOf(CurveAt(list, i)));
    }
    const CGeoCurve& Curve(int hole) const { return CurveAt(curves, hole); }
    const Reach& ReachAt(int hole) const { return reaches[static_cast<size_t>(hole)]; }

    int Count() const { return curves.GetSize(); }

    const CCurveArray& curves;
    std::vector<Reach> reaches;
};

// The holes still to merge into one outer curve, by their index in the store, in a
// balanced tree of runs of positions. The reference search keeps them in list order
// and takes the first listed. The indexed search keeps them by place (a k-d tree over
// their reaches), so that the holes far from a piece's changes can be handed on a
// whole subtree at a time, and takes the one of smallest index: each list of holes
// starts in increasing index and is handed on in its order, so it always lists its
// holes in increasing index. A removed hole leaves the bounds as they were, which
// then still hold every hole left below them.
class HoleSet {
  public:
    // The bounds of the holes under one node of the tree.
    struct Node {
        Reach reach;  // wild when some hole below is
        // The highest of the holes' lowest heights, the lowest of their highest
        // heights and the leftmost of their rightmost x.
        double highestLow = -HUGE_VAL;
        double lowestHigh = HUGE_VAL;
        double leftmostRight = HUGE_VAL;
        size_t first = 0;  // the positions of its holes
        size_t end = 0;
        size_t left = 0;  // the children, or 0 for a leaf
        size_t right = 0;
        int count = 0;           // of the holes still in the set
        int smallest = kNoHole;  // the smallest index among them
    };

    HoleSet() = default;
    HoleSet(const HoleStore& store, const std::vector<int>& holes, Search search)
        : m_store(&store), m_byPlace(search == Search::kIndexed) {
        Build(holes);
    }

    // The same kind of set of other holes.
    HoleSet Like(const std::vector<int>& holes) const {
        return HoleSet(*m_store, holes, m_byPlace ? Search::kIndexed : Search::kReference);
    }

    int Count() const { return m_nodes.empty() ? 0 : m_nodes.front().count; }
    const Node& NodeAt(size_t node) const { return m_nodes[node]; }
    bool IsLeaf(size_t node) const { return m_nodes[node].left == 0; }
    int HoleAt(size_t position) const { return m_holes[position]; }
    bool Has(size_t position) const { return m_present[position] != 0; }

    // The position of the first hole in list order; the set is not empty.
    size_t FirstPosition() const {
        size_t node = 0;
        while (!IsLeaf(node)) {
            const Node& left = m_nodes[m_nodes[node].left];
            node = left.count > 0 && (!m_byPlace || left.smallest == m_nodes[node].smallest)
                       ? m_nodes[node].left
                       : m_nodes[node].right;
        }
        size_t position = m_nodes[node].first;
        while (!(Has(position) && (!m_byPlace || m_holes[position] == m_nodes[node].smallest)))
            ++position;
        return position;
    }

    // Sorts positions of holes in list order.
    void SortInListOrder(std::vector<size_t>& positions) const {
        std::sort(positions.begin(), positions.end(), [this](size_t a, size_t b) {
            return m_byPlace ? m_holes[a] < m_holes[b] : a < b;
        });
    }

    // The holes below a node still in the set, in the order of their positions.
    template <class Each>
    void ForEachHole(size_t node, Each each) const {
        if (m_nodes[node].count == 0) return;
        for (size_t position = m_nodes[node].first; position < m_nodes[node].end; ++position) {
            if (Has(position)) each(position);
        }
    }

    // Removes one hole (nothing when it is gone already), or every hole below a node.
    // Positions stay as they are until Compact.
    void Remove(size_t position) {
        if (!Has(position)) return;
        m_present[position] = 0;
        Refresh(0, position, position + 1);
    }
    void RemoveBelow(size_t node) {
        const size_t first = m_nodes[node].first;
        const size_t end = m_nodes[node].end;
        std::fill(m_present.begin() + static_cast<std::ptrdiff_t>(first),
                  m_present.begin() + static_cast<std::ptrdiff_t>(end), 0);
        Refresh(0, first, end);
    }
    // Rebuilds the tree when removals have left fewer than half its holes, so that it
    // stays within twice its holes.
    void Compact() {
        if (2 * static_cast<size_t>(Count()) >= m_holes.size()) return;
        std::vector<int> holes;
        ForEachHole(0, [&](size_t position) { holes.push_back(m_holes[position]); });
        Build(holes);
    }

  private:
    static constexpr int kNoHole = std::numeric_limits<int>::max();
    static constexpr size_t kLeafHoles = 8;

    void Build(const std::vector<int>& holes) {
        m_holes = holes;
        m_present.assign(holes.size(), 1);
        m_nodes.clear();
        if (holes.empty()) return;
        m_nodes.reserve(4 * (holes.size() / kLeafHoles + 1));  // more than the halvings make
        BuildNode(0, holes.size(), true);
    }

    // The node of positions first to end, split in halves: by place, at the median
    // of the centres of their reaches across x and y in turn (wild holes first).
    size_t BuildNode(size_t first, size_t end, bool acrossX) {
        const size_t node = m_nodes.size();
        m_nodes.emplace_back();
        if (end - first > kLeafHoles) {
            const auto centre = [&](int hole) {
                const Reach& reach = m_store->ReachAt(hole);
                if (reach.wild) return -HUGE_VAL;
                return acrossX ? 0.5 * reach.minX + 0.5 * reach.maxX
                               : 0.5 * reach.minY + 0.5 * reach.maxY;
            };
            const auto begin = m_holes.begin();
            const size_t middle = first + (end - first) / 2;
            if (m_byPlace) {
                std::nth_element(begin + static_cast<std::ptrdiff_t>(first),
                                 begin + static_cast<std::ptrdiff_t>(middle),
                                 begin + static_cast<std::ptrdiff_t>(end),
                                 [&](int a, int b) { return centre(a) < centre(b); });
            }
            const size_t left = BuildNode(first, middle, !acrossX);
            const size_t right = BuildNode(middle, end, !acrossX);
            m_nodes[node].left = left;
            m_nodes[node].right = right;
        }
        Node& built = m_nodes[node];
        built.first = first;
        built.end = end;
        if (IsLeaf(node)) {
            for (size_t position = first; position < end; ++position) {
                const Reach& reach = m_store->ReachAt(m_holes[position]);
                Widen(built, reach, reach.minY, reach.maxY, reach.maxX);
            }
        } else {
            for (const size_t child : {built.left, built.right}) {
                const Node& below = m_nodes[child];
                Widen(built, below.reach, below.highestLow, below.lowestHigh, below.leftmostRight);
            }
        }
        built.reach.wild = built.reach.wild || first == end;
        Count(node);
        return node;
    }

    // Widens a node's bounds by those of a hole or a child (the bounds of a wild
    // reach are not asked).
    static void Widen(Node& node, const Reach& reach, double highestLow, double lowestHigh,
                      double leftmostRight) {
        node.reach.Add(reach);
        node.highestLow = std::max(node.highestLow, highestLow);
        node.lowestHigh = std::min(node.lowestHigh, lowestHigh);
        node.leftmostRight = std::min(node.leftmostRight, leftmostRight);
    }

    // Recounts the nodes whose positions meet first to end. A node within them is
    // left empty at once: nothing below an empty node is asked again.
    void Refresh(size_t node, size_t first, size_t end) {
        Node& refreshed = m_nodes[node];
        if (refreshed.end <= first || end <= refreshed.first) return;
        if (first <= refreshed.first && refreshed.end <= end) {
            refreshed.count = 0;
            refreshed.smallest = kNoHole;
            return;
        }
        if (!IsLeaf(node)) {
            Refresh(m_nodes[node].left, first, end);
            Refresh(m_nodes[node].right, first, end);
        }
        Count(node);
    }

    void Count(size_t node) {
        Node& counted = m_nodes[node];
        counted.count = 0;
        counted.smallest = kNoHole;
        if (IsLeaf(node)) {
            for (size_t position = counted.first; position < counted.end; ++position) {
                if (!Has(position)) continue;
                ++counted.count;
                counted.smallest = std::min(counted.smallest, m_holes[position]);
            }
            return;
        }
        const Node& left = m_nodes[counted.left];
        const Node& right = m_nodes[counted.right];
        counted.count = left.count + right.count;
        counted.smallest = std::min(left.smallest, right.smallest);
    }

    const HoleStore* m_store = nullptr;
    bool m_byPlace = false;
    std::vector<int> m_holes;     // by position
    std::vector<char> m_present;  // by position: whether the hole is still in the set
    std::vector<Node> m_nodes;    // the root first
};

// A segment that the rules of ContainsPoint can only call a miss for a point: both
// ends left of it, or the point more than 4 GEO_EPS above or below both ends (the
// prefilter's rule; a coordinate that is not a number keeps the segment).
bool MissesRay(const CGeoPoint& start, const CGeoPoint& end, const CGeoPoint& p) {
    constexpr double margin = 4.0 * GEO_EPS;
    const bool left = start.x < p.x && end.x < p.x;
    const bool above = p.y > start.y + margin && p.y > end.y + margin;
    const bool below = p.y < start.y - margin && p.y < end.y - margin;
    return left || above || below;
}

// Where a closed curve differs from one known to contain some holes: the segments
// that only one of the two has, and the vertices after which the two part ways. For a
// point that each of those segments misses, they miss it in both curves, and every
// shared segment takes the same step in both: it has the same vertices, and its
// walk along vertices on the ray's line, which stops at a vertex off the line, never
// passes a parting vertex off the line. So the point lies in one curve exactly as in
// the other. The segments are kept in windows of a few consecutive ones under their
// reach, and only a zone of a limited number is worth asking; others clear nothing.
class ChangedZone {
  public:
    // Clears nothing.
    ChangedZone() = default;

    // Clears everything: the curve is the known one.
    static ChangedZone None() {
        ChangedZone zone;
        zone.m_usable = true;
        return zone;
    }

    // A piece (the arc of outer in its first kept vertices, followed by a hole's arc
    // and the closing vertex) against outer, whose other arc is the first otherKept
    // vertices of the other piece; a and b are the arcs' ends. The arcs are read in
    // place.
    static ChangedZone OfPiece(const CGeoCurve& outer, const CGeoCurve& otherPiece, int otherKept,
                               const CGeoCurve& piece, int kept, int a, int b) {
        ChangedZone zone;
        const int added = piece.GetPointCount() - kept + 1;
        if (otherKept + added > kMostSegments) return zone;
        // The same walk twice: the first counts the windows, so that they are
        // allocated once.
        WindowBreaks breaks;
        size_t windows = 0;
        ForEachPieceSegment(outer, otherPiece, otherKept, piece, kept,
                            [&](const CGeoPoint& start, const CGeoPoint& end, bool apart) {
                                if (apart) breaks.startWindow = true;
                                windows += breaks.Next(LengthOf(start, end)) ? 1u : 0u;
                            });
        zone.m_windows.reserve(windows);
        ForEachPieceSegment(outer, otherPiece, otherKept, piece, kept,
                            [&](const CGeoPoint& start, const CGeoPoint& end, bool apart) {
                                if (apart) zone.StartWindow();
                                zone.AddSegment(start, end);
                            });
        zone.m_partings.Add(outer.ElementAt(a).y);
        zone.m_partings.Add(outer.ElementAt(b).y);
        zone.m_usable = true;
        zone.Index();
        return zone;
    }

    // A curve after a subtraction against the curve before it, which edit describes:
    // runs of equal vertices in both, with windows of differing vertices between
    // them. The two agree on the vertices before edit.unchanged, so the comparison
    // starts at the last of them, on a copy of the curve before from there (its
    // tail, whose vertex i - offset is the curve's vertex i).
    static ChangedZone OfEdit(const CGeoCurve& after, const SubtractionEdit& edit) {
        ChangedZone zone;
        const int countBefore = edit.unchanged + edit.replaced.GetPointCount();
        const int countAfter = after.GetPointCount();
        if (countBefore == 0 || countAfter == 0) return zone;
        const int offset = std::max(edit.unchanged - 1, 0);
        CGeoCurve before;  // the tail of the curve before
        before.Append(after, offset, edit.unchanged - offset);
        before.Append(edit.replaced);
        const CGeoPoint& firstBefore =
            edit.unchanged > 0 ? after.ElementAt(0) : before.ElementAt(0);
        for (const double height : {firstBefore.y, before.GetLastPoint().y, after.GetFirstPoint().y,
                                    after.GetLastPoint().y})
            zone.m_partings.Add(height);
        int segments = 0;
        for (int i = offset, j = offset; i < countBefore || j < countAfter;) {
            const int equal = SameVerticesFrom(before, i - offset, after, j);
            if (equal > 0) {
                i += equal;
                j += equal;
                continue;
            }
            int removed = countBefore - i;
            int inserted = countAfter - j;
            FindRejoin(before, i - offset, after, j, removed, inserted);
            // The window runs from the last shared vertex to the first shared again.
            const int fromBefore = std::max(i - 1, 0);
            const int toBefore = std::min(i + removed, countBefore - 1);
            const int fromAfter = std::max(j - 1, 0);
            const int toAfter = std::min(j + inserted, countAfter - 1);
            segments += toBefore - fromBefore + toAfter - fromAfter;
            if (segments > kMostSegments) return ChangedZone();
            zone.StartWindow();
            zone.AddSegments(before, fromBefore - offset, toBefore - offset);
            zone.AddSegments(after, fromAfter, toAfter);
            if (i > 0) zone.m_partings.Add(before.ElementAt(i - 1 - offset).y);
            i += removed;
            j += inserted;
        }
        zone.m_usable = true;
        zone.Index();
        return zone;
    }

    bool Usable() const { return m_usable; }

    // The windows that do not clear a curve of some reach: those settled right of all
    // of it (Window::SettledRightOfAll), by their crossings mod 2, and the others by
    // their index. At every point of the reach a settled window adds, by AddCrossings,
    // just those crossings: where it does not clear the point, SettledRightOf holds
    // there with them; it clears no point by x, lying right of the whole reach; and
    // where it clears a point by height, every height lies beyond the point's band on
    // that side, so no chain straddles and there are none.
    struct NearWindows {
        int settledParity = 0;
        std::vector<size_t> unsettled;
    };

    // The crossings, mod 2, of a point's ray with the zone's segments (those only one
    // of the two curves has), when each of them decides alone: no parting height
    // within GEO_EPS of the point's, no segment with the point on it, no crossing at
    // an end on the ray's line. Then every shared segment takes the same step in both
    // curves (see the class comment), and each changed one its own step, so the point
    // lies on the changed curve's boundary exactly when it lies on the known one's
    // through a shared segment, and otherwise the parities of their crossings differ
    // by this one. -1 when it does not decide. Asks only the windows near a curve of
    // some reach (FindNearWindows) for a point within that reach: every other window
    // clears the reach and so the point, and adds no crossing; the settled ones add
    // their crossings without a question (see NearWindows).
    int CrossingParity(const CGeoPoint& p, const NearWindows& nearWindows) const {
        if (!m_usable || m_partings.Near(p.y, p.y)) return -1;
        int parity = nearWindows.settledParity;
        for (const size_t w : nearWindows.unsettled) {
            if (!m_windows[w].AddCrossings(p, parity)) return -1;
        }
        return parity;
    }

    // The windows that do not clear a curve of this reach.
    void FindNearWindows(const Reach& reach, NearWindows& nearWindows) const {
        nearWindows.settledParity = 0;
        nearWindows.unsettled.clear();
        ForEachOpenWindow(reach, [&](const Window& window) {
            int crossings = 0;
            if (!reach.wild && window.SettledRightOfAll(reach, crossings)) {
                nearWindows.settledParity ^= crossings;
            } else {
                nearWindows.unsettled.push_back(static_cast<size_t>(&window - m_windows.data()));
            }
            return true;
        });
    }

    // The zone of this change followed by a later one.
    void Join(ChangedZone later) {
        m_usable = m_usable && later.m_usable;
        if (!m_usable) return;
        m_windows.insert(m_windows.end(), later.m_windows.begin(), later.m_windows.end());
        if (!later.m_windows.empty()) m_breaks = later.m_breaks;
        m_partings.Join(later.m_partings);
        Index();
    }

    // Whether every vertex of a curve of this reach is clear of the zone by the reach
    // alone (rounding is monotone, so a bound that clears the reach clears each
    // vertex), so that the changed curve contains the curve when the known one does.
    // False for a wild reach, and so for an empty curve. Where the reach does not
    // decide, CrossingParity decides each vertex: it finds parity 0 at every vertex
    // that each window clears or whose segments all miss it.
    bool Clears(const Reach& reach) const {
        if (!m_usable || reach.wild) return false;
        if (ClearsBounds(reach)) return true;
        return !m_partings.Near(reach.minY, reach.maxY) &&
               ForEachOpenWindow(reach, [](const Window&) { return false; });
    }

  private:
    static constexpr int kMostSegments = 1024;
    static constexpr size_t kWindowSegments = 16;
    static constexpr size_t kFewWindows = 128;  // asked each in turn, without the tree

    // Where the windows part as segments come: a segment starts a window when asked
    // to (StartWindow), after a full one, or when its length is unlike that of the
    // window's first segment.
    struct WindowBreaks {
        bool startWindow = false;
        size_t count = 0;           // of segments in the last window; none before the first
        double windowLength = 0.0;  // of the first segment of the last window

        // Whether the next segment, of this length, starts a window.
        bool Next(double length) {
            constexpr double kLengthRatio = 8.0;
            const bool alike = count > 0 && length <= kLengthRatio * windowLength &&
                               windowLength <= kLengthRatio * length;
            const bool starts = startWindow || !alike || count == kWindowSegments;
            if (starts) {
                count = 0;
                windowLength = length;
            }
            startWindow = false;
            ++count;
            return starts;
        }
    };

    static double LengthOf(const CGeoPoint& start, const CGeoPoint& end) {
        return std::fabs(end.x - start.x) + std::fabs(end.y - start.y);
    }

    // Calls visit(start, end, apart) for the segments that only a piece or outer has
    // (see OfPiece): those of the other outer arc, those of the piece from its last
    // kept vertex on, and apart from them outer's closing seam.
    template <class Visit>
    static void ForEachPieceSegment(const CGeoCurve& outer, const CGeoCurve& otherPiece,
                                    int otherKept, const CGeoCurve& piece, int kept, Visit visit) {
        for (int i = 0; i < otherKept - 1; ++i)
            visit(otherPiece.ElementAt(i), otherPiece.ElementAt(i + 1), false);
        for (int i = kept - 1; i < piece.GetPointCount() - 1; ++i)
            visit(piece.ElementAt(i), piece.ElementAt(i + 1), false);
        visit(outer.GetLastPoint(), outer.GetFirstPoint(), true);
    }

    // Once the zone is complete: the bounds of all windows and parting heights
    // together, the heights in order, and, for more than a few windows, those without
    // wild vertices in order of their grown low heights under a tree of the largest
    // grown high height and the rightmost x of each run of them.
    void Index() {
        m_bounds = Reach();
        for (Window& window : m_windows) {
            window.SortHeights();
            m_bounds.Add(window.reach);
        }
        m_wildWindows.clear();
        m_byLow.clear();
        m_lows.clear();
        if (m_windows.size() <= kFewWindows) return;
        for (size_t w = 0; w < m_windows.size(); ++w) {
            (m_windows[w].reach.wild ? m_wildWindows : m_byLow).push_back(w);
        }
        const auto lowOf = [this](size_t w) { return GrownLow(m_windows[w].reach); };
        std::sort(m_byLow.begin(), m_byLow.end(),
                  [&](size_t v, size_t w) { return lowOf(v) < lowOf(w); });
        for (const size_t w : m_byLow) m_lows.push_back(lowOf(w));
        m_leaves = 1;
        while (m_leaves < m_byLow.size()) m_leaves *= 2;
        m_highs.assign(2 * m_leaves, -HUGE_VAL);
        m_rights.assign(2 * m_leaves, -HUGE_VAL);
        for (size_t k = 0; k < m_byLow.size(); ++k) {
            m_highs[m_leaves + k] = GrownHigh(m_windows[m_byLow[k]].reach);
            m_rights[m_leaves + k] = m_windows[m_byLow[k]].reach.maxX;
        }
        for (size_t node = m_leaves - 1; node >= 1; --node) {
            m_highs[node] = std::max(m_highs[2 * node], m_highs[2 * node + 1]);
            m_rights[node] = std::max(m_rights[2 * node], m_rights[2 * node + 1]);
        }
    }

    // Calls visit(window) for each window that does not clear the reach (see
    // Window::Clears), until visit returns false, and returns false then: the wild
    // windows, and the others found through the tree, which leaves out runs whose
    // grown lows lie above the reach, or whose grown highs or right ends lie below or
    // left of it. A wild reach visits every window. A zone of few windows asks each
    // in turn: the same windows, since the tree leaves out exactly those that
    // Window::Clears clears, and a wild window clears nothing. The order changes no
    // answer: the callers add crossings mod 2 or stop at the first window visited.
    template <class Visit>
    bool ForEachOpenWindow(const Reach& reach, Visit visit) const {
        if (reach.wild) return std::all_of(m_windows.begin(), m_windows.end(), visit);
        if (m_windows.size() <= kFewWindows) {
            return std::all_of(m_windows.begin(), m_windows.end(), [&](const Window& window) {
                return window.Clears(reach) || visit(window);
            });
        }
        for (const size_t w : m_wildWindows) {
            if (!visit(m_windows[w])) return false;
        }
        const size_t reachable = static_cast<size_t>(
            std::upper_bound(m_lows.begin(), m_lows.end(), reach.maxY) - m_lows.begin());
        return VisitOpenWindows(1, 0, m_leaves, reachable, reach, visit);
    }

    template <class Visit>
    bool VisitOpenWindows(size_t node, size_t first, size_t end, size_t reachable,
                          const Reach& reach, Visit& visit) const {
        if (first >= reachable || m_highs[node] < reach.minY || m_rights[node] < reach.minX)
            return true;
        if (end - first == 1) {
            const Window& window = m_windows[m_byLow[first]];
            return window.Clears(reach) || visit(window);
        }
        const size_t middle = (first + end) / 2;
        return VisitOpenWindows(2 * node, first, middle, reachable, reach, visit) &&
               VisitOpenWindows(2 * node + 1, middle, end, reachable, reach, visit);
    }

    // Whether a reach without wild vertices clears every window and parting height by
    // their bounds: rounding is monotone, so a reach above, below or right of the
    // bounds is so of each window. One comparison per side in place of one per
    // window, for the many holes far from a change; the heights' own bounds answer
    // for those as quickly.
    bool ClearsBounds(const Reach& reach) const {
        if (m_bounds.wild) return false;
        const bool clearOfWindows = reach.minY > GrownHigh(m_bounds) ||
                                    reach.maxY < GrownLow(m_bounds) || reach.minX > m_bounds.maxX;
        return clearOfWindows && !m_partings.Near(reach.minY, reach.maxY);
    }

    // The next segment starts a window: it lies apart from those before, and a window
    // holding both would reach over the space between them.
    void StartWindow() { m_breaks.startWindow = true; }

    // A window also holds segments of about one length only, so that a long one (a
    // bridge) does not spread its reach over short ones that would otherwise be
    // cleared. Which window holds a segment changes no answer, only how many are
    // asked: each window's reach clears only what each of its segments misses.
    void AddSegment(const CGeoPoint& start, const CGeoPoint& end) {
        if (m_breaks.Next(LengthOf(start, end))) m_windows.emplace_back();
        m_windows.back().Add(start, end);
    }

    // The segments from vertex first to vertex last.
    void AddSegments(const CGeoCurve& curve, int first, int last) {
        for (int i = first; i < last; ++i) AddSegment(curve.ElementAt(i), curve.ElementAt(i + 1));
    }

    // The nearest place after vertices i of before and j of after where the two
    // agree again for a few vertices (or to both their ends), as the counts of
    // vertices skipped in each; unchanged when none lies near.
    static void FindRejoin(const CGeoCurve& before, int i, const CGeoCurve& after, int j,
                           int& removed, int& inserted) {
        constexpr int kFarthest = 32;
        constexpr int kAgreeing = 4;
        const auto rejoinsAt = [&](int skipBefore, int skipAfter) {
            for (int t = 0; t < kAgreeing; ++t) {
                const int b = i + skipBefore + t;
                const int a = j + skipAfter + t;
                if (b == before.GetPointCount() || a == after.GetPointCount())
                    return b == before.GetPointCount() && a == after.GetPointCount();
                if (!SameVertex(before, b, after, a)) return false;
            }
            return true;
        };
        for (int skipped = 1; skipped <= kFarthest; ++skipped) {
            for (int skipBefore = 0; skipBefore <= skipped; ++skipBefore) {
                const int skipAfter = skipped - skipBefore;
                if (i + skipBefore > before.GetPointCount() ||
                    j + skipAfter > after.GetPointCount())
                    continue;
                if (rejoinsAt(skipBefore, skipAfter)) {
                    removed = skipBefore;
                    inserted = skipAfter;
                    return;
                }
            }
        }
    }

    static bool SameVertex(const CGeoCurve& a, int i, const CGeoCurve& b, int j) {
        return std::memcmp(&a.ElementAt(i), &b.ElementAt(j), sizeof(CGeoPoint)) == 0;
    }

    // Changed segments near each other, under the reach of their vertices: a point
    // above or below it by more than 4 GEO_EPS, or right of it, each of them misses.
    // The segments live in the window itself: a zone makes many windows.
    struct Window {
        std::array<std::pair<CGeoPoint, CGeoPoint>, kWindowSegments> segments;
        size_t count = 0;
        Reach reach;
        double largest = 0.0;  // the largest magnitude of a coordinate
        // The heights of the segments' ends, sorted once complete, and the segments
        // that do not start where the one before ends, each starting a chain.
        std::array<double, 2 * kWindowSegments> heights;
        std::array<size_t, kWindowSegments> chainStarts;
        size_t chains = 0;

        // A segment that starts where the one before ends adds only its end to the
        // bounds: its start, equal to a vertex already there, changes none of them.
        void Add(const CGeoPoint& start, const CGeoPoint& end) {
            if (count == 0 || !(segments[count - 1].second.x == start.x &&
                                segments[count - 1].second.y == start.y)) {
                chainStarts[chains++] = count;
                Include(start);
            }
            Include(end);
            heights[2 * count] = start.y;
            heights[2 * count + 1] = end.y;
            segments[count++] = {start, end};
        }
        void Include(const CGeoPoint& p) {
            reach.Add(p);
            for (const double v : {p.x, p.y}) largest = std::max(largest, std::fabs(v));
        }
        void SortHeights() { std::sort(heights.begin(), heights.begin() + 2 * count); }
        // Whether the window's vertices all lie beyond the band of 4 GEO_EPS about the
        // point's height (as the ray cast's RayBand rounds it) and right of
        // SettledRightOfBand: then each segment with both ends on one side misses the
        // ray and each that straddles the band is a crossing, its ends off the ray's
        // line and more than 8 GEO_EPS apart in height, so AddCrossings decides each
        // alone; and along a chain the straddlers number, mod 2, as the sides of its
        // first and last vertex differ. crossings receives their count mod 2.
        bool SettledRightOf(const CGeoPoint& p, int& crossings) const {
            return SettledBeyond(SettledRightOfBand(p.x, largest), p.y - 4.0 * GEO_EPS,
                                 p.y + 4.0 * GEO_EPS, crossings);
        }
        // The same for every point of a reach without wild vertices at once, with the
        // crossings of each: the limit of SettledRightOfBands holds for each point's x,
        // and rounding is monotone, so each point's band lies within the reach's band.
        // With no height in that band, a height lies above a point's band exactly
        // when it lies above the reach's band, so each point finds the same crossings.
        bool SettledRightOfAll(const Reach& points, int& crossings) const {
            return !reach.wild &&
                   SettledBeyond(SettledRightOfBands(points.minX, points.maxX, largest),
                                 points.minY - 4.0 * GEO_EPS, points.maxY + 4.0 * GEO_EPS,
                                 crossings);
        }
        // Whether the window's vertices all lie right of limit and no height lies from
        // below to above; crossings receives the chains' straddlers mod 2.
        bool SettledBeyond(double limit, double below, double above, int& crossings) const {
            if (!(reach.minX > limit)) return false;
            const auto end = heights.begin() + static_cast<std::ptrdiff_t>(2 * count);
            const auto first = std::lower_bound(heights.begin(), end, below);
            if (first != end && !(*first > above)) return false;
            crossings = 0;
            for (size_t c = 0; c < chains; ++c) {
                const size_t last = c + 1 < chains ? chainStarts[c + 1] - 1 : count - 1;
                const bool startAbove = segments[chainStarts[c]].first.y > above;
                crossings ^= startAbove != (segments[last].second.y > above) ? 1 : 0;
            }
            return true;
        }
        // Whether everything in a reach without wild vertices lies above, below or
        // right of the window.
        bool Clears(const Reach& other) const {
            return !reach.wild && (other.minY > GrownHigh(reach) || other.maxY < GrownLow(reach) ||
                                   other.minX > reach.maxX);
        }
        // Adds the crossings of the point's ray with the window's segments to parity,
        // mod 2; false when one of them does not decide alone (see CrossingParity).
        bool AddCrossings(const CGeoPoint& p, int& parity) const {
            if (reach.wild) return false;
            if (p.y > GrownHigh(reach) || p.y < GrownLow(reach) || p.x > reach.maxX) return true;
            int crossings = 0;
            if (SettledRightOf(p, crossings)) {
                parity ^= crossings;
                return true;
            }
            for (size_t s = 0; s < count; ++s) {
                const auto& [start, end] = segments[s];
                if (MissesRay(start, end, p)) continue;
                const RayStep step = StepBeforeEndWalk(start, end, p.x, p.y);
                if (step == RayStep::kOnBoundary) return false;
                if (step != RayStep::kCrossing) continue;
                // A crossing at an end on the ray's line depends on the vertices after
                // it; one of a segment of no more than 2 GEO_EPS, such as the seam of
                // the outer curve that a zone lists whether or not a piece holds it, is
                // not counted either.
                const bool tiny = std::fabs(end.x - start.x) <= 2.0 * GEO_EPS &&
                                  std::fabs(end.y - start.y) <= 2.0 * GEO_EPS;
                if (IsOnRayLine(end, p.y) || tiny) return false;
                parity ^= 1;
            }
            return true;
        }
    };

    std::vector<Window> m_windows;
    SortedHeights m_partings;  // of the vertices where the curves part
    bool m_usable = false;
    WindowBreaks m_breaks;
    Reach m_bounds;  // of every window
    std::vector<size_t> m_wildWindows;
    std::vector<size_t> m_byLow;  // the other windows, by their grown low heights
    std::vector<double> m_lows;   // those heights
    size_t m_leaves = 1;
    std::vector<double> m_highs;   // per node of the tree, for more than a few windows
    std::vector<double> m_rights;  // the same
};

// One outer curve with the holes still to merge into it. Where the outer curve
// differs from one known to contain each of them.
struct MergeTask {
    CGeoCurve outer;
    HoleSet holes;
    ChangedZone sinceKnown;
};

// A subtree of holes that a piece holds whole, one that it holds nothing of, or one
// to open.
enum class Bulk { kAll, kNone, kOpen };

// A piece with what decides which holes it contains.
class PieceTest {
  public:
    PieceTest(const CGeoCurve& piece, Search search, ChangedZone zone)
        : m_piece(piece), m_search(search), m_reach(ReachOf(piece)), m_zone(std::move(zone)) {}

    const ChangedZone& Zone() const { return m_zone; }

    // ContainsCurve of the piece and each of the holes, in their order. The indexed
    // search answers without a ray cast for holes the piece cannot reach and, when
    // the outer curve is known to contain the hole, for holes clear of the piece's
    // changes, held by an even change of their crossings or left out by an odd one
    // (otherPiece being the other piece of the same outer curve); the ray casts left
    // are counted first, so that the piece is indexed only when they repay it.
    std::vector<bool> ContainsEach(const HoleStore& store, const std::vector<int>& holes,
                                   const ChangedZone& outerSinceKnown,
                                   const ChangedZone& otherPiece) const {
        std::vector<bool> contains(holes.size(), false);
        std::vector<size_t> asked;
        int points = 0;
        NearWindows nearWindows;
        for (size_t k = 0; k < holes.size(); ++k) {
            const CGeoCurve& curve = store.Curve(holes[k]);
            if (m_search == Search::kIndexed) {
                // A hole beyond the piece's reach is not contained. Each test
                // below gives the answer of the ray cast where it answers, so the
                // cheapest comes first.
                const Reach& reach = store.ReachAt(holes[k]);
                if (!MayContain(m_reach, reach)) continue;
                if (m_zone.Clears(reach) && outerSinceKnown.Clears(reach)) {
                    contains[k] = true;
                    continue;
                }
                const Verdict verdict =
                    ByParity(curve, reach, outerSinceKnown, otherPiece, nearWindows);
                if (verdict != Verdict::kOpen) {
                    contains[k] = verdict == Verdict::kHeld;
                    continue;
                }
            }
            asked.push_back(k);
            points += curve.GetPointCount();
        }
        if (asked.empty()) return contains;
        // The asked holes often lie near the piece's changes, in a narrow band of
        // heights: their rays meet only the segments of the piece near it.
        CGeoCurve near;
        const bool cut = m_search == Search::kIndexed && CutToHeightsOf(store, holes, asked, near);
        const PointInCurve inPiece(cut ? near : m_piece, m_search, points);
        for (const size_t k : asked) contains[k] = inPiece.ContainsAll(store.Curve(holes[k]));
        return contains;
    }

    // What ContainsEach of the indexed search gives every hole under a node, when its
    // first two tests give each the same: the bounds of the node's reach hold for each
    // hole's reach within it, and MayContain and Clears are monotone in the reach.
    Bulk Judge(const HoleSet::Node& node, const ChangedZone& outerSinceKnown) const {
        if (m_search != Search::kIndexed || node.reach.wild) return Bulk::kOpen;
        if (HoldsNone(node)) return Bulk::kNone;
        const bool held = MayContain(m_reach, node.reach) && m_zone.Clears(node.reach) &&
                          outerSinceKnown.Clears(node.reach);
        return held ? Bulk::kAll : Bulk::kOpen;
    }

  private:
    enum class Verdict { kHeld, kOutside, kOpen };

    // SegmentsNearHeights of the piece over the heights of the asked holes' vertices,
    // when all are finite.
    bool CutToHeightsOf(const HoleStore& store, const std::vector<int>& holes,
                        const std::vector<size_t>& asked, CGeoCurve& near) const {
        Reach heights;
        for (const size_t k : asked) {
            const CGeoCurve& curve = store.Curve(holes[k]);
            for (int i = 0; i < curve.GetPointCount(); ++i) heights.Add(curve.ElementAt(i));
        }
        return !heights.wild &&
               kestrelle::detail::SegmentsNearHeights(m_piece, heights.minY, heights.maxY, near);
    }

    // Whether MayContain fails for each hole under a node: for each, its lowest vertex
    // lies below the piece's grown heights, its highest above them or its rightmost
    // right of the piece, when the node's highest lowest vertex, lowest highest or
    // leftmost rightmost is so.
    bool HoldsNone(const HoleSet::Node& node) const {
        return !m_reach.wild &&
               (node.highestLow < GrownLow(m_reach) || node.lowestHigh > GrownHigh(m_reach) ||
                node.leftmostRight > m_reach.maxX);
    }

    // The windows of the three zones near one hole, kept between holes.
    struct NearWindows {
        ChangedZone::NearWindows piece;
        ChangedZone::NearWindows known;
        ChangedZone::NearWindows other;
    };

    // What the crossings of the two changes together say of a hole that the known
    // curve contains, vertex by vertex:
    // - held when each vertex has an even change and no boundary of the changes on
    //   it: the known curve holds it inside or on its boundary, and so does the piece;
    // - outside when some vertex has an odd change, no boundary of the changes on it,
    //   and none of the other piece's changes either, whose segments include each
    //   segment that the piece shares with the outer curve: then no segment of the
    //   piece, of the outer curve or of the known curve has the vertex on it, the
    //   known curve holds it strictly inside, and the piece leaves it outside.
    Verdict ByParity(const CGeoCurve& hole, const Reach& reach, const ChangedZone& outerSinceKnown,
                     const ChangedZone& otherPiece, NearWindows& nearWindows) const {
        m_zone.FindNearWindows(reach, nearWindows.piece);
        outerSinceKnown.FindNearWindows(reach, nearWindows.known);
        bool held = hole.GetPointCount() > 0;
        bool otherFound = false;
        for (int i = 0; i < hole.GetPointCount(); ++i) {
            const CGeoPoint& vertex = hole.ElementAt(i);
            const int piece = m_zone.CrossingParity(vertex, nearWindows.piece);
            const int known =
                piece < 0 ? -1 : outerSinceKnown.CrossingParity(vertex, nearWindows.known);
            if (known >= 0 && (piece ^ known) == 0) continue;
            held = false;
            if (known < 0) continue;
            if (!otherFound) otherPiece.FindNearWindows(reach, nearWindows.other);
            otherFound = true;
            if (otherPiece.CrossingParity(vertex, nearWindows.other) >= 0) return Verdict::kOutside;
        }
        return held ? Verdict::kHeld : Verdict::kOpen;
    }

    const CGeoCurve& m_piece;
    Search m_search;
    Reach m_reach;
    ChangedZone m_zone;
};

// The nodes below node that judge decides whole, in all and none, and the positions
// of the holes in the other leaves, in open.
template <class Judge>
void SplitBelow(const HoleSet& holes, size_t node, Judge judge, std::vector<size_t>& all,
                std::vector<size_t>& none, std::vector<size_t>& open) {
    if (holes.NodeAt(node).count == 0) return;
    const Bulk bulk = judge(holes.NodeAt(node));
    if (bulk != Bulk::kOpen) {
        (bulk == Bulk::kAll ? all : none).push_back(node);
        return;
    }
    if (holes.IsLeaf(node)) {
        holes.ForEachHole(node, [&](size_t position) { open.push_back(position); });
        return;
    }
    SplitBelow(holes, holes.NodeAt(node).left, judge, all, none, open);
    SplitBelow(holes, holes.NodeAt(node).right, judge, all, none, open);
}

// The holes of a task handed to the two pieces of its outer curve: those the first
// piece contains, then those of the rest the second contains, and the rest in their
// order (they straddle a bridge).
struct HandedHoles {
    HoleSet first;
    HoleSet second;
    std::vector<int> straddling;
};

// ContainsEach of the first piece and the holes, and of the second piece and those
// the first does not contain, where subtrees that a piece holds whole or not at
// all by their bounds take that answer for each of their holes without a visit. The
// larger share keeps the tree and the other gets one of its own, so that a merge
// costs about the smaller share and the holes near the pieces' changes.
HandedHoles HandOnHoles(HoleSet holes, const HoleStore& store, const PieceTest& inPiece1,
                        const PieceTest& inPiece2, const ChangedZone& outerSinceKnown) {
    const auto holesAt = [&](const std::vector<size_t>& positions) {
        std::vector<int> listed;
        for (const size_t position : positions) listed.push_back(holes.HoleAt(position));
        return listed;
    };
    // Splits positions by what test says of their holes.
    const auto decide = [&](const PieceTest& test, const PieceTest& other,
                            const std::vector<size_t>& positions, std::vector<size_t>& held,
                            std::vector<size_t>& left) {
        const std::vector<bool> contains =
            test.ContainsEach(store, holesAt(positions), outerSinceKnown, other.Zone());
        for (size_t k = 0; k < positions.size(); ++k)
            (contains[k] ? held : left).push_back(positions[k]);
    };
    std::vector<size_t> inFirstNodes, notInFirstNodes, open, inFirst, notInFirst;
    if (holes.Count() > 0) {
        SplitBelow(
            holes, 0,
            [&](const HoleSet::Node& node) { return inPiece1.Judge(node, outerSinceKnown); },
            inFirstNodes, notInFirstNodes, open);
    }
    decide(inPiece1, inPiece2, open, inFirst, notInFirst);
    std::vector<size_t> inSecondNodes, inNeither, inSecond, straddling;
    for (const size_t node : notInFirstNodes) {
        SplitBelow(
            holes, node,
            [&](const HoleSet::Node& below) { return inPiece2.Judge(below, outerSinceKnown); },
            inSecondNodes, inNeither, notInFirst);
    }
    decide(inPiece2, inPiece1, notInFirst, inSecond, straddling);
    for (const size_t node : inNeither)
        holes.ForEachHole(node, [&](size_t position) { straddling.push_back(position); });

    const auto count = [&](const std::vector<size_t>& nodes, const std::vector<size_t>& positions) {
        size_t total = positions.size();
        for (const size_t node : nodes) total += static_cast<size_t>(holes.NodeAt(node).count);
        return total;
    };
    const auto collect = [&](const std::vector<size_t>& nodes,
                             const std::vector<size_t>& positions) {
        std::vector<int> collected = holesAt(positions);
        for (const size_t node : nodes)
            holes.ForEachHole(node, [&](size_t at) { collected.push_back(holes.HoleAt(at)); });
        return holes.Like(collected);
    };
    const auto removeAll = [&](const std::vector<size_t>& nodes,
                               std::initializer_list<const std::vector<size_t>*> positions) {
        for (const size_t node : nodes) holes.RemoveBelow(node);
        for (const std::vector<size_t>* list : positions) {
            for (const size_t position : *list) holes.Remove(position);
        }
        holes.Compact();
    };
    HandedHoles handed;
    holes.SortInListOrder(straddling);
    handed.straddling = holesAt(straddling);
    if (count(inFirstNodes, inFirst) >= count(inSecondNodes, inSecond)) {
        handed.second = collect(inSecondNodes, inSecond);
        removeAll(notInFirstNodes, {&inSecond, &straddling});
        handed.first = std::move(holes);
    } else {
        handed.first = collect(inFirstNodes, inFirst);
        removeAll(inFirstNodes, {&inFirst, &straddling});
        handed.second = std::move(holes);
    }
    return handed;
}

// Cuts the region between outer and the first hole along two bridges into two
// closed pieces, hands the other holes to the piece that holds them (cutting
// those that straddle a bridge out of both pieces), and returns the two pieces
// with their holes, the first piece first.
std::pair<MergeTask, MergeTask> MergeFirstHole(MergeTask task, int firstHole,
                                               const HoleStore& store, const CGeoPoint& innerPoint,
                                               Search search) {
    const CGeoCurve& outer = task.outer;
    const CGeoCurve& hole = store.Curve(firstHole);
    int lo = 0, hi = 0;
    FindHoleBridgeVertices(hole, lo, hi);
    int a = -1, b = -1;
    FindOuterBridgeVertices(outer, hole.GetPoint(lo), hole.GetPoint(hi), a, b);

    // Each piece starts with one of the outer arcs, from a to b and from b to a, and
    // ends with one of the hole's arcs. The pairing in which the first piece would
    // enclose the hole is rejected.
    std::pair<MergeTask, MergeTask> pieces;
    CGeoCurve& piece1 = pieces.first.outer;
    CGeoCurve& piece2 = pieces.second.outer;
    AppendSubCurve(piece1, outer, a, b, false);
    AppendSubCurve(piece2, outer, b, a, false);
    const int kept1 = piece1.GetPointCount();
    const int kept2 = piece2.GetPointCount();
    CloseWithHoleArc(piece1, kept1, hole, lo, hi, true);
    if (!piece1.ContainsPoint(innerPoint)) {
        CloseWithHoleArc(piece2, kept2, hole, hi, lo, true);
    } else {
        CloseWithHoleArc(piece1, kept1, hole, hi, lo, false);
        CloseWithHoleArc(piece2, kept2, hole, lo, hi, false);
    }

    // Each piece keeps one outer arc whole: a valid pair of distinct bridge ends.
    const int count = outer.GetPointCount();
    const bool zoned =
        task.sinceKnown.Usable() && a >= 0 && a < count && b >= 0 && b < count && a != b;
    const PieceTest inPiece1(
        piece1, search,
        zoned ? ChangedZone::OfPiece(outer, piece2, kept2, piece1, kept1, a, b) : ChangedZone());
    const PieceTest inPiece2(
        piece2, search,
        zoned ? ChangedZone::OfPiece(outer, piece1, kept1, piece2, kept2, a, b) : ChangedZone());
    HandedHoles handed =
        HandOnHoles(std::move(task.holes), store, inPiece1, inPiece2, task.sinceKnown);
    pieces.first.holes = std::move(handed.first);
    pieces.second.holes = std::move(handed.second);
    const std::vector<int>& straddling = handed.straddling;
    // Each piece contains its holes; a subtraction changes it where it cuts.
    pieces.first.sinceKnown = ChangedZone::None();
    pieces.second.sinceKnown = ChangedZone::None();
    // Each piece's edit carries what its subtractions keep from one to the next.
    SubtractionEdit edits[2];
    for (const int other : straddling) {
        for (int p = 0; p < 2; ++p) {
            MergeTask& piece = p == 0 ? pieces.first : pieces.second;
            if (search == Search::kReference) {
                kestrelle::detail::Subtract(piece.outer, store.Curve(other), search);
                continue;
            }
            SubtractionEdit& edit = edits[p];
            kestrelle::detail::Subtract(piece.outer, store.Curve(other), search, &edit);
            piece.sinceKnown.Join(ChangedZone::OfEdit(piece.outer, edit));
        }
    }
    return pieces;
}

// Merges the holes of each outer curve and appends the contours depth first:
// everything from a first piece before anything from the second. A list of tasks
// stands in for recursion, so that many holes cannot exhaust the stack. A task
// without holes is a finished contour; holes without an inner point are dropped.
void MergeAll(std::vector<CGeoCurve>& output, const HoleStore& store, MergeTask first,
              Search search) {
    std::vector<MergeTask> tasks;
    tasks.push_back(std::move(first));
    while (!tasks.empty()) {
        MergeTask task = std::move(tasks.back());
        tasks.pop_back();
        // The holes before the first with an inner point are dropped.
        CGeoPoint innerPoint;
        int firstHole = -1;
        while (firstHole < 0 && task.holes.Count() > 0) {
            const size_t position = task.holes.FirstPosition();
            const int hole = task.holes.HoleAt(position);
            task.holes.Remove(position);
            if (FindInnerPoint(store.Curve(hole), innerPoint, search)) firstHole = hole;
        }
        if (firstHole < 0) {
            output.push_back(std::move(task.outer));
            continue;
        }
        std::pair<MergeTask, MergeTask> pieces =
            MergeFirstHole(std::move(task), firstHole, store, innerPoint, search);
        tasks.push_back(std::move(pieces.second));
        tasks.push_back(std::move(pieces.first));
    }
}

// A hole can contain a curve (every vertex inside or on it) only when the curve's
// vertices lie within the hole's grown heights and none lies right of the hole's
// rightmost vertex: for such a vertex, each of the hole's segments has both ends
// left of it, or both too far below or above it, and so misses it (the rules of
// ContainsPoint's prefilter). Holes are listed in the bands of height that their
// grown heights reach, each entry with those bounds, so that a band is read in one
// pass; a curve asks only the band of its lowest vertex, and passes over the holes
// that lie settled right of it (SettledRightOf) without a ray cast. The vertices of small holes
// are copied side by side, where the ray casts find them in few cache lines.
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

    void Add(const Reach& reach, const CGeoCurve& hole) {
        if (reach.wild) {
            m_wild.push_back(&hole);
            return;
        }
        Stored stored{&hole, kNotCopied, hole.GetPointCount()};
        if (hole.GetPointCount() <= kMostCopied) {
            stored.copy = m_copies.size();
            m_copies.insert(m_copies.end(), hole.GetData(), hole.GetData() + hole.GetPointCount());
        }
        const Entry entry = EntryOf(reach, hole, static_cast<int>(m_tame.size()));
        m_tame.push_back(stored);
        for (size_t b = BandOf(entry.low); b <= BandOf(entry.high); ++b)
            m_bands[b].push_back(entry);
    }

    // Whether some hole contains the curve (ContainsCurve), of this reach.
    bool AnyContains(const CGeoCurve& curve, const Reach& reach, Search search) const {
        const auto contains = [&](const Stored& stored) {
            if (stored.copy == kNotCopied)
                return kestrelle::detail::ContainsCurve(*stored.hole, curve, search);
            const kestrelle::detail::VertexSpan vertices(m_copies.data() + stored.copy,
                                                         stored.count);
            return kestrelle::detail::ContainsCurve(vertices, curve);
        };
        for (const CGeoCurve* hole : m_wild) {
            if (kestrelle::detail::ContainsCurve(*hole, curve, search)) return true;
        }
        if (reach.wild) return std::any_of(m_tame.begin(), m_tame.end(), contains);
        for (const Entry& entry : m_bands[BandOf(reach.minY)]) {
            if (entry.MayContain(reach) && !entry.SettledRightOf(reach) &&
                contains(m_tame[static_cast<size_t>(entry.stored)]))
                return true;
        }
        return false;
    }

  private:
    // Holes of this many vertices at most are copied; ContainsCurve asks their
    // segments by the prefilter alone.
    static constexpr int kMostCopied = 64;
    static constexpr size_t kNotCopied = static_cast<size_t>(-1);

    // A hole without wild vertices and the place of its copied vertices.
    struct Stored {
        const CGeoCurve* hole;
        size_t copy;  // in m_copies, or kNotCopied
        int count;    // of the hole's vertices
    };

    // The bounds of a hole that a band lists, for MayContain and SettledRightOf. The
    // hole's vertex heights are its lowest and highest and, between those, heights
    // from midLow to midHigh (an empty range when midLow > midHigh).
    struct Entry {
        double low;      // grown low height
        double high;     // grown high height
        double left;     // leftmost x
        double right;    // rightmost x
        double largest;  // the largest magnitude of a coordinate
        double bottom;   // lowest height
        double top;      // highest height
        double midLow;   // lowest height above bottom
        double midHigh;  // highest height below top
        int stored;      // in m_tame

        bool MayContain(const Reach& curve) const {
            return low <= curve.minY && curve.maxY <= high && curve.maxX <= right;
        }

        // Whether the hole's vertices all lie right of SettledRightOfBands for the
        // curve's x and none within the curve's grown heights, so none in the band of
        // 4 GEO_EPS about any vertex's height (as the ray cast rounds it). Then for each
        // vertex of the curve every segment of the hole with both ends on one side
        // misses the ray and each that straddles the band is a crossing, so the
        // crossings number, mod 2, as the sides of the hole's first and last vertex
        // differ: for a closed hole they lie within GEO_EPS in height, both beyond a
        // band 8 GEO_EPS wide, so on one side, and the curve's vertices lie outside it.
        bool SettledRightOf(const Reach& curve) const {
            if (!(left > SettledRightOfBands(curve.minX, curve.maxX, largest))) return false;
            const double below = GrownLow(curve);
            const double above = GrownHigh(curve);
            const auto beyond = [&](double y) { return y > above || y < below; };
            return beyond(bottom) && beyond(top) &&
                   (midLow > midHigh || midHigh < below || midLow > above);
        }
    };

    static Entry EntryOf(const Reach& reach, const CGeoCurve& hole, int stored) {
        Entry entry{GrownLow(reach), GrownHigh(reach), reach.minX, reach.maxX, 0.0,
                    reach.minY,      reach.maxY,       HUGE_VAL,   -HUGE_VAL,  stored};
        entry.largest = std::max({std::fabs(reach.minX), std::fabs(reach.maxX),
                                  std::fabs(reach.minY), std::fabs(reach.maxY)});
        for (int k = 0; k < hole.GetPointCount(); ++k) {
            const double y = hole.ElementAt(k).y;
            if (y > reach.minY) entry.midLow = std::min(entry.midLow, y);
            if (y < reach.maxY) entry.midHigh = std::max(entry.midHigh, y);
        }
        return entry;
    }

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
    std::vector<std::vector<Entry>> m_bands;
    std::vector<const CGeoCurve*> m_wild;
    std::vector<Stored> m_tame;  // every hole without wild vertices
    std::vector<CGeoPoint> m_copies;
};

// Collects the holes of curve i among the later curves of the sorted list, by their
// index: those it contains that lie in no hole collected before. A curve inside such
// a hole is an island, left for the grouping to treat as an outer curve of its own.
// kReference asks every vertex of the curve and every hole collected before;
// kIndexed a closing vertex once and only the holes that can contain the curve.
std::vector<int> CollectHoles(const HoleStore& curves, int i, std::vector<bool>& consumed,
                              Search search) {
    const int count = curves.Count();
    const CGeoCurve& outer = curves.Curve(i);
    const PointInCurve inOuter(outer, search, count - i - 1);
    HolesByHeight byHeight(outer, count - i - 1);
    std::vector<int> holes;
    for (int j = i + 1; j < count; ++j) {
        const CGeoCurve& candidate = curves.Curve(j);
        if (!inOuter.ContainsAll(candidate)) continue;
        const Reach& reach = curves.ReachAt(j);
        bool insideHole = false;
        if (search == Search::kReference) {
            for (size_t k = 0; k < holes.size() && !insideHole; ++k)
                insideHole =
                    kestrelle::detail::ContainsCurve(curves.Curve(holes[k]), candidate, search);
        } else {
            insideHole = byHeight.AnyContains(candidate, reach, search);
        }
        if (insideHole) continue;
        byHeight.Add(reach, candidate);
        holes.push_back(j);
        consumed[static_cast<size_t>(j)] = true;
    }
    return holes;
}

// Moves the contours to the end of output.
void MoveContours(CCurveArray& output, std::vector<CGeoCurve>& contours) {
    for (CGeoCurve& contour : contours) output.Add(std::move(contour));
}

}  // namespace

namespace kestrelle::detail {

void BuildFillContours(CCurveArray& output, CCurveArray& input, Search search) {
    if (input.GetSize() == 0) return;
    SortCurvesByArea(input, true);
    // The contours are gathered apart and moved at the end, so that the output may
    // be the input list itself.
    const HoleStore curves(input);
    const int count = input.GetSize();
    std::vector<CGeoCurve> contours;
    std::vector<bool> consumed(static_cast<size_t>(count), false);
    for (int i = 0; i + 1 < count; ++i) {
        if (consumed[static_cast<size_t>(i)]) continue;
        MergeTask task{curves.Curve(i),
                       HoleSet(curves, CollectHoles(curves, i, consumed, search), search),
                       ChangedZone::None()};
        MergeAll(contours, curves, std::move(task), search);
    }
    if (!consumed[static_cast<size_t>(count - 1)]) contours.push_back(curves.Curve(count - 1));
    MoveContours(output, contours);
}

}  // namespace kestrelle::detail

// The members and free functions take the indexed search.

void MergeHoles(CCurveArray& output, const CGeoCurve& outer, CCurveArray& holes) {
    if (holes.GetSize() == 0) return;
    // Holes without an inner point are dropped from the front of the caller's list.
    CGeoPoint innerPoint;
    const int dropped = FirstWithInnerPoint(
        holes.GetSize(), [&](int k) -> const CGeoCurve& { return CurveAt(holes, k); }, innerPoint,
        Search::kIndexed);
    for (int k = 0; k < dropped; ++k) holes.RemoveAt(0);
    // The contours are gathered apart, so that outer and holes may live in output.
    const HoleStore store(holes);
    std::vector<int> indices(static_cast<size_t>(holes.GetSize()));
    std::iota(indices.begin(), indices.end(), 0);
    MergeTask task{outer, HoleSet(store, indices, Search::kIndexed), ChangedZone()};
    std::vector<CGeoCurve> contours;
    MergeAll(contours, store, std::move(task), Search::kIndexed);
    MoveContours(output, contours);
}

void BuildFillContours(CCurveArray& output, CCurveArray& input) {
    kestrelle::detail::BuildFillContours(output, input, Search::kIndexed);
}
