#include "pair_search.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace kestrelle::regions {
namespace {

// A segment's box, grown by the tolerance on every side.
struct Box {
    double xLow;
    double xHigh;
    double yLow;
    double yHigh;
};

Box BoxOf(const Segment& s, double tolerance) {
    return {s.left.x - tolerance, s.right.x + tolerance, std::min(s.left.y, s.right.y) - tolerance,
            std::max(s.left.y, s.right.y) + tolerance};
}

// The segments' boxes in the sweep order of the pair search, which is theirs, each
// made when it is asked for: cheaper than storing them, as a box is a few
// operations on its segment.
class SegmentBoxes {
  public:
    SegmentBoxes(const std::vector<Segment>& segments, double tolerance)
        : m_segments(segments), m_tolerance(tolerance) {}

    size_t size() const { return m_segments.size(); }
    Box operator[](size_t position) const { return BoxOf(m_segments[position], m_tolerance); }
    size_t SegmentAt(size_t position) const { return position; }

  private:
    const std::vector<Segment>& m_segments;
    double m_tolerance;
};

// A frame turned by an angle: u along the direction (cosine, sine), v across it.
struct Turn {
    double cosine;
    double sine;

    double U(const CGeoPoint& p) const { return cosine * p.x + sine * p.y; }
    double V(const CGeoPoint& p) const { return cosine * p.y - sine * p.x; }
};

// How far the boxes of the turned frame are grown, in tolerances: beyond every
// point that NearInside can find near a segment (a few tolerances at most, its
// rounding included) and the rounding of the turn (a tolerance at most).
constexpr double kTurnedMargin = 16.0;

// The segments' boxes in a turned frame, grown by the margin, in sweep order: by
// their sides of least u. Long nearly parallel segments along the turn, whose
// upright boxes overlap by the hundreds, have thin boxes apart in this frame.
class TurnedBoxes {
  public:
    TurnedBoxes(const std::vector<Segment>& segments, double tolerance, const Turn& turn) {
        const double margin = kTurnedMargin * tolerance;
        std::vector<std::pair<Box, size_t>> boxes(segments.size());
        for (size_t i = 0; i < segments.size(); ++i) {
            const Segment& s = segments[i];
            const double u0 = turn.U(s.left), u1 = turn.U(s.right);
            const double v0 = turn.V(s.left), v1 = turn.V(s.right);
            boxes[i] = {{std::min(u0, u1) - margin, std::max(u0, u1) + margin,
                         std::min(v0, v1) - margin, std::max(v0, v1) + margin},
                        i};
        }
        std::sort(boxes.begin(), boxes.end(), [](const auto& a, const auto& b) {
            return a.first.xLow < b.first.xLow ||
                   (a.first.xLow == b.first.xLow && a.second < b.second);
        });
        m_boxes.reserve(boxes.size());
        m_segment.reserve(boxes.size());
        for (const auto& [box, segment] : boxes) {
            m_boxes.push_back(box);
            m_segment.push_back(segment);
        }
    }

    size_t size() const { return m_boxes.size(); }
    Box operator[](size_t position) const { return m_boxes[position]; }
    size_t SegmentAt(size_t position) const { return m_segment[position]; }

