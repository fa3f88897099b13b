/*
 * Cuts a curve into blocks of kBlock consecutive segments and keeps each block's height span,
 * rightmost x and smallest limit, folded pairwise into a binary tree held in m_runs. The
 * constructor builds everything in a fixed order: leaves, inner nodes, then the height bands,
 * which read both the root and the leaves. The vertices sorted by height are added only when there
 * are no bands or some band is crowded. A curve without segments, or with a coordinate that is not
 * finite, gets none of these.
 */
#include "segment_runs.h"

#include <algorithm>
#include <cmath>

namespace kestrelle::detail {

SegmentRuns::SegmentRuns(const CGeoCurve& curve, CrossingLimits limits) : m_curve(curve) {
    m_segments = std::max(0, curve.GetSegmentCount());
    if (m_segments == 0) return;
    const CGeoPoint* points = curve.GetData();
    for (int i = 0; i <= m_segments; ++i) {
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) return;
    }
    m_usable = true;
    const int blocks = (m_segments + kBlock - 1) / kBlock;
    // The leaf level is rounded up to a power of two, so that node n has children 2n and 2n+1 and
    // the root is node 1. With 10 blocks m_blocks is 16: leaves 16 to 25 are filled and 26 to 31
    // keep the default Run.
    m_blocks = 1;
    while (m_blocks < blocks) m_blocks *= 2;
    m_runs.assign(2 * static_cast<size_t>(m_blocks), Run{});
    constexpr double margin = 4.0 * GEO_EPS;
    double blockLimits[kBlock];
    for (int first = 0; first < m_segments; first += kBlock) {
        const int count = std::min(kBlock, m_segments - first);
        // The last block may be short, so only the first count entries of blockLimits belong to
        // this block.
        limits(points + first, count, blockLimits);
        Run& run = m_runs[static_cast<size_t>(m_blocks + first / kBlock)];
        for (int k = 0; k < count; ++k) {
            const CGeoPoint& start = points[first + k];
            const CGeoPoint& end = points[first + k + 1];
            run.low = std::min(run.low, std::min(start.y, end.y) - margin);
            run.high = std::max(run.high, std::max(start.y, end.y) + margin);
            run.right = std::max(run.right, std::max(start.x, end.x));
            run.limit = std::min(run.limit, blockLimits[k]);
        }
    }
    // Downwards, so that both children are final before their parent reads them. With a single
    // block the loop does not run, as leaf 1 is already the root.
    for (int node = m_blocks - 1; node >= 1; --node) {
        const Run& a = m_runs[2 * static_cast<size_t>(node)];
        const Run& b = m_runs[2 * static_cast<size_t>(node) + 1];
        m_runs[static_cast<size_t>(node)] =
            Run{std::min(a.low, b.low), std::max(a.high, b.high), std::max(a.right, b.right),
                std::min(a.limit, b.limit)};
    }
    BuildBands();
    // Only the descent from the root needs the vertices by height, for the near ones.
    if (m_crowded.empty() || std::find(m_crowded.begin(), m_crowded.end(), 1) != m_crowded.end())
        SortVerticesByHeight();
}

