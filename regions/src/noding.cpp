#include "noding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>

#include "orientation.h"

namespace kestrelle::regions {
namespace {

// Rounds of splitting after which an attempt gives up; real inputs settle in two or
// three.
constexpr int kMaxRounds = 10;
constexpr int kMaxGridRounds = 100;
// Snap grids tried when rounding to doubles does not settle: pitches relative to the
// largest coordinate, each attempt coarser.
constexpr int kFirstGridBits = 42;
constexpr int kGridBitSteps[] = {0, 4, 8, 12};

// The noded segments are first given room for one piece more per so many of them.
constexpr size_t kRoomForPieces = 16;
// Keys per bucket, on average, of the sort of points.
constexpr size_t kKeysPerBucket = 4;

struct Split {
    int segment;
    CGeoPoint point;
};

// Where computed points go: to the nearest double, or to the nearest point of a
// grid with the given pitch (a power of two, so grid points are exact doubles).
// End points closer to a segment than the tolerance are routed through it: a few
// ulps without a grid, half the pitch on a grid, so points falling into one cell
// become one vertex and the splitting cannot go on forever.
struct Snapping {
    double pitch = 0.0;
    double tolerance = 0.0;

    CGeoPoint Round(const CGeoPoint& p) const { return CGeoPoint(Round(p.x), Round(p.y)); }

  private:
    // A coordinate too small for the predicates becomes zero: a move below
    // kSmallestCoordinate, and one that keeps a crossing inside its segments' boxes,
    // whose ends are zero or at least that large.
    double Round(double coordinate) const {
        const double rounded =
            pitch == 0.0 ? coordinate : std::nearbyint(coordinate / pitch) * pitch;
        return std::fabs(rounded) < kSmallestCoordinate ? 0.0 : rounded;
    }
};

double LargestCoordinate(const std::vector<Segment>& segments) {
    double largest = 0.0;
    for (const Segment& s : segments) {
        largest = std::max({largest, std::fabs(s.left.x), std::fabs(s.left.y), std::fabs(s.right.x),
                            std::fabs(s.right.y)});
    }
    return largest;
}

// The crossing point of two segments that cross properly, rounded to doubles and
// kept inside both bounding boxes. The pair is put in a fixed order first, so the
// same two segments always give the same point.
CGeoPoint CrossingPoint(const Segment& first, const Segment& second) {
    const bool swap = PointLess(second.left, first.left) ||
                      (PointEqual(second.left, first.left) && PointLess(second.right, first.right));
    const Segment& s = swap ? second : first;
    const Segment& t = swap ? first : second;
    using Wide = long double;
    const Wide sx = static_cast<Wide>(s.right.x) - static_cast<Wide>(s.left.x);
    const Wide sy = static_cast<Wide>(s.right.y) - static_cast<Wide>(s.left.y);
    const Wide tx = static_cast<Wide>(t.right.x) - static_cast<Wide>(t.left.x);
    const Wide ty = static_cast<Wide>(t.right.y) - static_cast<Wide>(t.left.y);
    const Wide qx = static_cast<Wide>(t.left.x) - static_cast<Wide>(s.left.x);
    const Wide qy = static_cast<Wide>(t.left.y) - static_cast<Wide>(s.left.y);
    const Wide along = (qx * ty - qy * tx) / (sx * ty - sy * tx);
    const auto x = static_cast<double>(static_cast<Wide>(s.left.x) + along * sx);
    const auto y = static_cast<double>(static_cast<Wide>(s.left.y) + along * sy);
    const double xLow = std::max(std::min(s.left.x, s.right.x), std::min(t.left.x, t.right.x));
    const double xHigh = std::min(std::max(s.left.x, s.right.x), std::max(t.left.x, t.right.x));
    const double yLow = std::max(std::min(s.left.y, s.right.y), std::min(t.left.y, t.right.y));
    const double yHigh = std::min(std::max(s.left.y, s.right.y), std::max(t.left.y, t.right.y));
    return CGeoPoint(std::clamp(x, xLow, xHigh), std::clamp(y, yLow, yHigh));
}

// The side of the line of s on which p lies; an end point of s (as at the shared
// vertex of neighbouring edges, the most common pair) lies on it.
int SideOf(const Segment& s, const CGeoPoint& p) {
    if (PointEqual(p, s.left) || PointEqual(p, s.right)) return 0;
    return OrientFiltered(s.left, s.right, p);
}

// True when p, known to lie on the line of s, lies strictly between its end points.
bool StrictlyInside(const Segment& s, const CGeoPoint& p) {
    return PointLess(s.left, p) && PointLess(p, s.right);
}

// True when p, off the line of s, is within tolerance of the inside of s.
bool NearInside(const Segment& s, const CGeoPoint& p, double tolerance) {
    const double dx = s.right.x - s.left.x;
    const double dy = s.right.y - s.left.y;
    const double px = p.x - s.left.x;
    const double py = p.y - s.left.y;
    const double lengthSquared = dx * dx + dy * dy;
    const double along = px * dx + py * dy;
    if (along <= 0.0 || along >= lengthSquared) return false;
    return std::fabs(dx * py - dy * px) < tolerance * std::sqrt(lengthSquared);
}

// True when s and t share an end point and the angle between them there is
// clearly obtuse: then no end point lies on or near the inside of the other
// segment, so the pair asks for no split, the most common case of neighbouring
// edges. The margin, a 2^-38 part of the squared sizes, far exceeds the rounding
// of this test and of the tests of NearInside and StrictlyInside.
bool TurnClearlyBack(const Segment& s, const Segment& t) {
    const bool sharedLeft = PointEqual(s.left, t.left) || PointEqual(s.left, t.right);
    if (!sharedLeft && !PointEqual(s.right, t.left) && !PointEqual(s.right, t.right)) return false;
    const CGeoPoint& shared = sharedLeft ? s.left : s.right;
    const CGeoPoint& a = sharedLeft ? s.right : s.left;
    const CGeoPoint& b = PointEqual(shared, t.left) ? t.right : t.left;
    const double ax = a.x - shared.x, ay = a.y - shared.y;
    const double bx = b.x - shared.x, by = b.y - shared.y;
    const double size = std::fabs(ax) + std::fabs(ay) + std::fabs(bx) + std::fabs(by);
    constexpr double kMargin = 0x1p-38;
    // Far above the underflow threshold, so that rounding stays relative.
    constexpr double kSmallestSize = 0x1p-480;
    return size >= kSmallestSize && ax * bx + ay * by < -kMargin * size * size;
}

class SplitFinder {
  public:
    SplitFinder(const std::vector<Segment>& segments, const Snapping& snapping)
        : m_segments(segments), m_snapping(snapping) {}