  private:
    std::vector<Box> m_boxes;
    std::vector<size_t> m_segment;
};

// Bands per box active at a time on average: a few, since boxes crowd at some
// heights more than at others.
constexpr size_t kBandsPerActiveBox = 4;
// Boxes per band at least: narrower bands would hold boxes many times over.
constexpr size_t kBoxesPerBand = 8;
// Every how many boxes in sweep order one is sampled for the layout.
constexpr size_t kSampleStep = 16;

// How many boxes start within the x range of a box, on average over a sample of
// the boxes, which are sorted by their left sides: about how many are active at a
// time in an x sweep. Each count is found by galloping from the box itself.
template <class Boxes>
size_t MeanOverlapsInX(const Boxes& boxes) {
    size_t total = 0, sampled = 0;
    const size_t count = boxes.size();
    for (size_t i = 0; i < count; i += kSampleStep, ++sampled) {
        const double xHigh = boxes[i].xHigh;
        const auto startsInside = [&](size_t k) { return boxes[k].xLow <= xHigh; };
        size_t inside = i, step = 1;
        while (inside + step < count && startsInside(inside + step)) {
            inside += step;
            step *= 2;
        }
        size_t outside = std::min(inside + step, count);
        while (outside - inside > 1) {
            const size_t middle = inside + (outside - inside) / 2;
            (startsInside(middle) ? inside : outside) = middle;
        }
        total += inside - i;
    }
    return sampled == 0 ? 0 : total / sampled;
}

// Horizontal bands over the boxes, a few per box active at a time, each holding
// about equally many of the boxes' low sides (quantiles of a sample taken at even
// steps of the sweep order), so that crowded heights get narrow bands. A band is
// found through a table of even cells, each knowing the edges inside it.
class BandLayout {
  public:
    template <class Boxes>
    explicit BandLayout(const Boxes& boxes) {
        size_t bands =
            std::min(kBandsPerActiveBox * MeanOverlapsInX(boxes), boxes.size() / kBoxesPerBand);
        if (bands <= 1) return;
        std::vector<Box> sample;
        sample.reserve(boxes.size() / kSampleStep + 1);
        for (size_t k = 0; k < boxes.size(); k += kSampleStep) sample.push_back(boxes[k]);
        std::vector<double> lows;
        lows.reserve(sample.size());
        for (const Box& box : sample) lows.push_back(box.yLow);
        std::sort(lows.begin(), lows.end());
        // Fewer bands while the boxes would each be filed in too many: tall boxes
        // gain nothing from narrow bands.
        for (; bands > 1; bands /= 2) {
            m_edges.clear();
            for (size_t band = 1; band < bands; ++band) {
                const double edge = lows[band * lows.size() / bands];
                if (m_edges.empty() || edge > m_edges.back()) m_edges.push_back(edge);
            }
            if (MeanSpan(sample) <= kMaxMeanSpan) break;
        }
        if (bands <= 1) {
            m_edges.clear();
            return;
        }
        const double range = m_edges.back() - m_edges.front();
        if (!(range > 0.0) || !std::isfinite(range)) return;
        m_yMin = m_edges.front();
        m_scale = static_cast<double>(kCellsPerBand * m_edges.size()) / range;
        m_cellBegin.assign(kCellsPerBand * m_edges.size() + 2, 0);
        for (double edge : m_edges) ++m_cellBegin[Cell(edge) + 1];
        for (size_t c = 1; c < m_cellBegin.size(); ++c) m_cellBegin[c] += m_cellBegin[c - 1];
    }

    size_t Count() const { return m_edges.size() + 1; }

    // The number of edges at or below y: band b holds the heights from edge b - 1
    // (included) up to edge b. Edges in lower cells lie below y, edges in higher
    // cells above it, as the cells grow with y.
    size_t Band(double y) const {
        if (m_cellBegin.empty()) {
            return static_cast<size_t>(std::upper_bound(m_edges.begin(), m_edges.end(), y) -
                                       m_edges.begin());
        }
        const size_t cell = Cell(y);
        const auto begin = m_edges.begin() + static_cast<std::ptrdiff_t>(m_cellBegin[cell]);
        const auto end = m_edges.begin() + static_cast<std::ptrdiff_t>(m_cellBegin[cell + 1]);
        return static_cast<size_t>(std::upper_bound(begin, end, y) - m_edges.begin());
    }

  private:
    static constexpr size_t kCellsPerBand = 4;
    // Bands a box is filed in, on average, at most.
    static constexpr double kMaxMeanSpan = 4.0;

    // The number of bands the boxes span, on average, by the edges alone.
    double MeanSpan(const std::vector<Box>& sample) const {
        const auto bandOf = [this](double y) {
            return std::upper_bound(m_edges.begin(), m_edges.end(), y) - m_edges.begin();
        };
        double total = 0.0;
        for (const Box& box : sample) {
            total += static_cast<double>(bandOf(box.yHigh) - bandOf(box.yLow) + 1);
        }
        return total / static_cast<double>(sample.size());
    }

