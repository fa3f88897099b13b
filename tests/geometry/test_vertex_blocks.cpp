// The fill's blocks of vertices against the passes over every vertex they spare: the
// reach, the bound box, the nearest vertex in a box and the reaches of the segment
// blocks must be identical to the last bit, for blocks worked out from scratch, taken
// over by the pieces of a cut and refreshed after an edit near a piece's end.
#include <gtest/gtest.h>
#include <kestrelle/geo_curve.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "curve_algorithm_support.h"
#include "curve_search.h"
#include "curve_test_support.h"
#include "fill_reach.h"
#include "segment_pairs.h"
#include "vertex_blocks.h"

namespace {

using kestrelle::detail::Search;
using kestrelle::detail::VerticesReach;
using kestrelle::detail::fill::Reach;
using kestrelle::detail::fill::ReachOf;
using kestrelle::detail::fill::VertexBlocks;

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

::testing::AssertionResult SameReach(const Reach& expected, const Reach& actual) {
    if (expected.wild != actual.wild || !SameBits(expected.minX, actual.minX) ||
        !SameBits(expected.maxX, actual.maxX) || !SameBits(expected.minY, actual.minY) ||
        !SameBits(expected.maxY, actual.maxY)) {
        return ::testing::AssertionFailure()
               << "reach x " << actual.minX << " .. " << actual.maxX << ", y " << actual.minY
               << " .. " << actual.maxY << (actual.wild ? " wild" : "") << " instead of x "
               << expected.minX << " .. " << expected.maxX << ", y " << expected.minY << " .. "
               << expected.maxY << (expected.wild ? " wild" : "");
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameBox(const CGeoBox& expected, const CGeoBox& actual) {
    const CGeoPoint e[2] = {expected.GetMinPoint(), expected.GetMaxPoint()};
    const CGeoPoint a[2] = {actual.GetMinPoint(), actual.GetMaxPoint()};
    for (int k = 0; k < 2; ++k) {
        if (!SameBits(e[k].x, a[k].x) || !SameBits(e[k].y, a[k].y))
            return ::testing::AssertionFailure() << "box corner " << k << " differs";
    }
    if (expected.IsValid() != actual.IsValid())
        return ::testing::AssertionFailure() << "box validity differs";
    return ::testing::AssertionSuccess();
}

struct SegmentBlock {
    int first;
    int end;
    VerticesReach reach;
};

// The segment blocks that ForEachSegmentBlock visits under wanted, with their reaches.
template <class Wanted>
std::vector<SegmentBlock> SegmentBlocks(const VertexBlocks& blocks, const CGeoCurve& curve,
                                        Wanted wanted) {
    std::vector<SegmentBlock> visited;
    VerticesReach asked;
    blocks.ForEachSegmentBlock([&curve](int i) { return curve.GetPoint(i); },
                               [&](const VerticesReach& reach) {
                                   asked = reach;
                                   return wanted(reach);
                               },
                               [&](int first, int end) {
                                   visited.push_back({first, end, asked});
                               });
    return visited;
}

// The segment blocks cover every segment once, in order, each with ReachOf its
// vertices; a rule that declines reaches above a height or left of an x visits
// those of them that it wants, whether or not it passes over whole groups.
void ExpectSegmentBlocksMatchScan(const VertexBlocks& blocks, const CGeoCurve& curve, double high,
                                  double left) {
    const std::vector<SegmentBlock> all =
        SegmentBlocks(blocks, curve, [](const VerticesReach&) { return true; });
    int next = 0;
    for (const SegmentBlock& block : all) {
        ASSERT_EQ(block.first, next);
        ASSERT_LT(block.first, block.end);
        const VerticesReach expected =
            kestrelle::detail::ReachOf(curve.GetData() + block.first, block.end - block.first + 1);
        ASSERT_TRUE(expected.wild == block.reach.wild && SameBits(expected.loX, block.reach.loX) &&
                    SameBits(expected.hiX, block.reach.hiX) &&
                    SameBits(expected.loY, block.reach.loY) &&
                    SameBits(expected.hiY, block.reach.hiY))
            << "block from " << block.first;
        next = block.end;
    }
    EXPECT_EQ(next, std::max(curve.GetSegmentCount(), 0));
    const auto wanted = [&](const VerticesReach& reach) {
        return reach.wild || !(reach.loY > high || reach.hiX < left);
    };
    std::vector<int> expected;
    for (const SegmentBlock& block : all) {
        if (wanted(block.reach)) expected.push_back(block.first);
    }
    std::vector<int> visited;
    for (const SegmentBlock& block : SegmentBlocks(blocks, curve, wanted))
        visited.push_back(block.first);
    EXPECT_EQ(expected, visited);
}

// The answers of the blocks against the passes over every vertex of the curve.
void ExpectBlocksMatchScan(const VertexBlocks& blocks, const CGeoCurve& curve) {
    ASSERT_TRUE(blocks.Fit(curve));
    EXPECT_TRUE(SameReach(ReachOf(curve), blocks.Whole()));
    EXPECT_TRUE(SameBox(curve.GetBoundBox(), blocks.BoundBox(curve)));
    // Heights and x of a few vertices, so that groups are passed over and opened.
    for (int k = 1; k < 4 && curve.GetPointCount() > 0; ++k) {
        const CGeoPoint at = curve.GetPoint(curve.GetPointCount() * k / 4);
        ExpectSegmentBlocksMatchScan(blocks, curve, at.y, at.x);
    }
}

// Vertex kinds: grid points that tie exactly, reals, signed zeros, huge magnitudes
// whose squares overflow, and (when wild is asked) NaN and infinite coordinates.
CGeoPoint RandomVertex(std::mt19937& random, bool wild) {
    std::uniform_int_distribution<int> kind(0, wild ? 11 : 9);
    std::uniform_int_distribution<int> grid(-4, 4);
    std::uniform_real_distribution<double> real(-4.0, 4.0);
    switch (kind(random)) {
        case 0:
            return CGeoPoint(-0.0, grid(random));
        case 1:
            return CGeoPoint(0.0, -0.0);
        case 2:
            return CGeoPoint(1e300 * grid(random), -1e300);
        case 3:
            return CGeoPoint(1.0, std::ldexp(1.0, -26));  // square 1 + 2^-52 from 0
        case 4:
            return CGeoPoint(std::nextafter(1.0, 2.0), 0.0);
        case 5:
        case 6:
            return CGeoPoint(real(random), real(random));
        case 10:
            return CGeoPoint(kNaN, grid(random));
        case 11:
            return CGeoPoint(grid(random), kInf);
        default:
            return CGeoPoint(grid(random), grid(random));
    }
}

CGeoCurve RandomCurve(std::mt19937& random, int count, bool wild) {
    CGeoCurve curve;
    for (int i = 0; i < count; ++i) curve.AddPoint(RandomVertex(random, wild));
    return curve;
}

const int kCounts[] = {0, 1, 2, 31, 32, 33, 63, 64, 65, 100, 257, 1000};

// The pruned search against the scan of every vertex, on blocks from scratch:
// exact ties on a grid, roots that tie for squares a few units apart, signed zeros,
// overflowing squares, boxes that hold everything, nothing, a strip, and boxes with
// infinite or NaN bounds, points far off or not finite, and counts about the block
// length.
TEST(VertexBlocks, NearestVertexMatchesScan) {
    std::mt19937 random(41);
    std::uniform_int_distribution<int> grid(-5, 5);
    const auto gridPoint = [&] { return CGeoPoint(grid(random), grid(random)); };
    for (const int count : kCounts) {
        for (int round = 0; round < 40; ++round) {
            SCOPED_TRACE(std::to_string(count) + " vertices, round " + std::to_string(round));
            CGeoCurve curve = RandomCurve(random, count, round % 5 == 4);
            if (round % 4 == 0 && count > 2) {
                // A root tie: the larger square first, the smaller one later.
                curve.SetAt(count / 3, CGeoPoint(1.0, std::ldexp(1.0, -26)));
                curve.SetAt(count - 1, CGeoPoint(1.0, 0.0));
            }
            const VertexBlocks blocks(curve);
            ExpectBlocksMatchScan(blocks, curve);
            const CGeoPoint points[] = {gridPoint(),          CGeoPoint(0.0, 0.0),
                                        CGeoPoint(-0.0, 1.0), CGeoPoint(1e300, -1e300),
                                        CGeoPoint(1e9, 3.0),  CGeoPoint(kNaN, 0.0),
                                        CGeoPoint(0.0, -kInf)};
            const CGeoBox boxes[] = {CGeoBox(),
                                     curve.GetBoundBox(),
                                     CGeoBox(gridPoint(), gridPoint()),
                                     CGeoBox(gridPoint(), gridPoint()),
                                     CGeoBox(CGeoPoint(-kInf, -kInf), CGeoPoint(0.5, kInf)),
                                     CGeoBox(CGeoPoint(-kInf, -kInf), CGeoPoint(kInf, kInf)),
                                     CGeoBox(CGeoPoint(10.0, 10.0), CGeoPoint(11.0, 11.0)),
                                     CGeoBox(CGeoPoint(kNaN, -1.0), CGeoPoint(2.0, 3.0))};
            for (const CGeoPoint& point : points) {
                for (const CGeoBox& box : boxes) {
                    ASSERT_EQ(
                        kestrelle::detail::FindNearestVertex(curve, point, box, Search::kReference),
                        blocks.FindNearestVertex(curve, point, box))
                        << "point (" << point.x << ", " << point.y << ")";
                }
            }
        }
    }
}

// Pieces cut again and again as the fill cuts them: each keeps an arc of the one
// before, wrapping round its end or not, and closes with vertices of its own; some
// are then edited from a vertex on. The blocks taken over and refreshed answer as
// the passes over each piece do.
TEST(VertexBlocks, CarriedBlocksMatchScan) {
    std::mt19937 random(43);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const bool wild = round % 6 == 5;
        CGeoCurve curve = RandomCurve(random, 200 + 37 * round, wild);
        VertexBlocks blocks(curve);
        for (int cut = 0; cut < 12 && curve.GetPointCount() > 2; ++cut) {
            const int count = curve.GetPointCount();
            std::uniform_int_distribution<int> vertex(0, count - 1);
            const int from = vertex(random);
            const int to = vertex(random);
            CGeoCurve piece;
            kestrelle::detail::AppendSubCurve(piece, curve, from, to, false);
            const int kept = piece.GetPointCount();
            std::uniform_int_distribution<int> added(0, 40);
            const CGeoCurve arc = RandomCurve(random, added(random), wild);
            piece.Append(arc);
            if (piece.GetPointCount() > 0) piece.AddPoint(piece.GetFirstPoint());
            VertexBlocks pieceBlocks = blocks.OfPiece(curve, from, to, piece, kept);
            ExpectBlocksMatchScan(pieceBlocks, piece);
            const CGeoPoint point = RandomVertex(random, false);
            const CGeoBox box(RandomVertex(random, false), RandomVertex(random, false));
            ASSERT_EQ(kestrelle::detail::FindNearestVertex(piece, point, box, Search::kReference),
                      pieceBlocks.FindNearestVertex(piece, point, box));
            if (cut % 3 == 2 && piece.GetPointCount() > 0) {
                // An edit from a vertex on, near the end or anywhere.
                std::uniform_int_distribution<int> at(0, piece.GetPointCount());
                const int unchanged = cut % 2 == 0 ? at(random) : piece.GetPointCount() - 3;
                piece.Truncate(std::max(unchanged, 0));
                piece.Append(RandomCurve(random, added(random), wild));
                pieceBlocks.Refresh(piece, unchanged);
                ExpectBlocksMatchScan(pieceBlocks, piece);
            }
            curve = piece;
            blocks = pieceBlocks;
        }
    }
}

// A curve that runs right and down vertex by vertex, whose groups of blocks lie apart:
// with the rule's bounds at each vertex, some group is wanted only for the vertex that
// joins it to the next, from scratch and after the blocks are taken over by a piece
// round the curve's end.
TEST(VertexBlocks, SegmentBlocksOfGroupsApart) {
    CGeoCurve curve;
    for (int i = 0; i < 3000; ++i) curve.AddPoint(CGeoPoint(i, -i));
    const VertexBlocks blocks(curve);
    CGeoCurve piece;
    kestrelle::detail::AppendSubCurve(piece, curve, 1900, 1500, false);
    const int kept = piece.GetPointCount();
    piece.AddPoint(piece.GetFirstPoint());
    const VertexBlocks pieceBlocks = blocks.OfPiece(curve, 1900, 1500, piece, kept);
    for (int i = 0; i < curve.GetPointCount(); ++i) {
        SCOPED_TRACE("vertex " + std::to_string(i));
        ExpectSegmentBlocksMatchScan(blocks, curve, curve.GetPoint(i).y, curve.GetPoint(i).x);
        ExpectSegmentBlocksMatchScan(pieceBlocks, piece, piece.GetPoint(i).y, piece.GetPoint(i).x);
    }
}

// An arc that does not match the count of kept vertices, or blocks that fit another
// curve, give the blocks of the piece read whole.
TEST(VertexBlocks, UnfitArcsReadThePieceWhole) {
    std::mt19937 random(47);
    const CGeoCurve curve = RandomCurve(random, 300, false);
    const VertexBlocks blocks(curve);
    CGeoCurve piece;
    kestrelle::detail::AppendSubCurve(piece, curve, 250, 40, false);
    piece.AddPoint(piece.GetFirstPoint());
    const struct {
        int from, to, kept;
    } cases[] = {{250, 40, 10}, {250, 250, 0}, {-1, 40, 0}, {250, 400, 0}, {250, 40, 5000}};
    for (const auto& c : cases) {
        ExpectBlocksMatchScan(blocks.OfPiece(curve, c.from, c.to, piece, c.kept), piece);
    }
    ExpectBlocksMatchScan(VertexBlocks().OfPiece(curve, 250, 40, piece, 91), piece);
    VertexBlocks unfit;
    unfit.Refresh(piece, 20);
    ExpectBlocksMatchScan(unfit, piece);
}

}  // namespace