    // Records the splits that the contact of segments i and j asks for.
    void Examine(int i, int j) {
        const Segment& s = m_segments[static_cast<size_t>(i)];
        const Segment& t = m_segments[static_cast<size_t>(j)];
        if (PointEqual(s.left, t.left) && PointEqual(s.right, t.right)) return;
        if (TurnClearlyBack(s, t)) return;
        const int o1 = SideOf(s, t.left);
        const int o2 = SideOf(s, t.right);
        if (o1 == 0 && o2 == 0) {
            SplitOnLine(i, t.left);
            SplitOnLine(i, t.right);
            SplitOnLine(j, s.left);
            SplitOnLine(j, s.right);
            return;
        }
        const int o3 = SideOf(t, s.left);
        const int o4 = SideOf(t, s.right);
        if (o1 * o2 < 0 && o3 * o4 < 0) {
            const CGeoPoint crossing = m_snapping.Round(CrossingPoint(s, t));
            SplitAt(i, crossing);
            SplitAt(j, crossing);
            return;
        }
        SplitNear(i, t.left, o1);
        SplitNear(i, t.right, o2);
        SplitNear(j, s.left, o3);
        SplitNear(j, s.right, o4);
    }

    size_t SplitCount() const { return m_splits.size(); }
    std::vector<Split> TakeSplits() { return std::move(m_splits); }