    // Cell 0 holds what lies below the lowest edge, the cells above it even parts of
    // the edges' span, the last one also what lies above the highest edge.
    size_t Cell(double y) const {
        const double offset = (y - m_yMin) * m_scale;
        // Not at or above zero also catches not-a-number.
        if (!(offset >= 0.0)) return 0;
        const size_t last = m_cellBegin.size() - 2;
        return offset >= static_cast<double>(last - 1) ? last : static_cast<size_t>(offset) + 1;
    }

    std::vector<double> m_edges;
    double m_yMin = 0.0;
    double m_scale = 0.0;
    // The edges in cell c are m_edges[m_cellBegin[c] .. m_cellBegin[c + 1]).
    std::vector<size_t> m_cellBegin;
};

// The bands a box spans.
struct BandSpan {
    size_t first;
    size_t last;
};

// A box in the lists of the pair search, kept apart from the segments so that
// scanning the lists stays in cache: the sweep's active boxes keep their right
// side, the boxes still to come their left one.
struct ListedBox {
    double x;
    double yLow;
    double yHigh;
    uint32_t firstBand;
    int index;
};

// True when the boxes overlap in y and the overlap starts in this band, so that a
// pair filed together in several bands counts once.
bool MeetInBand(const ListedBox& listed, const Box& box, BandSpan span, size_t band) {
    return listed.yHigh >= box.yLow && listed.yLow <= box.yHigh &&
           std::max<size_t>(listed.firstBand, span.first) == band;
}

// The active boxes of an x sweep, filed in the bands they span, so that a new box
// meets only the boxes of its own bands.
class ActiveBands {
  public:
    explicit ActiveBands(size_t bandCount) : m_bands(bandCount) {}

    void Add(const Box& box, BandSpan span, int index) {
        const ListedBox listed{box.xHigh, box.yLow, box.yHigh, static_cast<uint32_t>(span.first),
                               index};
        for (size_t band = span.first; band <= span.last; ++band) m_bands[band].push_back(listed);
    }

    // Drops the boxes that end before the given one starts and visits each active
    // box overlapping it once. Branch-free compaction: whether a box has ended is
    // hard to predict.
    template <class Visit>
    void Scan(const Box& box, BandSpan span, Visit visit) {
        for (size_t band = span.first; band <= span.last; ++band) {
            std::vector<ListedBox>& active = m_bands[band];
            size_t kept = 0;
            for (const ListedBox& listed : active) {
                const bool alive = listed.x >= box.xLow;
                active[kept] = listed;
                kept += static_cast<size_t>(alive);
                if (alive && MeetInBand(listed, box, span, band)) visit(listed.index);
            }
            active.resize(kept);
        }
    }

  private:
    std::vector<std::vector<ListedBox>> m_bands;
};

// Some of the boxes, filed in the bands they span in sweep order, all in one
// array, so that a box can meet those that start after it within its x range.
class LaterBoxes {
  public:
    template <class Boxes, class Filed, class SpanOf>
    LaterBoxes(const Boxes& boxes, size_t bandCount, Filed filed, SpanOf spanOf)
        : m_begin(bandCount + 1, 0) {
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (!filed(i)) continue;
            const BandSpan span = spanOf(boxes[i]);
            for (size_t band = span.first; band <= span.last; ++band) ++m_begin[band + 1];
        }
        for (size_t band = 0; band < bandCount; ++band) m_begin[band + 1] += m_begin[band];
        m_listed.resize(m_begin.back());
        m_next.assign(m_begin.begin(), m_begin.end() - 1);
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (!filed(i)) continue;
            const Box box = boxes[i];
            const BandSpan span = spanOf(box);
            const ListedBox listed{box.xLow, box.yLow, box.yHigh, static_cast<uint32_t>(span.first),
                                   static_cast<int>(i)};
            for (size_t band = span.first; band <= span.last; ++band) {
                m_listed[m_next[band]++] = listed;
            }
        }
        m_next.assign(m_begin.begin(), m_begin.end() - 1);
    }

    // Visits each filed box after box i in sweep order that overlaps it, once.
    // Calls must come in sweep order.
    template <class Visit>
    void ScanAfter(int i, const Box& box, BandSpan span, Visit visit) {
        for (size_t band = span.first; band <= span.last; ++band) {
            const size_t end = m_begin[band + 1];
            size_t k = m_next[band];
            while (k < end && m_listed[k].index <= i) ++k;
            m_next[band] = k;
            for (; k < end && m_listed[k].x <= box.xHigh; ++k) {
                if (MeetInBand(m_listed[k], box, span, band)) visit(m_listed[k].index);
            }
        }
    }

  private:
    // Band b's boxes are m_listed[m_begin[b] .. m_begin[b + 1]).
    std::vector<size_t> m_begin;
    std::vector<ListedBox> m_listed;
    // Per band, the first box that the sweep has not passed yet.
    std::vector<size_t> m_next;
};

