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

#include "changed_zone.h"
#include "curve_algorithm_support.h"
#include "curve_search.h"
#include "fill_reach.h"
#include "hole_set.h"
#include "holes_by_height.h"
#include "kestrelle/curve_algorithms.h"
#include "kestrelle/geo_curve.h"
#include "vertex_blocks.h"

using kestrelle::detail::AppendSubCurve;
using kestrelle::detail::CurveAt;
using kestrelle::detail::PointInCurve;
using kestrelle::detail::Search;
using kestrelle::detail::SubtractionEdit;
using kestrelle::detail::fill::ChangedZone;
using kestrelle::detail::fill::GrownHigh;
using kestrelle::detail::fill::GrownLow;
using kestrelle::detail::fill::HolesByHeight;
using kestrelle::detail::fill::HoleSet;
using kestrelle::detail::fill::HoleStore;
using kestrelle::detail::fill::MayContain;
using kestrelle::detail::fill::Reach;
using kestrelle::detail::fill::ReachOf;
using kestrelle::detail::fill::VertexBlocks;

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

// The number of vertices AppendSubCurve takes from a curve of count vertices.
int ArcCount(int count, int from, int to) {
    const kestrelle::detail::SubCurveArc arc = kestrelle::detail::ArcOfSubCurve(count, from, to);
    return arc.tail + arc.head;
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
// vertices in the parts of the outer curve's box left and right of the hole. The
// indexed search asks the blocks of the outer curve, the reference every vertex.
void FindOuterBridgeVertices(const CGeoCurve& outer, const VertexBlocks* blocks,
                             const CGeoPoint& holeLo, const CGeoPoint& holeHi, int& a, int& b) {
    const auto nearest = [&](const CGeoPoint& point, const CGeoBox& strip) {
        return blocks != nullptr
                   ? blocks->FindNearestVertex(outer, point, strip)
                   : kestrelle::detail::FindNearestVertex(outer, point, strip, Search::kReference);
    };
    const CGeoBox box = blocks != nullptr ? blocks->BoundBox(outer) : outer.GetBoundBox();
    const CGeoPoint boxMin = box.GetMinPoint();
    const CGeoPoint boxMax = box.GetMaxPoint();
    const double xl = holeLo.x < holeHi.x ? holeLo.x : holeHi.x;
    const double xr = holeLo.x < holeHi.x ? holeHi.x : holeLo.x;
    const CGeoBox leftStrip(CGeoPoint(boxMin.x, boxMin.y), CGeoPoint(xl, boxMax.y));
    const CGeoBox rightStrip(CGeoPoint(xr, boxMin.y), CGeoPoint(boxMax.x, boxMax.y));
    if (holeLo.x < holeHi.x) {
        a = nearest(holeLo, leftStrip);
        b = nearest(holeHi, rightStrip);
    } else {
        a = nearest(holeLo, rightStrip);
        b = nearest(holeHi, leftStrip);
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

// One outer curve with the holes still to merge into it. Where the outer curve
// differs from one known to contain each of them. The indexed search keeps the
// blocks of the outer curve from its cut on (none fit a task's first outer curve),
// and its vertices known to lie apart (SubtractionEdit::knownApart; none of a task's
// first outer curve).
struct MergeTask {
    CGeoCurve outer;
    HoleSet holes;
    ChangedZone sinceKnown;
    VertexBlocks blocks;
    int knownApart = 0;
};

// The knownApart of a piece whose first vertices are the arc from .. to of a curve of
// count vertices, as AppendSubCurve takes it, given the curve's: the vertices of the
// arc up to its end or to the curve's last vertex, which the seam follows.
int KnownApartInArc(int curveKnownApart, int from, int to, int count) {
    const int tailLength = kestrelle::detail::ArcOfSubCurve(count, from, to).tail;
    if (tailLength == 0) return 0;
    return std::max(std::min(curveKnownApart - from, tailLength - 1), 0);
}

// The lists one merge sorts its holes into, kept from one merge to the next so that
// their storage serves again instead of being allocated anew. Each merge empties them
// first.
struct MergeLists {
    // Positions of holes, and nodes of the hole tree, by what the pieces say of them.
    std::vector<size_t> inFirstNodes, notInFirstNodes, open, inFirst, notInFirst;
    std::vector<size_t> inSecondNodes, inNeither, inSecond, straddling;
    std::vector<int> listed;    // the holes asked of a piece
    std::vector<size_t> asked;  // those of them that a piece asks by ray casts
    std::vector<bool> contains;
};

// A subtree of holes that a piece holds whole, one that it holds nothing of, or one
// to open.
enum class Bulk { kAll, kNone, kOpen };

// A piece with what decides which holes it contains.
class PieceTest {
  public:
    // reach is ReachOf(piece).
    PieceTest(const CGeoCurve& piece, const Reach& reach, Search search, ChangedZone zone)
        : m_piece(piece), m_search(search), m_reach(reach), m_zone(std::move(zone)) {}

    const ChangedZone& Zone() const { return m_zone; }

    // ContainsCurve of the piece and each of the holes, in their order. The indexed
    // search answers without a ray cast for holes the piece cannot reach and, when
    // the outer curve is known to contain the hole, for holes clear of the piece's
    // changes, held by an even change of their crossings or left out by an odd one
    // (otherPiece being the other piece of the same outer curve); the ray casts left
    // are counted first, so that the piece is indexed only when they repay it. The
    // answers go to lists.contains, for the holes lists.listed names.
    void ContainsEach(const HoleStore& store, const ChangedZone& outerSinceKnown,
                      const ChangedZone& otherPiece, MergeLists& lists) const {
        const std::vector<int>& holes = lists.listed;
        std::vector<bool>& contains = lists.contains;
        contains.clear();  // resize sets only the new places, assign every one it holds
        contains.resize(holes.size(), false);
        // The holes' vertices are read from the store's copies, which lie side by side.
        std::vector<size_t>& asked = lists.asked;
        asked.clear();
        NearWindows nearWindows;
        for (size_t k = 0; k < holes.size(); ++k) {
            if (m_search == Search::kIndexed) {
                // A hole beyond the piece's reach is not contained. Each test
                // below gives the answer of the ray cast where it answers, so the
                // cheapest comes first.
                const Reach& reach = store.ReachAt(holes[k]);
                if (!MayContain(m_reach, reach)) continue;
                const Verdict verdict =
                    ByParity(store.VerticesAt(holes[k]), store.VertexCount(holes[k]), reach,
                             outerSinceKnown, otherPiece, nearWindows);
                if (verdict != Verdict::kOpen) {
                    contains[k] = verdict == Verdict::kHeld;
                    continue;
                }
            }
            asked.push_back(k);
        }
        if (asked.empty()) return;
        int askedVertices = 0;
        for (const size_t k : asked) askedVertices += store.VertexCount(holes[k]);
        // The asked holes often lie near the piece's changes, in a narrow band of
        // heights: their rays meet only the segments of the piece near it.
        CGeoCurve near;
        const bool cut = m_search == Search::kIndexed && CutToHeightsOf(store, holes, asked, near);
        const PointInCurve inPiece(cut ? near : m_piece, m_search, askedVertices);
        for (const size_t k : asked) {
            contains[k] =
                inPiece.ContainsAll(store.VerticesAt(holes[k]), store.VertexCount(holes[k]));
        }
    }

    // What ContainsEach of the indexed search gives every hole under a node, when its
    // first two tests give each the same: the bounds of the node's reach hold for each
    // hole's reach within it, MayContain is monotone in the reach, and ByReach decides
    // every vertex of the node's reach alike.
    Bulk Judge(const HoleSet::Node& node, const ChangedZone& outerSinceKnown,
               const ChangedZone& otherPiece) const {
        if (m_search != Search::kIndexed || node.reach.wild) return Bulk::kOpen;
        if (HoldsNone(node)) return Bulk::kNone;
        switch (ByReach(node.reach, outerSinceKnown, otherPiece)) {
            case Verdict::kHeld:
                return MayContain(m_reach, node.reach) ? Bulk::kAll : Bulk::kOpen;
            case Verdict::kOutside:
                return Bulk::kNone;
            case Verdict::kOpen:
                break;
        }
        return Bulk::kOpen;
    }

  private:
    enum class Verdict { kHeld, kOutside, kOpen };

    // SegmentsNearHeights of the piece over the heights of the vertices of the asked
    // holes (those at the positions asked of holes), when all are finite.
    bool CutToHeightsOf(const HoleStore& store, const std::vector<int>& holes,
                        const std::vector<size_t>& asked, CGeoCurve& near) const {
        Reach heights;
        for (const size_t k : asked) {
            const CGeoPoint* vertices = store.VerticesAt(holes[k]);
            for (int i = 0; i < store.VertexCount(holes[k]); ++i) heights.Add(vertices[i]);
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
    // The verdict from the changes' parities over a reach or at a vertex (-1 where
    // they settle nothing): held when the piece's and the known curve's agree, outside
    // when they differ and the other piece's is settled too, which otherParity gives
    // and is asked only then.
    template <class OtherParity>
    static Verdict VerdictOf(int piece, int known, OtherParity otherParity) {
        if (known < 0) return Verdict::kOpen;
        if ((piece ^ known) == 0) return Verdict::kHeld;
        return otherParity() >= 0 ? Verdict::kOutside : Verdict::kOpen;
    }

    // ByParity decided by the reach alone, for every vertex of a curve of this reach
    // at once (ChangedZone::ParityOver): held or outside when the changes' crossings
    // are the same at each vertex.
    Verdict ByReach(const Reach& reach, const ChangedZone& outerSinceKnown,
                    const ChangedZone& otherPiece) const {
        const int piece = m_zone.ParityOver(reach);
        const int known = piece < 0 ? -1 : outerSinceKnown.ParityOver(reach);
        return VerdictOf(piece, known, [&] { return otherPiece.ParityOver(reach); });
    }

    // ByReach, then vertex by vertex, from the windows of the three zones near the
    // hole, each found once (ChangedZone::ParityOver from them is ParityOver). The
    // hole's count vertices lie at vertices.
    Verdict ByParity(const CGeoPoint* vertices, int count, const Reach& reach,
                     const ChangedZone& outerSinceKnown, const ChangedZone& otherPiece,
                     NearWindows& nearWindows) const {
        m_zone.FindNearWindows(reach, nearWindows.piece);
        outerSinceKnown.FindNearWindows(reach, nearWindows.known);
        bool otherFound = false;
        const auto findOther = [&] {
            if (!otherFound) otherPiece.FindNearWindows(reach, nearWindows.other);
            otherFound = true;
        };
        const int pieceOver = m_zone.ParityOver(reach, nearWindows.piece);
        const int knownOver =
            pieceOver < 0 ? -1 : outerSinceKnown.ParityOver(reach, nearWindows.known);
        const Verdict overReach = VerdictOf(pieceOver, knownOver, [&] {
            findOther();
            return otherPiece.ParityOver(reach, nearWindows.other);
        });
        if (overReach != Verdict::kOpen) return overReach;
        bool held = count > 0;
        for (int i = 0; i < count; ++i) {
            const CGeoPoint& vertex = vertices[i];
            const int piece = m_zone.CrossingParity(vertex, nearWindows.piece);
            const int known =
                piece < 0 ? -1 : outerSinceKnown.CrossingParity(vertex, nearWindows.known);
            const Verdict atVertex = VerdictOf(piece, known, [&] {
                findOther();
                return otherPiece.CrossingParity(vertex, nearWindows.other);
            });
            if (atVertex == Verdict::kOutside) return Verdict::kOutside;
            held = held && atVertex == Verdict::kHeld;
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
                        const PieceTest& inPiece2, const ChangedZone& outerSinceKnown,
                        MergeLists& lists) {
    // Lists the holes at positions in lists.listed.
    const auto listHolesAt = [&](const std::vector<size_t>& positions) {
        lists.listed.clear();
        for (const size_t position : positions) lists.listed.push_back(holes.HoleAt(position));
    };
    // Splits positions by what test says of their holes.
    const auto decide = [&](const PieceTest& test, const PieceTest& other,
                            const std::vector<size_t>& positions, std::vector<size_t>& held,
                            std::vector<size_t>& left) {
        listHolesAt(positions);
        test.ContainsEach(store, outerSinceKnown, other.Zone(), lists);
        for (size_t k = 0; k < positions.size(); ++k)
            (lists.contains[k] ? held : left).push_back(positions[k]);
    };
    std::vector<size_t>& inFirstNodes = lists.inFirstNodes;
    std::vector<size_t>& notInFirstNodes = lists.notInFirstNodes;
    std::vector<size_t>& open = lists.open;
    std::vector<size_t>& inFirst = lists.inFirst;
    std::vector<size_t>& notInFirst = lists.notInFirst;
    std::vector<size_t>& inSecondNodes = lists.inSecondNodes;
    std::vector<size_t>& inNeither = lists.inNeither;
    std::vector<size_t>& inSecond = lists.inSecond;
    std::vector<size_t>& straddling = lists.straddling;
    for (std::vector<size_t>* list : {&inFirstNodes, &notInFirstNodes, &open, &inFirst, &notInFirst,
                                      &inSecondNodes, &inNeither, &inSecond, &straddling})
        list->clear();
    if (holes.Count() > 0) {
        SplitBelow(
            holes, 0,
            [&](const HoleSet::Node& node) {
                return inPiece1.Judge(node, outerSinceKnown, inPiece2.Zone());
            },
            inFirstNodes, notInFirstNodes, open);
    }
    decide(inPiece1, inPiece2, open, inFirst, notInFirst);
    for (const size_t node : notInFirstNodes) {
        SplitBelow(
            holes, node,
            [&](const HoleSet::Node& below) {
                return inPiece2.Judge(below, outerSinceKnown, inPiece1.Zone());
            },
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
        listHolesAt(positions);
        for (const size_t node : nodes)
            holes.ForEachHole(node, [&](size_t at) { lists.listed.push_back(holes.HoleAt(at)); });
        return holes.Like(lists.listed);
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
    listHolesAt(straddling);
    handed.straddling = lists.listed;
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
                                               Search search, MergeLists& lists) {
    const CGeoCurve& outer = task.outer;
    const CGeoCurve& hole = store.Curve(firstHole);
    const bool indexed = search == Search::kIndexed;
    if (indexed && !task.blocks.Fit(outer)) task.blocks = VertexBlocks(outer);
    int lo = 0, hi = 0;
    FindHoleBridgeVertices(hole, lo, hi);
    int a = -1, b = -1;
    FindOuterBridgeVertices(outer, indexed ? &task.blocks : nullptr, hole.GetPoint(lo),
                            hole.GetPoint(hi), a, b);

    // Each piece starts with one of the outer arcs, from a to b and from b to a, and
    // ends with one of the hole's arcs. The pairing in which the first piece would
    // enclose the hole is rejected. Each piece is built in a block that holds it
    // whichever hole arc it ends with.
    std::pair<MergeTask, MergeTask> pieces;
    CGeoCurve& piece1 = pieces.first.outer;
    CGeoCurve& piece2 = pieces.second.outer;
    const int count = outer.GetPointCount();
    const int holeArcs =
        std::max(ArcCount(hole.GetPointCount(), lo, hi), ArcCount(hole.GetPointCount(), hi, lo));
    piece1.Reserve(ArcCount(count, a, b) + holeArcs + 1);
    piece2.Reserve(ArcCount(count, b, a) + holeArcs + 1);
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

    // Each piece keeps one outer arc whole: a valid pair of distinct bridge ends. The
    // zones only serve the hand-out of the holes left.
    const bool zoned = task.holes.Count() > 0 && task.sinceKnown.Usable() && a >= 0 && a < count &&
                       b >= 0 && b < count && a != b;
    // The indexed search takes each piece's blocks over from the outer curve's.
    if (indexed) {
        pieces.first.blocks = task.blocks.OfPiece(outer, a, b, piece1, kept1);
        pieces.second.blocks = task.blocks.OfPiece(outer, b, a, piece2, kept2);
    }
    const auto reachOf = [indexed](const MergeTask& piece) {
        return indexed ? piece.blocks.Whole() : ReachOf(piece.outer);
    };
    const PieceTest inPiece1(
        piece1, reachOf(pieces.first), search,
        zoned ? ChangedZone::OfPiece(outer, piece2, kept2, piece1, kept1) : ChangedZone());
    const PieceTest inPiece2(
        piece2, reachOf(pieces.second), search,
        zoned ? ChangedZone::OfPiece(outer, piece1, kept1, piece2, kept2) : ChangedZone());
    HandedHoles handed =
        HandOnHoles(std::move(task.holes), store, inPiece1, inPiece2, task.sinceKnown, lists);
    pieces.first.holes = std::move(handed.first);
    pieces.second.holes = std::move(handed.second);
    const std::vector<int>& straddling = handed.straddling;
    // Each piece contains its holes; a subtraction changes it where it cuts.
    pieces.first.sinceKnown = ChangedZone::None();
    pieces.second.sinceKnown = ChangedZone::None();
    // Each piece's edit carries what its subtractions keep from one to the next, the
    // piece's blocks among them, which each subtraction leaves fitting the piece.
    SubtractionEdit edits[2];
    edits[0].blocks = std::move(pieces.first.blocks);
    edits[1].blocks = std::move(pieces.second.blocks);
    edits[0].knownApart = KnownApartInArc(task.knownApart, a, b, count);
    edits[1].knownApart = KnownApartInArc(task.knownApart, b, a, count);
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
    pieces.first.blocks = std::move(edits[0].blocks);
    pieces.second.blocks = std::move(edits[1].blocks);
    pieces.first.knownApart = edits[0].knownApart;
    pieces.second.knownApart = edits[1].knownApart;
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
    MergeLists lists;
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
            MergeFirstHole(std::move(task), firstHole, store, innerPoint, search, lists);
        tasks.push_back(std::move(pieces.second));
        tasks.push_back(std::move(pieces.first));
    }
}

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
    HolesByHeight byHeight(outer, count - i - 1, curves.MedianGrownHeight());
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
        byHeight.Add(reach, candidate, curves.VerticesAt(j));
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
                       ChangedZone::None(), VertexBlocks(), 0};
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
    MergeTask task{outer, HoleSet(store, indices, Search::kIndexed), ChangedZone(), VertexBlocks(),
                   0};
    std::vector<CGeoCurve> contours;
    MergeAll(contours, store, std::move(task), Search::kIndexed);
    MoveContours(output, contours);
}

void BuildFillContours(CCurveArray& output, CCurveArray& input) {
    kestrelle::detail::BuildFillContours(output, input, Search::kIndexed);
}
