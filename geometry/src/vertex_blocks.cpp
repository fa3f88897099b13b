#include "vertex_blocks.h"

#include <algorithm>
#include <cmath>

#include "curve_algorithm_support.h"
#include "curve_search.h"
#include "vertex_distance.h"

namespace kestrelle::detail::fill {

namespace {

// The distance from p to the nearest value in lo .. hi as the subtraction of each
// vertex rounds it: rounding is monotone, so no value in the range gives less.
double GapTo(double lo, double hi, double p) {
    if (lo > p) return lo - p;
    if (hi < p) return p - hi;
    return 0.0;
}

// A lower bound of SquareOfDistance from point over the vertices of a block of this
// reach that lie in the box, -1 when none can: the gaps square and add as the
// vertices' differences do, and each step rounds monotonically.
double LeastSquareIn(const Reach& reach, const BoxBounds& box, const CGeoPoint& point) {
    const double loX = std::max(reach.minX, box.min.x);
    const double hiX = std::min(reach.maxX, box.max.x);
    const double loY = std::max(reach.minY, box.min.y);
    const double hiY = std::min(reach.maxY, box.max.y);
    if (loX > hiX || loY > hiY) return -1.0;
    const double gapX = GapTo(loX, hiX, point.x);
    const double gapY = GapTo(loY, hiY, point.y);
    return gapX * gapX + gapY * gapY;
}

// Reach::Add of each of count vertices, in one pass without branches that the
// compiler vectorises: the extremes skip NaN coordinates as Add does, and a coordinate
// that is not finite is a NaN or leaves an extreme infinite.
Reach ReachOfRun(const CGeoPoint* vertices, int count) {
    Reach reach;
    bool nan = false;
    for (int i = 0; i < count; ++i) {
        const CGeoPoint& p = vertices[i];
        nan |= std::isnan(p.x);
        nan |= std::isnan(p.y);
        reach.minX = p.x < reach.minX ? p.x : reach.minX;
        reach.maxX = p.x > reach.maxX ? p.x : reach.maxX;
        reach.minY = p.y < reach.minY ? p.y : reach.minY;
        reach.maxY = p.y > reach.maxY ? p.y : reach.maxY;
    }
    reach.wild = nan || !std::isfinite(reach.minX) || !std::isfinite(reach.maxX) ||
                 !std::isfinite(reach.minY) || !std::isfinite(reach.maxY);
    return reach;
}

bool IsFinite(const CGeoPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Tries at most this many blocks of the least bound for a vertex in the box whose
// square bounds the search.
constexpr int kSeedTries = 4;

}  // namespace

VertexBlocks::VertexBlocks(const CGeoCurve& curve) : m_points(0) {
    AddVertices(curve, 0, curve.GetPointCount());
}

VertexBlocks VertexBlocks::OfPiece(const CGeoCurve& curve, int from, int to, const CGeoCurve& piece,
                                   int keptCount) const {
    // The arc as AppendSubCurve takes it: from on, and from the start round to to.
    const SubCurveArc arc = ArcOfSubCurve(curve.GetPointCount(), from, to);
    const int tailLength = arc.tail;
    if (!Fit(curve) || tailLength + arc.head != keptCount || keptCount > piece.GetPointCount()) {
        return VertexBlocks(piece);
    }
    VertexBlocks blocks;
    blocks.m_points = 0;
    // Any two neighbouring blocks hold more than kLength vertices together.
    const size_t most = 2 * static_cast<size_t>(piece.GetPointCount()) / kLength + 4;
    blocks.m_blocks.reserve(most);
    blocks.m_groups.reserve(most / kGroup + 1);
    blocks.AddRange(*this, piece, 0, tailLength, -from);
    blocks.AddRange(*this, piece, tailLength, keptCount, tailLength);
    blocks.AddVertices(piece, keptCount, piece.GetPointCount() - keptCount);
    return blocks;
}

void VertexBlocks::Refresh(const CGeoCurve& curve, int unchanged) {
    if (m_points < 0) {
        *this = VertexBlocks(curve);
        return;
    }
    const int valid = std::clamp(unchanged, 0, std::min(m_points, curve.GetPointCount()));
    size_t kept = m_blocks.size();
    while (kept > 0 && End(kept - 1) > valid) --kept;
    const int start = kept > 0 ? End(kept - 1) : 0;
    m_blocks.resize(kept);
    m_groups.resize((kept + kGroup - 1) / kGroup);
    if (kept % kGroup != 0) {
        Reach& group = m_groups.back();
        group = Reach();
        for (size_t b = kept - kept % kGroup; b < kept; ++b) group.Add(m_blocks[b].reach);
    }
    m_points = start;
    AddVertices(curve, start, curve.GetPointCount() - start);
}

Reach VertexBlocks::Whole() const {
    Reach whole;
    whole.wild = m_points <= 0;
    for (const Reach& group : m_groups) whole.Add(group);
    return whole;
}

CGeoBox VertexBlocks::BoundBox(const CGeoCurve& curve) const {
    const Reach whole = Whole();
    // Over finite vertices the extremes are the box's; the pass keeps its own rules
    // for the rest.
    if (whole.wild) return curve.GetBoundBox();
    CGeoBox box;
    box.Set(whole.minX, whole.minY, whole.maxX, whole.maxY);
    return box;
}

// Over finite vertices and a finite point no distance is a NaN, so the scan gives the
// lowest index of the least distance. A block whose bound exceeds the largest square
// of the root of some vertex in the box holds only vertices farther than that one and
// can be passed over; the rest are read in order, as the scan reads them. A block's
// bound is at least its group's, which passes over the group's blocks at once.
int VertexBlocks::FindNearestVertex(const CGeoCurve& curve, const CGeoPoint& point,
                                    const CGeoBox& box) const {
    const BoxBounds bounds(box);
    if (Whole().wild || !IsFinite(point) || std::isnan(bounds.min.x) || std::isnan(bounds.min.y) ||
        std::isnan(bounds.max.x) || std::isnan(bounds.max.y)) {
        return kestrelle::detail::FindNearestVertex(curve, point, box, Search::kIndexed);
    }
    const CGeoPoint* vertices = curve.GetData();
    // A vertex in the box from the blocks of the least bound, tried in turn.
    double limit = HUGE_VAL;
    size_t tried[kSeedTries];
    int tries = 0;
    for (; tries < kSeedTries; ++tries) {
        double least = HUGE_VAL;
        size_t seed = m_blocks.size();
        for (size_t g = 0; g < m_groups.size(); ++g) {
            const double groupBound = LeastSquareIn(m_groups[g], bounds, point);
            if (groupBound < 0.0 || !(groupBound <= least)) continue;
            for (size_t b = g * kGroup; b < GroupEnd(g); ++b) {
                const double bound = LeastSquareIn(m_blocks[b].reach, bounds, point);
                if (bound < 0.0 || !(bound <= least) || std::count(tried, tried + tries, b) > 0)
                    continue;
                least = bound;
                seed = b;
            }
        }
        if (seed == m_blocks.size()) {
            if (tries == 0) return -1;  // no block meets the box
            break;
        }
        tried[tries] = seed;
        double square = -1.0;
        for (int i = m_blocks[seed].first; i < End(seed); ++i) {
            if (!bounds.Holds(vertices[i])) continue;
            const double s = SquareOfDistance(vertices[i], point);
            square = square < 0.0 || s < square ? s : square;
        }
        if (square >= 0.0) {
            limit = LargestSquareOfSameRoot(square);
            break;
        }
    }
    int best = -1;
    double bestDistance = 0.0;
    for (size_t g = 0; g < m_groups.size(); ++g) {
        const double groupBound = LeastSquareIn(m_groups[g], bounds, point);
        if (groupBound < 0.0 || groupBound > limit) continue;
        for (size_t b = g * kGroup; b < GroupEnd(g); ++b) {
            const double bound = LeastSquareIn(m_blocks[b].reach, bounds, point);
            if (bound < 0.0 || bound > limit) continue;
            for (int i = m_blocks[b].first; i < End(b); ++i) {
                if (!bounds.Holds(vertices[i])) continue;
                const double distance = std::sqrt(SquareOfDistance(vertices[i], point));
                if (best < 0 || distance < bestDistance) {
                    best = i;
                    bestDistance = distance;
                }
            }
        }
    }
    return best;
}

void VertexBlocks::AddBlock(int count, const Reach& reach) {
    if (count <= 0) return;
    if (!m_blocks.empty() && m_points - m_blocks.back().first + count <= kLength) {
        m_blocks.back().reach.Add(reach);
        m_groups.back().Add(reach);
    } else if (m_blocks.size() % kGroup == 0) {
        m_blocks.push_back({m_points, reach});
        m_groups.push_back(reach);
    } else {
        m_blocks.push_back({m_points, reach});
        m_groups.back().Add(reach);
    }
    m_points += count;
}

void VertexBlocks::AddVertices(const CGeoCurve& curve, int from, int count) {
    const CGeoPoint* vertices = curve.GetData();
    while (count > 0) {
        // A short last block is filled up first.
        const int room = m_blocks.empty() ? 0 : kLength - (m_points - m_blocks.back().first);
        const int take = std::min(room > 0 ? room : kLength, count);
        AddBlock(take, ReachOfRun(vertices + from, take));
        from += take;
        count -= take;
    }
}

void VertexBlocks::AddRange(const VertexBlocks& other, const CGeoCurve& curve, int from, int end,
                            int shift) {
    // other's vertices first .. last - 1 are the curve's from .. end - 1.
    const int first = from - shift;
    const int last = end - shift;
    if (first >= last) return;
    // The block that holds the first vertex: the last one to start at or before it.
    const auto after = std::upper_bound(other.m_blocks.begin(), other.m_blocks.end(), first,
                                        [](int i, const Block& block) { return i < block.first; });
    if (after == other.m_blocks.begin()) {
        AddVertices(curve, from, end - from);
        return;
    }
    for (size_t b = static_cast<size_t>(after - other.m_blocks.begin()) - 1;
         b < other.m_blocks.size() && other.m_blocks[b].first < last; ++b) {
        const int begin = std::max(other.m_blocks[b].first, first);
        const int stop = std::min(other.End(b), last);
        if (begin == other.m_blocks[b].first && stop == other.End(b)) {
            AddBlock(stop - begin, other.m_blocks[b].reach);
        } else {
            AddVertices(curve, begin + shift, stop - begin);
        }
    }
}

}  // namespace kestrelle::detail::fill