// Some boxes filed in a grid of even cells over their extent, so that a box finds
// those near it through the cells it spans.
class BoxGrid {
  public:
    // Files the boxes in a grid of about cellCount cells; Filed() is false when
    // that would take more than maxEntries entries (boxes spanning many cells).
    BoxGrid(const std::vector<Box>& boxes, size_t cellCount, size_t maxEntries) {
        if (boxes.empty()) return;
        Box extent = boxes.front();
        for (const Box& box : boxes) {
            extent.xLow = std::min(extent.xLow, box.xLow);
            extent.xHigh = std::max(extent.xHigh, box.xHigh);
            extent.yLow = std::min(extent.yLow, box.yLow);
            extent.yHigh = std::max(extent.yHigh, box.yHigh);
        }
        m_extent = extent;
        LayOut(cellCount);
        m_cellBegin.assign(m_columns * m_rows + 1, 0);
        size_t entries = 0;
        for (const Box& box : boxes) {
            const CellSpan span = SpanOf(box);
            entries += (span.columnEnd - span.column) * (span.rowEnd - span.row);
            if (entries > maxEntries) {
                m_cellBegin.clear();
                return;
            }
            ForEachCell(span, [this](size_t cell) { ++m_cellBegin[cell + 1]; });
        }
        for (size_t c = 1; c < m_cellBegin.size(); ++c) m_cellBegin[c] += m_cellBegin[c - 1];
        m_entries.resize(entries);
        std::vector<uint32_t> next(m_cellBegin.begin(), m_cellBegin.end() - 1);
        for (size_t k = 0; k < boxes.size(); ++k) {
            const CellSpan span = SpanOf(boxes[k]);
            const Entry entry{boxes[k], static_cast<uint32_t>(span.column),
                              static_cast<uint32_t>(span.row), k};
            ForEachCell(span, [&](size_t cell) { m_entries[next[cell]++] = entry; });
        }
    }

    bool Filed() const { return !m_cellBegin.empty(); }

    // Visits, once each, the positions of the filed boxes overlapping the box.
    // Counts in 'visits' the entries looked at and the cells beyond the first.
    template <class Visit>
    void Scan(const Box& box, size_t& visits, Visit visit) const {
        if (box.xHigh < m_extent.xLow || box.xLow > m_extent.xHigh || box.yHigh < m_extent.yLow ||
            box.yLow > m_extent.yHigh) {
            return;
        }
        const CellSpan span = SpanOf(box);
        visits += (span.columnEnd - span.column) * (span.rowEnd - span.row) - 1;
        for (size_t row = span.row; row < span.rowEnd; ++row) {
            for (size_t column = span.column; column < span.columnEnd; ++column) {
                const size_t cell = row * m_columns + column;
                for (size_t e = m_cellBegin[cell]; e < m_cellBegin[cell + 1]; ++e) {
                    const Entry& entry = m_entries[e];
                    ++visits;
                    // A pair sharing several cells meets in the lowest of them.
                    const bool firstShared =
                        std::max<size_t>(entry.column, span.column) == column &&
                        std::max<size_t>(entry.row, span.row) == row;
                    if (firstShared && entry.box.xHigh >= box.xLow && entry.box.xLow <= box.xHigh &&
                        entry.box.yHigh >= box.yLow && entry.box.yLow <= box.yHigh) {
                        visit(entry.position);
                    }
                }
            }
        }
    }