  private:
    void SplitOnLine(int i, const CGeoPoint& p) {
        if (StrictlyInside(m_segments[static_cast<size_t>(i)], p)) m_splits.push_back({i, p});
    }
    // p is an end point of the other segment with orientation 'side' against segment i.
    void SplitNear(int i, const CGeoPoint& p, int side) {
        const Segment& s = m_segments[static_cast<size_t>(i)];
        if (side == 0 ? StrictlyInside(s, p) : NearInside(s, p, m_snapping.tolerance)) {
            m_splits.push_back({i, p});
        }
    }
    void SplitAt(int i, const CGeoPoint& p) {
        const Segment& s = m_segments[static_cast<size_t>(i)];
        if (!PointEqual(p, s.left) && !PointEqual(p, s.right)) m_splits.push_back({i, p});
    }

    const std::vector<Segment>& m_segments;
    const Snapping m_snapping;
    std::vector<Split> m_splits;
};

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

// Examines every pair of segments, sorted by left end point, whose boxes (grown by
// the tolerance) overlap and of which at least one changed in the last round:
// by the pairs near the changed boxes when they are few, otherwise by a sweep,
// upright or, where the upright boxes crowd, over boxes in a turned frame that
// only narrow the pairs down. Stops early, with more than the limit, once it is
// passed.
std::vector<Split> FindSplits(const std::vector<Segment>& segments,
                              const std::vector<char>& changed, const Snapping& snapping,
                              size_t limit) {
    SplitFinder finder(segments, snapping);
    const bool allChanged = std::all_of(changed.begin(), changed.end(), [](char c) { return c; });
    std::vector<Pair> pairs;
    if (!allChanged && NearChangedPairs(segments, changed, snapping.tolerance, pairs)) {
        for (const Pair& pair : pairs) {
            finder.Examine(static_cast<int>(pair.first), static_cast<int>(pair.second));
            if (finder.SplitCount() > limit) break;
        }
        return finder.TakeSplits();
    }
    const auto stop = [&finder, limit] { return finder.SplitCount() > limit; };
    const std::optional<Turn> turn = CrowdingTurn(segments);
    if (!turn) {
        SweepPairs(
            SegmentBoxes(segments, snapping.tolerance), changed, allChanged,
            [&finder](size_t a, size_t b) {
                finder.Examine(static_cast<int>(std::min(a, b)), static_cast<int>(std::max(a, b)));
            },
            stop);
        return finder.TakeSplits();
    }
    // The turned boxes only narrow the pairs down: the upright boxes decide, as
    // without the turn.
    SweepPairs(
        TurnedBoxes(segments, snapping.tolerance, *turn), changed, allChanged,
        [&](size_t a, size_t b) {
            const Box boxA = BoxOf(segments[a], snapping.tolerance);
            const Box boxB = BoxOf(segments[b], snapping.tolerance);
            if (boxA.xHigh >= boxB.xLow && boxA.xLow <= boxB.xHigh && boxA.yHigh >= boxB.yLow &&
                boxA.yLow <= boxB.yHigh) {
                finder.Examine(static_cast<int>(std::min(a, b)), static_cast<int>(std::max(a, b)));
            }
        },
        stop);
    return finder.TakeSplits();
}

bool SegmentLess(const Segment& a, const Segment& b) {
    return PointLess(a.left, b.left) || (PointEqual(a.left, b.left) && PointLess(a.right, b.right));
}

// Merges s into last when both have the same end points, summing their windings.
bool MergeInto(Segment& last, const Segment& s) {
    if (!PointEqual(last.left, s.left) || !PointEqual(last.right, s.right)) return false;
    last.winding[0] += s.winding[0];
    last.winding[1] += s.winding[1];
    return true;
}

// Appends the piece from a to b of segment s, skipping empty pieces.
void AppendPiece(const Segment& s, const CGeoPoint& a, const CGeoPoint& b,
                 std::vector<Segment>& pieces) {
    if (PointEqual(a, b)) return;
    Segment piece = s;
    piece.left = a;
    piece.right = b;
    if (PointLess(b, a)) {
        std::swap(piece.left, piece.right);
        for (int& w : piece.winding) w = -w;
    }
    pieces.push_back(piece);
}

// The pieces of segment s between the split points, which lie on it.
void AppendPieces(const Segment& s, std::vector<CGeoPoint>& points, std::vector<Segment>& pieces) {
    const double dx = s.right.x - s.left.x;
    const double dy = s.right.y - s.left.y;
    const auto along = [&](const CGeoPoint& p) {
        return (p.x - s.left.x) * dx + (p.y - s.left.y) * dy;
    };
    // Points at the same distance along keep a fixed order, whatever order the pair
    // search found them in.
    std::sort(points.begin(), points.end(), [&](const CGeoPoint& a, const CGeoPoint& b) {
        const double alongA = along(a), alongB = along(b);
        return alongA < alongB || (alongA == alongB && PointLess(a, b));
    });
    CGeoPoint from = s.left;
    for (const CGeoPoint& p : points) {
        AppendPiece(s, from, p, pieces);
        from = p;
    }
    AppendPiece(s, from, s.right, pieces);
}

// Replaces every split segment by its pieces, keeping the segments sorted and
// merged; marks which segments are new. The unsplit segments stay in order, so
// only the pieces need sorting before both are merged, in place: the unsplit ones
// close up at the front, and the merge fills the array from its end, never
// overtaking what it has still to read.
void ApplySplits(std::vector<Segment>& segments, std::vector<Split>& splits,
                 std::vector<char>& changed) {
    std::sort(splits.begin(), splits.end(),
              [](const Split& a, const Split& b) { return a.segment < b.segment; });
    std::vector<Segment> pieces;
    std::vector<CGeoPoint> points;
    for (size_t next = 0; next < splits.size();) {
        const int segment = splits[next].segment;
        points.clear();
        for (; next < splits.size() && splits[next].segment == segment; ++next) {
            points.push_back(splits[next].point);
        }
        AppendPieces(segments[static_cast<size_t>(segment)], points, pieces);
    }
    std::sort(pieces.begin(), pieces.end(), SegmentLess);
    size_t unsplit = 0;
    for (size_t i = 0, split = 0; i < segments.size(); ++i) {
        if (split < splits.size() && static_cast<size_t>(splits[split].segment) == i) {
            while (split < splits.size() && static_cast<size_t>(splits[split].segment) == i)
                ++split;
            continue;
        }
        segments[unsplit++] = segments[i];
    }
    const size_t total = unsplit + pieces.size();
    segments.resize(total);
    changed.assign(total, 0);
    // The merged segments are segments[written .. total).
    size_t written = total;
    for (size_t piece = pieces.size(); unsplit > 0 || piece > 0;) {
        const bool takePiece =
            piece > 0 && (unsplit == 0 || !SegmentLess(pieces[piece - 1], segments[unsplit - 1]));
        const Segment s = takePiece ? pieces[--piece] : segments[--unsplit];
        const auto isChanged = static_cast<char>(takePiece);
        if (written < total && MergeInto(segments[written], s)) {
            changed[written] = static_cast<char>(changed[written] | isChanged);
        } else {
            --written;
            segments[written] = s;
            changed[written] = isChanged;
        }
    }
    const auto offset = static_cast<std::ptrdiff_t>(written);
    std::move(segments.begin() + offset, segments.end(), segments.begin());
    std::move(changed.begin() + offset, changed.end(), changed.begin());
    segments.resize(total - written);
    changed.resize(total - written);
}

// A bucket sort of items into 'sorted' by an order that follows their x
// coordinates: the items go to buckets of even widths in x, a few to a bucket on
// average, and each bucket is sorted on its own, in cache. Buckets follow x, so
// items far apart in x need no comparison; crowded buckets cost what a sort of
// them costs.
template <class T, class XOf, class Less>
void BucketSortByX(const std::vector<T>& items, std::vector<T>& sorted, XOf xOf, Less less) {
    double xMin = std::numeric_limits<double>::infinity();
    double xMax = -std::numeric_limits<double>::infinity();
    for (const T& item : items) {
        xMin = std::min(xMin, xOf(item));
        xMax = std::max(xMax, xOf(item));
    }
    const size_t buckets = items.size() / kKeysPerBucket;
    const double scale = static_cast<double>(buckets) / (xMax - xMin);
    if (buckets < 2 || !(scale > 0.0) || !std::isfinite(scale)) {
        sorted = items;
        std::sort(sorted.begin(), sorted.end(), less);
        return;
    }
    // Grows with x, as the subtraction and product round monotonically.
    const auto bucketOf = [&](double x) {
        const double offset = (x - xMin) * scale;
        return offset >= static_cast<double>(buckets - 1) ? buckets - 1
                                                          : static_cast<size_t>(offset);
    };
    std::vector<uint32_t> begin(buckets + 1, 0);
    for (const T& item : items) ++begin[bucketOf(xOf(item)) + 1];
    for (size_t bucket = 0; bucket < buckets; ++bucket) begin[bucket + 1] += begin[bucket];
    std::vector<uint32_t> next(begin.begin(), begin.end() - 1);
    sorted.resize(items.size());
    for (const T& item : items) sorted[next[bucketOf(xOf(item))]++] = item;
    for (size_t bucket = 0; bucket < buckets; ++bucket) {
        std::sort(sorted.begin() + begin[bucket], sorted.begin() + begin[bucket + 1], less);
    }
}

// The segments sorted by (left, right), equal ones merged, every one changed.
void SortAndMerge(const std::vector<Segment>& input, std::vector<Segment>& segments,
                  std::vector<char>& changed) {
    // Room for the pieces of the first splits.
    segments.reserve(input.size() + input.size() / kRoomForPieces);
    BucketSortByX(
        input, segments, [](const Segment& s) { return s.left.x; }, SegmentLess);
    size_t kept = 0;
    for (size_t i = 0; i < segments.size(); ++i) {
        if (kept == 0 || !MergeInto(segments[kept - 1], segments[i]))
            segments[kept++] = segments[i];
    }
    segments.resize(kept);
    changed.assign(kept, 1);
}

// The segments with their end points on the grid; those that collapse are dropped.
std::vector<Segment> RoundToGrid(const std::vector<Segment>& segments, const Snapping& snapping) {
    std::vector<Segment> rounded;
    rounded.reserve(segments.size());
    for (const Segment& s : segments) {
        AppendPiece(s, snapping.Round(s.left), snapping.Round(s.right), rounded);
    }
    return rounded;
}

// Nodes the input into segments: splits until no contact is left; false when the
// rounds do not settle. Without a grid, after the first round only the contacts
// that rounding made remain: they must be sparse and become fewer each round; when
// they do not, points are clustering closer than rounding to doubles resolves. On
// a grid the rounds settle as snap rounding does, given rounds enough.
bool SplitUntilSettled(const std::vector<Segment>& input, const Snapping& snapping,
                       std::vector<Segment>& segments) {
    const bool onGrid = snapping.pitch > 0.0;
    const int maxRounds = onGrid ? kMaxGridRounds : kMaxRounds;
    std::vector<char> changed;
    SortAndMerge(input, segments, changed);
    size_t previous = SIZE_MAX;
    for (int round = 0; round < maxRounds; ++round) {
        const bool bounded = !onGrid && round > 0;
        std::vector<Split> splits =
            FindSplits(segments, changed, snapping, bounded ? segments.size() : SIZE_MAX);
        if (splits.empty()) return true;
        if (bounded && (splits.size() >= previous || splits.size() > segments.size())) return false;
        previous = round == 0 ? SIZE_MAX - 1 : splits.size();
        ApplySplits(segments, splits, changed);
    }
    return false;
}

}  // namespace

void SortByPoint(std::vector<PointKey>& keys) {
    std::vector<PointKey> sorted;
    BucketSortByX(
        keys, sorted, [](const PointKey& key) { return key.point.x; },
        [](const PointKey& a, const PointKey& b) { return PointLess(a.point, b.point); });
    keys.swap(sorted);
}

std::vector<Segment> NodeSegments(std::vector<Segment> segments) {
    const double largest = LargestCoordinate(segments);
    if (largest == 0.0) return {};
    // First crossing points rounded to doubles alone, then ever coarser grids.
    std::vector<Segment> noded;
    if (SplitUntilSettled(segments, Snapping{0.0, std::ldexp(largest, -50)}, noded)) return noded;
    for (int step : kGridBitSteps) {
        const double pitch = std::ldexp(1.0, std::ilogb(largest) - kFirstGridBits + step);
        const Snapping snapping{pitch, pitch / 2.0};
        if (SplitUntilSettled(RoundToGrid(segments, snapping), snapping, noded)) return noded;
    }
    throw std::runtime_error("regions: the crossings of the input could not be resolved");
}

}  // namespace kestrelle::regions