// Twice as many bands as blocks over the height of the curve. A band that more than
// kBandBlocks blocks reach is crowded and lists none; the blocks are listed only in
// the bands they reach that are not crowded, found by skipping the crowded ones.
void SegmentRuns::BuildBands() {
    const int blocks = (m_segments + kBlock - 1) / kBlock;
    const double bottom = m_runs[1].low;
    const double range = m_runs[1].high - bottom;
    const size_t bands = 2 * static_cast<size_t>(blocks);
    const double scale = static_cast<double>(bands) / range;
    // Heights so large that the margin is lost in rounding can give a range of zero, for example a
    // level curve at y = 1e20. Returning here leaves m_crowded empty, which makes the constructor
    // sort the vertices.
    if (!std::isfinite(range) || !(range > 0.0) || !std::isfinite(scale)) return;
    m_bottom = bottom;
    m_bandScale = scale;
    m_bandStart.assign(bands + 1, 0);
    m_crowded.assign(bands, 0);
    // Blocks per band, from the changes at the first and past the last band of each.
    std::vector<long long> change(bands + 1, 0);
    const auto bandsOf = [this](int block) {
        const Run& run = m_runs[static_cast<size_t>(m_blocks + block)];
        return std::pair(Band(run.low), Band(run.high));
    };
    for (int b = 0; b < blocks; ++b) {
        const auto [low, high] = bandsOf(b);
        ++change[low];
        // The extra last entry of change takes this decrement when a block reaches the topmost
        // band.
        --change[high + 1];
    }
    long long reaching = 0;
    std::vector<size_t> nextUncrowded(bands + 1, bands);
    for (size_t b = 0; b < bands; ++b) {
        reaching += change[b];
        m_crowded[b] = reaching > kBandBlocks ? 1 : 0;
        m_bandStart[b + 1] = m_bandStart[b] + (m_crowded[b] ? 0 : static_cast<size_t>(reaching));
    }
    // Filled from the top down; the entry past the last band holds bands, which exceeds any high
    // and so ends the listing loop below.
    for (size_t b = bands; b-- > 0;) nextUncrowded[b] = m_crowded[b] ? nextUncrowded[b + 1] : b;
    m_bandBlocks.resize(m_bandStart.back());
    // The next free slot of each band. Blocks are visited in ascending order, so each band lists
    // them ascending.
    std::vector<size_t> fill(m_bandStart.begin(), m_bandStart.end() - 1);
    for (int block = 0; block < blocks; ++block) {
        const auto [low, high] = bandsOf(block);
        for (size_t b = nextUncrowded[low]; b <= high; b = nextUncrowded[b + 1])
            m_bandBlocks[fill[b]++] = block;
    }
}

// A merge sort of the runs as they come: a curve's heights rise and fall in long
// monotone runs, so few passes are needed.
void SegmentRuns::SortVerticesByHeight() {
    struct Entry {
        double y;
        int vertex;
    };
    const auto lower = [](const Entry& a, const Entry& b) { return a.y < b.y; };
    const size_t count = static_cast<size_t>(m_segments) + 1;
    std::vector<Entry> entries(count);
    for (size_t i = 0; i < count; ++i)
        entries[i] = Entry{m_curve.ElementAt(static_cast<int>(i)).y, static_cast<int>(i)};
    std::vector<size_t> bounds{0};
    for (size_t first = 0; first < count;) {
        size_t last = first + 1;
        // Only a strictly falling run is reversed, so vertices of equal height stay in curve
        // order: 5, 3, 3, 1 splits into 5, 3 and 3, 1. std::merge keeps that order too, taking
        // from the earlier run on ties.
        if (last < count && lower(entries[last], entries[first])) {
            while (last < count && lower(entries[last], entries[last - 1])) ++last;
            std::reverse(entries.begin() + static_cast<std::ptrdiff_t>(first),
                         entries.begin() + static_cast<std::ptrdiff_t>(last));
        } else {
            while (last < count && !lower(entries[last], entries[last - 1])) ++last;
        }
        bounds.push_back(last);
        first = last;
    }
    std::vector<Entry> merged(count);
    while (bounds.size() > 2) {
        std::vector<size_t> mergedBounds{0};
        for (size_t r = 0; r + 1 < bounds.size(); r += 2) {
            const auto at = [&entries](size_t p) {
                return entries.begin() + static_cast<std::ptrdiff_t>(p);
            };
            // An odd run at the end is merged with an empty range, which just copies it: bounds 0,
            // 3, 5, 9 become 0, 5, 9, then 0, 9.
            const size_t end = r + 2 < bounds.size() ? bounds[r + 2] : bounds[r + 1];
            std::merge(at(bounds[r]), at(bounds[r + 1]), at(bounds[r + 1]), at(end),
                       merged.begin() + static_cast<std::ptrdiff_t>(bounds[r]), lower);
            mergedBounds.push_back(end);
        }
        entries.swap(merged);
        bounds.swap(mergedBounds);
    }
    m_verticesByHeight.resize(count);
    for (size_t i = 0; i < count; ++i) m_verticesByHeight[i] = entries[i].vertex;
}

}  // namespace kestrelle::detail