  private:
    struct Entry {
        Box box;
        // The box's lowest cell.
        uint32_t column;
        uint32_t row;
        size_t position;
    };
    struct CellSpan {
        size_t column;
        size_t columnEnd;
        size_t row;
        size_t rowEnd;
    };

    // Square cells where the extent allows, about cellCount of them; a flat extent
    // gets one row or column.
    void LayOut(size_t cellCount) {
        const double width = m_extent.xHigh - m_extent.xLow;
        const double height = m_extent.yHigh - m_extent.yLow;
        const auto cells = static_cast<double>(cellCount);
        double side = std::sqrt(width * height / cells);
        if (!(side > 0.0) || !std::isfinite(side)) side = std::max(width, height) / cells;
        const auto count = [&](double length) {
            const double n = std::floor(length / side) + 1.0;
            return n >= 1.0 && n <= cells ? static_cast<size_t>(n) : (n > cells ? cellCount : 1);
        };
        m_columns = count(width);
        m_rows = count(height);
        m_columnScale = width > 0.0 ? static_cast<double>(m_columns) / width : 0.0;
        m_rowScale = height > 0.0 ? static_cast<double>(m_rows) / height : 0.0;
        if (!std::isfinite(m_columnScale)) m_columns = 1, m_columnScale = 0.0;
        if (!std::isfinite(m_rowScale)) m_rows = 1, m_rowScale = 0.0;
    }

    // Cells grow with the coordinate, as the subtraction and product round
    // monotonically, so overlapping boxes share a cell.
    static size_t CellOf(double at, double low, double scale, size_t cells) {
        const double offset = (at - low) * scale;
        // Not at or above zero also catches not-a-number.
        if (!(offset >= 0.0)) return 0;
        return offset >= static_cast<double>(cells - 1) ? cells - 1 : static_cast<size_t>(offset);
    }
    CellSpan SpanOf(const Box& box) const {
        return {CellOf(box.xLow, m_extent.xLow, m_columnScale, m_columns),
                CellOf(box.xHigh, m_extent.xLow, m_columnScale, m_columns) + 1,
                CellOf(box.yLow, m_extent.yLow, m_rowScale, m_rows),
                CellOf(box.yHigh, m_extent.yLow, m_rowScale, m_rows) + 1};
    }
    template <class Each>
    void ForEachCell(const CellSpan& span, Each each) const {
        for (size_t row = span.row; row < span.rowEnd; ++row) {
            for (size_t column = span.column; column < span.columnEnd; ++column) {
                each(row * m_columns + column);
            }
        }
    }

    Box m_extent{};
    size_t m_columns = 1;
    size_t m_rows = 1;
    double m_columnScale = 0.0;
    double m_rowScale = 0.0;
    // Cell c's entries are m_entries[m_cellBegin[c] .. m_cellBegin[c + 1]).
    std::vector<uint32_t> m_cellBegin;
    std::vector<Entry> m_entries;
};

// Two segments whose boxes overlap, the first one before the second in sweep order.
struct Pair {
    size_t first;
    size_t second;
};

// A sweep beats the grid of changed boxes once more than one in this many
// segments changed.
constexpr size_t kSweepShare = 8;
// Cells of the grid of changed boxes per segment.
constexpr size_t kSegmentsPerCell = 2;

