/*
 * Builds the index that answers which segments of a curve can reach a given height. The
 * constructor turns each segment into a height range grown by a margin, and the band builder picks
 * a band height and lists the ordinary ranges in the bands they touch. What exceeds the tall limit
 * set there goes to a tree over ranges sorted by low bound, so the bands must be built before the
 * tall segments are picked out. One segment lands in the bands or in the tree, not in both.
 */
#include "segments_by_height.h"

#include <algorithm>
#include <cmath>

namespace kestrelle::detail {

// A merge sort of the runs as they come: a curve's heights rise and fall in long
// monotone runs, so few passes are needed (a quicksort would rather slow down).
void SegmentsByHeight::SortByLow(std::vector<Entry>& entries) {
    const auto lower = [](const Entry& a, const Entry& b) { return a.low < b.low; };
    const size_t count = entries.size();
    std::vector<size_t> bounds{0};
    for (size_t first = 0; first < count;) {
        size_t last = first + 1;
        // Only a strictly falling run is reversed, so entries with equal low bounds keep their
        // order.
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
            // With an odd number of runs the last one is merged with an empty range, which copies
            // it. Bounds 0, 3, 5, 9 become 0, 5, 9.
            const size_t end = r + 2 < bounds.size() ? bounds[r + 2] : bounds[r + 1];
            std::merge(at(bounds[r]), at(bounds[r + 1]), at(bounds[r + 1]), at(end),
                       merged.begin() + static_cast<std::ptrdiff_t>(bounds[r]), lower);
            mergedBounds.push_back(end);
        }
        entries.swap(merged);
        bounds.swap(mergedBounds);
    }
}

SegmentsByHeight::SegmentsByHeight(const CGeoCurve& curve) {
    const int segments = curve.GetSegmentCount();
    if (segments <= 0) return;
    const CGeoPoint* points = curve.GetData();
    constexpr double margin = 4.0 * GEO_EPS;
    std::vector<Entry> entries;
    entries.reserve(static_cast<size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        const double a = points[i].y;
        const double b = points[i + 1].y;
        // Returning here leaves m_usable false, so Covers turns down every height.
        if (!std::isfinite(a) || !std::isfinite(b)) return;
        entries.push_back(Entry{std::min(a, b) - margin, std::max(a, b) + margin, i});
    }
    m_usable = true;
    BuildBands(entries);
    std::vector<Entry> tall;
    for (const Entry& entry : entries) {
        // Without bands m_tallSpan is still -HUGE_VAL, the comparison fails for every entry, and
        // all go to the tree.
        if (!(entry.high - entry.low <= m_tallSpan)) tall.push_back(entry);
    }
    BuildTallTree(std::move(tall));
}

// Bands about as high as the median segment (of an even sample of up to 1024);
// segments more than 4 bands high are tall. Every ordinary segment is listed in at
// most 6 bands, and there are at most twice as many bands as segments.
void SegmentsByHeight::BuildBands(const std::vector<Entry>& entries) {
    double bottom = HUGE_VAL;
    double top = -HUGE_VAL;
    for (const Entry& entry : entries) {
        bottom = std::min(bottom, entry.low);
        top = std::max(top, entry.high);
    }
    // 5000 entries give a step of 5 and 1000 samples.
    const size_t step = entries.size() / 1024 + 1;
    std::vector<double> spans;
    for (size_t i = 0; i < entries.size(); i += step)
        spans.push_back(entries[i].high - entries[i].low);
    const auto middle = spans.begin() + static_cast<std::ptrdiff_t>(spans.size() / 2);
    std::nth_element(spans.begin(), middle, spans.end());
    const double range = top - bottom;
    // The second term keeps tiny segments on a tall curve from asking for a huge number of bands.
    // Range 100, 10 segments and median 8 give max(8, 5) = 8, hence 14 bands and a tall limit of
    // 32.
    const double bandHeight =
        std::max(*middle, range / (2.0 * static_cast<double>(entries.size())));
    // Leaves m_bandStart empty, which queries take as having no bands.
    if (!std::isfinite(range) || !std::isfinite(1.0 / bandHeight) || !(bandHeight > 0.0)) return;
    m_bottom = bottom;
    m_bandScale = 1.0 / bandHeight;
    m_tallSpan = 4.0 * bandHeight;
    const size_t bands = static_cast<size_t>(std::ceil(range / bandHeight)) + 1;
    m_bandStart.assign(bands + 1, 0);
    for (const Entry& entry : entries) {
        if (!(entry.high - entry.low <= m_tallSpan)) continue;
        // Counts go one place up, so that the running sum turns them into starts: counts 2, 0, 3
        // become 0, 2, 2, 5. BandOf reads the size of m_bandStart, which must be set by now.
        for (size_t b = BandOf(entry.low); b <= BandOf(entry.high); ++b) ++m_bandStart[b + 1];
    }
    for (size_t b = 0; b < bands; ++b) m_bandStart[b + 1] += m_bandStart[b];
    m_inBands.resize(m_bandStart.back());
    // Write positions advance in a copy, as m_bandStart must keep the starts. This pass must pick
    // the same entries and bands as the counting pass.
    std::vector<size_t> fill(m_bandStart.begin(), m_bandStart.end() - 1);
    for (const Entry& entry : entries) {
        if (!(entry.high - entry.low <= m_tallSpan)) continue;
        for (size_t b = BandOf(entry.low); b <= BandOf(entry.high); ++b) {
            m_inBands[fill[b]++] = entry.segment;
        }
    }
}

size_t SegmentsByHeight::BandOf(double y) const {
    const double position = (y - m_bottom) * m_bandScale;
    const size_t last = m_bandStart.size() - 2;
    // Clamping comes before the conversion, since converting a negative or too large double to
    // size_t is undefined.
    if (!(position > 0.0)) return 0;
    if (position >= static_cast<double>(last)) return last;
    return static_cast<size_t>(position);
}

void SegmentsByHeight::BuildTallTree(std::vector<Entry> tall) {
    if (tall.empty()) return;
    SortByLow(tall);
    const int count = static_cast<int>(tall.size());
    const int blocks = (count + kBlock - 1) / kBlock;
    m_blocks = 1;
    while (m_blocks < blocks) m_blocks *= 2;
    // Leaves beyond the last filled block keep these infinities and so match no finite height. 40
    // tall segments fill 3 blocks, m_blocks is 4, and leaf 7 stays empty.
    m_high.assign(2 * static_cast<size_t>(m_blocks), -HUGE_VAL);
    m_blockLow.assign(static_cast<size_t>(m_blocks), HUGE_VAL);
    // Running backwards, the last write to each block's low is that of its first entry, the
    // smallest.
    for (int p = count - 1; p >= 0; --p) {
        m_blockLow[static_cast<size_t>(p / kBlock)] = tall[static_cast<size_t>(p)].low;
        double& high = m_high[static_cast<size_t>(m_blocks + p / kBlock)];
        high = std::max(high, tall[static_cast<size_t>(p)].high);
    }
    // Children have larger numbers than their parent, so descending order finds both already
    // final.
    for (int node = m_blocks - 1; node >= 1; --node) {
        m_high[static_cast<size_t>(node)] = std::max(m_high[2 * static_cast<size_t>(node)],
                                                     m_high[2 * static_cast<size_t>(node) + 1]);
    }
    m_tall = std::move(tall);
}

}  // namespace kestrelle::detail
