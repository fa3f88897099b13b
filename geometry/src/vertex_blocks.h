// The reaches of a fill piece's vertices in runs of consecutive vertices, carried from
// an outer curve to the pieces cut from it and past the subtractions that change a
// piece near its end: the piece's reach, its bound box and its nearest vertices in a
// box, each without a pass over every vertex. Internal to the library; not installed.
#pragma once

#include <vector>

#include "fill_reach.h"
#include "kestrelle/geo_box.h"
#include "kestrelle/geo_curve.h"

namespace kestrelle::detail::fill {

// Runs of at most kLength vertices, in order, each with the reach of its vertices;
// any two neighbouring runs hold more than kLength vertices together. Each answer
// equals that of the pass over the curve it fits, bit for bit.
class VertexBlocks {
  public:
    static constexpr int kLength = 32;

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

  private:
    // Vertices first up to the next block's first (or the end), and their reach.
    struct Block {
        int first;
        Reach reach;
    };

    int End(size_t b) const { return b + 1 < m_blocks.size() ? m_blocks[b + 1].first : m_points; }
    // Appends the next count vertices, whose reach is given, joining them to the last
    // block when both fit in one.
    void AddBlock(int count, const Reach& reach);
    // Appends vertices from .. from + count - 1 of the curve, read in blocks.
    void AddVertices(const CGeoCurve& curve, int from, int count);
    // Appends the curve's vertices from .. end - 1, taking over the blocks of other
    // that lie wholly inside them, other's vertex i being the curve's i + shift.
    void AddRange(const VertexBlocks& other, const CGeoCurve& curve, int from, int end, int shift);

    std::vector<Block> m_blocks;
    int m_points = -1;  // the number of vertices of the curve the blocks fit
};

}  // namespace kestrelle::detail::fill