// The pairs of segments whose boxes overlap and of which at least one changed, in
// 'pairs': every box looks up the changed ones near it in a grid of the changed
// boxes. False, with the pairs incomplete, where a sweep does better: when more
// than one in kSweepShare segments changed, or once the grid takes more steps than
// there are segments (changed boxes long). After the first round few segments
// have changed, and the grid stays small.
bool NearChangedPairs(const std::vector<Segment>& segments, const std::vector<char>& changed,
                      double tolerance, std::vector<Pair>& pairs) {
    const size_t count = segments.size();
    const auto changedCount = static_cast<size_t>(
        std::count_if(changed.begin(), changed.end(), [](char c) { return c != 0; }));
    if (changedCount * kSweepShare > count) return false;
    std::vector<size_t> changedSegments;
    std::vector<Box> changedBoxes;
    for (size_t i = 0; i < count; ++i) {
        if (!changed[i]) continue;
        changedSegments.push_back(i);
        changedBoxes.push_back(BoxOf(segments[i], tolerance));
    }
    if (changedSegments.empty()) return true;
    const BoxGrid grid(changedBoxes, count / kSegmentsPerCell + 1, count);
    if (!grid.Filed()) return false;
    size_t visits = 0;
    for (size_t i = 0; i < count && visits <= count; ++i) {
        grid.Scan(BoxOf(segments[i], tolerance), visits, [&](size_t position) {
            const size_t c = changedSegments[position];
            // A pair of changed segments is taken from the first of them.
            if (c == i || (changed[i] && c < i)) return;
            pairs.push_back({std::min(c, i), std::max(c, i)});
        });
    }
    return visits <= count;
}

// Meets every pair of segments whose boxes overlap and of which at least one
// changed, once, by an x sweep over the boxes in their sweep order that keeps only
// the changed boxes active: each box meets the active ones, and an unchanged box
// also the changed ones starting within its x range. Stops once stop() is true.
template <class Boxes, class Meet, class Stop>
void SweepPairs(const Boxes& boxes, const std::vector<char>& changed, bool allChanged, Meet meet,
                Stop stop) {
    const BandLayout layout(boxes);
    const auto spanOf = [&layout](const Box& box) {
        return BandSpan{layout.Band(box.yLow), layout.Band(box.yHigh)};
    };
    const auto changedAt = [&](size_t position) { return changed[boxes.SegmentAt(position)] != 0; };
    ActiveBands activeChanged(layout.Count());
    LaterBoxes laterChanged(
        boxes, layout.Count(), [&](size_t k) { return !allChanged && changedAt(k); }, spanOf);
    for (size_t k = 0; k < boxes.size(); ++k) {
        const int position = static_cast<int>(k);
        const size_t segment = boxes.SegmentAt(k);
        const Box box = boxes[k];
        const BandSpan span = spanOf(box);
        activeChanged.Scan(box, span, [&](int other) {
            meet(boxes.SegmentAt(static_cast<size_t>(other)), segment);
        });
        if (changedAt(k)) {
            activeChanged.Add(box, span, position);
        } else {
            laterChanged.ScanAfter(position, box, span, [&](int other) {
                meet(segment, boxes.SegmentAt(static_cast<size_t>(other)));
            });
        }
        if (stop()) break;
    }
}

constexpr double kPi = 3.14159265358979323846;
// Boxes overlapping others, on average, from which a turned frame is considered.
constexpr double kCrowdedBoxes = 8.0;
// How many times fewer overlaps the turned frame must promise to be taken.
constexpr double kTurnGain = 4.0;

// The frame of the pair search: upright, unless the upright boxes crowd (overlap
// many others each, as long diagonals do) and a frame turned to the segments' main
// direction, the sweep running across it, promises far fewer overlaps. Both are
// judged on a sample of the segments: a box overlaps about as many others as it
// has shares of the extent's area, n at most. The main direction is the mean of
// the directions (taken modulo a half turn) weighted by the areas of their boxes.
// Visits about one in kSampleStep of count positions, spread by the golden ratio
// rather than at even steps, which regular inputs (a comb's teeth, say) would
// alias with.
template <class Visit>
void ForEachSampled(size_t count, Visit visit) {
    constexpr double kGoldenFraction = 0.61803398874989485;
    double at = 0.0;
    for (size_t k = 0; k < count / kSampleStep + 1; ++k) {
        at += kGoldenFraction;
        at -= std::floor(at);
        visit(std::min(count - 1, static_cast<size_t>(at * static_cast<double>(count))));
    }
}

