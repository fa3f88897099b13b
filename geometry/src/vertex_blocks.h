// The reaches of a fill piece's vertices in runs of consecutive vertices, carried from
// an outer curve to the pieces cut from it and past the subtractions that change a
// piece near its end: the piece's reach, its bound box and its nearest vertices in a
// box, each without a pass over every vertex, and the reaches of its segments in
// blocks, which the subtraction's crossing search and path choice ask. Internal to
// the library; not installed.
#pragma once

#include <algorithm>
#include <vector>

#include "fill_reach.h"
#include "kestrelle/geo_box.h"
#include "kestrelle/geo_curve.h"
#include "segment_pairs.h"

namespace kestrelle::detail::fill {

// Runs of at most kLength vertices, in order, each with the reach of its vertices;
// any two neighbouring runs hold more than kLength vertices together. Groups of
// kGroup consecutive runs keep the reach of their vertices too, so that a question
// about a small region passes over most of a long curve a group at a time. Each
// answer equals that of the pass over the curve it fits, bit for bit.
class VertexBlocks {
  public:
    static constexpr int kLength = 32;
    static constexpr size_t kGroup = 32;

    // Blocks that fit no curve.
    VertexBlocks() = default;
    // The blocks of every vertex of the curve.
    explicit VertexBlocks(const CGeoCurve& curve);

    // Whether the blocks were worked out for a curve of this many vertices.
    bool Fit(const CGeoCurve& curve) const { return m_points == curve.GetPointCount(); }
    // The blocks of a piece whose first keptCount vertices are what AppendSubCurve of
    // the curve these blocks fit, from .. to and not reversed, gives: the blocks wholly
    // inside that arc are taken over, the rest of the piece is read.
    VertexBlocks OfPiece(const CGeoCurve& curve, int from, int to, const CGeoCurve& piece,
                         int keptCount) const;
    // Works out again the blocks that hold a vertex from unchanged on: the curve has its
    // vertices before unchanged from when the blocks were last worked out.
    void Refresh(const CGeoCurve& curve, int unchanged);

    // ReachOf the curve the blocks fit.
    Reach Whole() const;
    // curve.GetBoundBox(), for the curve the blocks fit.
    CGeoBox BoundBox(const CGeoCurve& curve) const;
    // FindNearestVertex(curve, point, box, Search::kReference) for the curve the blocks
    // fit: the lowest index of the least distance among the vertices in the box, -1
    // for none. With finite vertices, point and box bounds, only the blocks whose box
    // may hold a vertex no farther than one found are read; otherwise every vertex.
    int FindNearestVertex(const CGeoCurve& curve, const CGeoPoint& point, const CGeoBox& box) const;
    // Calls visit(first, end) in order for the blocks of segments first .. end - 1 of
    // the curve the blocks fit (together every segment once) for which wanted(reach)
    // holds, reach being the ReachOf their vertices first .. end: a run's segments and
    // the one that joins it to the next run, whose end vertexAt(end) gives. wanted must
    // decline the reach of some vertices whenever it declines that of more vertices
    // among them: a group whose reach it declines is passed over without its blocks.
    template <class VertexAt, class Wanted, class Visit>
    void ForEachSegmentBlock(VertexAt vertexAt, Wanted wanted, Visit visit) const;

  private:
    // Vertices first up to the next block's first (or the end), and their reach.
    struct Block {
        int first;
        Reach reach;
    };

    int End(size_t b) const { return b + 1 < m_blocks.size() ? m_blocks[b + 1].first : m_points; }
    // The block after the last of group g.
    size_t GroupEnd(size_t g) const { return std::min((g + 1) * kGroup, m_blocks.size()); }
    // Appends the next count vertices, whose reach is given, joining them to the last
    // block when both fit in one.
    void AddBlock(int count, const Reach& reach);
    // Appends vertices from .. from + count - 1 of the curve, read in blocks.
    void AddVertices(const CGeoCurve& curve, int from, int count);
    // Appends the curve's vertices from .. end - 1, taking over the blocks of other
    // that lie wholly inside them, other's vertex i being the curve's i + shift.
    void AddRange(const VertexBlocks& other, const CGeoCurve& curve, int from, int end, int shift);

    std::vector<Block> m_blocks;
    std::vector<Reach> m_groups;  // group g: the reach of blocks kGroup * g on, kGroup of them
    int m_points = -1;            // the number of vertices of the curve the blocks fit
};

template <class VertexAt, class Wanted, class Visit>
void VertexBlocks::ForEachSegmentBlock(VertexAt vertexAt, Wanted wanted, Visit visit) const {
    // The reach of vertices up to end - 1 and of vertex end, when there is one.
    const auto reachTo = [&](Reach reach, int end) {
        if (end < m_points) reach.Add(vertexAt(end));
        return ReachOfExtremes(reach.minX, reach.maxX, reach.minY, reach.maxY, reach.wild);
    };
    for (size_t g = 0; g < m_groups.size(); ++g) {
        const size_t stop = GroupEnd(g);
        if (!wanted(reachTo(m_groups[g], End(stop - 1)))) continue;
        for (size_t b = g * kGroup; b < stop; ++b) {
            const int first = m_blocks[b].first;
            const int end = std::min(End(b), m_points - 1);
            if (first < end && wanted(reachTo(m_blocks[b].reach, End(b)))) visit(first, end);
        }
    }
}

}  // namespace kestrelle::detail::fill