std::optional<Turn> CrowdingTurn(const std::vector<Segment>& segments) {
    if (segments.empty()) return std::nullopt;
    const auto count = static_cast<double>(segments.size());
    const auto overlaps = [count](double width, double height, double extentArea) {
        return std::min(count, width * height * count / extentArea);
    };
    const auto sampleOverlaps = [&](const Turn& turn) {
        double uLow = std::numeric_limits<double>::infinity(), uHigh = -uLow;
        double vLow = uLow, vHigh = -uLow;
        ForEachSampled(segments.size(), [&](size_t i) {
            for (const CGeoPoint& p : {segments[i].left, segments[i].right}) {
                uLow = std::min(uLow, turn.U(p)), uHigh = std::max(uHigh, turn.U(p));
                vLow = std::min(vLow, turn.V(p)), vHigh = std::max(vHigh, turn.V(p));
            }
        });
        const double area = (uHigh - uLow) * (vHigh - vLow);
        double total = 0.0, sampled = 0.0;
        ForEachSampled(segments.size(), [&](size_t i) {
            const Segment& s = segments[i];
            total += overlaps(std::fabs(turn.U(s.right) - turn.U(s.left)),
                              std::fabs(turn.V(s.right) - turn.V(s.left)), area);
            sampled += 1.0;
        });
        return area > 0.0 && std::isfinite(area) ? total / sampled : 0.0;
    };
    const double upright = sampleOverlaps(Turn{1.0, 0.0});
    if (!(upright >= kCrowdedBoxes)) return std::nullopt;
    double sumCosine = 0.0, sumSine = 0.0;
    ForEachSampled(segments.size(), [&](size_t i) {
        const double dx = segments[i].right.x - segments[i].left.x;
        const double dy = segments[i].right.y - segments[i].left.y;
        const double weight = std::fabs(dx * dy) / (dx * dx + dy * dy);
        // Not at or above zero: a length too small to square.
        if (!(weight >= 0.0)) return;
        sumCosine += weight * (dx * dx - dy * dy);
        sumSine += weight * 2.0 * dx * dy;
    });
    // The sweep runs across the main direction, so that long segments along it
    // are active briefly.
    const double angle = 0.5 * std::atan2(sumSine, sumCosine) + 0.5 * kPi;
    if (!std::isfinite(angle)) return std::nullopt;
    const Turn turn{std::cos(angle), std::sin(angle)};
    if (sampleOverlaps(turn) * kTurnGain < upright) return turn;
    return std::nullopt;
}

}  // namespace

void VisitNearPairs(const std::vector<Segment>& segments, const std::vector<char>& changed,
                    double tolerance, PairVisitor& visitor) {
    const bool allChanged = std::all_of(changed.begin(), changed.end(), [](char c) { return c; });
    std::vector<Pair> pairs;
    if (!allChanged && NearChangedPairs(segments, changed, tolerance, pairs)) {
        for (const Pair& pair : pairs) {
            visitor.Meet(pair.first, pair.second);
            if (visitor.Done()) break;
        }
        return;
    }
    const auto done = [&visitor] { return visitor.Done(); };
    const std::optional<Turn> turn = CrowdingTurn(segments);
    if (!turn) {
        SweepPairs(
            SegmentBoxes(segments, tolerance), changed, allChanged,
            [&visitor](size_t a, size_t b) { visitor.Meet(std::min(a, b), std::max(a, b)); }, done);
        return;
    }
    // The turned boxes only narrow the pairs down: the upright boxes decide, as
    // without the turn.
    SweepPairs(
        TurnedBoxes(segments, tolerance, *turn), changed, allChanged,
        [&](size_t a, size_t b) {
            const Box boxA = BoxOf(segments[a], tolerance);
            const Box boxB = BoxOf(segments[b], tolerance);
            if (boxA.xHigh >= boxB.xLow && boxA.xLow <= boxB.xHigh && boxA.yHigh >= boxB.yLow &&
                boxA.yLow <= boxB.yHigh) {
                visitor.Meet(std::min(a, b), std::max(a, b));
            }
        },
        done);
}

}  // namespace kestrelle::regions
