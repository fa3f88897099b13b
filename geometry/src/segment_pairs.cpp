#include "segment_pairs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "height_bands.h"
#include "parallel_segment_ends.h"
#include "segment_line.h"
#include "vertices_by_distance.h"
#include "vertices_on_rows.h"

namespace kestrelle::detail {

namespace {

constexpr double kMargin = kSweepMargin;
// The ring of the parallel branch's search: |AB| widened by these.
constexpr double kRingRelative = 1e-12;
constexpr double kRingAbsolute = 1e-100;

// A segment's bounding box grown by the margin.
struct GrownBox {
    double loX, hiX, loY, hiY;

    bool Overlaps(const GrownBox& other) const {
        return loX <= other.hiX && other.loX <= hiX && loY <= other.hiY && other.loY <= hiY;
    }
};

// The grown box of a segment with tame ends.
GrownBox GrowTameBox(const CGeoPoint& s, const CGeoPoint& e) {
    return GrownBox{std::min(s.x, e.x) - kMargin, std::max(s.x, e.x) + kMargin,
                    std::min(s.y, e.y) - kMargin, std::max(s.y, e.y) + kMargin};
}

GrownBox GrowBox(const CGeoPoint& s, const CGeoPoint& e) {
    if (!IsTame(s) || !IsTame(e)) return GrownBox{-HUGE_VAL, HUGE_VAL, -HUGE_VAL, HUGE_VAL};
    return GrowTameBox(s, e);
}

// Consecutive segments of a curve lie close together, so the sweep runs over runs of
// them under one box, and only the segments of overlapping runs meet one by one.
constexpr int kChunk = 16;
// A chunk's segment boxes are kept with the boxes of its quarters after them: a
// segment whose quarter misses a box misses it too.
constexpr int kQuarter = 4;
constexpr int kQuarters = kChunk / kQuarter;
constexpr int kChunkBoxes = kChunk + kQuarters;

// The ring round an end point of a receiver of this length: the distances from it
// that the parallel branch can accept.
struct Ring {
    double low;
    double high;
};

Ring RingOfLength(double length) {
    return Ring{std::max(0.0, length * (1.0 - kRingRelative) - kRingAbsolute),
                length * (1.0 + kRingRelative) + kRingAbsolute};
}

// At least the outer radius of the rings round the ends of a segment from s to e,
// without a square root: |dx| + |dy| is at least the length.
double RingReach(const CGeoPoint& s, const CGeoPoint& e) {
    return (std::fabs(e.x - s.x) + std::fabs(e.y - s.y)) * (1.0 + 2.0 * kRingRelative) +
           2.0 * kRingAbsolute;
}

GrownBox Grown(const GrownBox& box, double by) {
    return GrownBox{box.loX - by, box.hiX + by, box.loY - by, box.hiY + by};
}

constexpr GrownBox kEverywhere{-HUGE_VAL, HUGE_VAL, -HUGE_VAL, HUGE_VAL};

// A run of kChunk segments (fewer at the end of the curve), first .. last - 1, with
// the box of its tame vertices first .. last and the reach of its tame segments'
// rings beyond that box. Since rounding is monotone, bounds grown in doubles still
// hold what they grow round.
struct Chunk {
    GrownBox vertices;
    double reach;
    bool tame;  // every vertex
    int first;
    int last;

    // The union of the segments' grown boxes: a vertex out of range grows its
    // segments' boxes over everything.
    GrownBox Margins() const { return tame ? Grown(vertices, kMargin) : kEverywhere; }
    // Where the rings round the ends of its tame segments lie.
    GrownBox Rings() const { return Grown(vertices, reach); }
    GrownBox MarginsAndRings() const {
        return tame ? Grown(vertices, std::max(kMargin, reach)) : kEverywhere;
    }
};

// Calls visit(box) with the grown box of each of a chunk's segments in turn; where
// every vertex is tame, without asking each.
template <class Visit>
void ForEachSegmentBox(const CGeoCurve& curve, const Chunk& chunk, Visit visit) {
    const CGeoPoint* points = curve.GetData();
    if (!chunk.tame) {
        for (int i = chunk.first; i < chunk.last; ++i) visit(GrowBox(points[i], points[i + 1]));
        return;
    }
    for (int i = chunk.first; i < chunk.last; ++i) visit(GrowTameBox(points[i], points[i + 1]));
}

// The boxes of the quarters of a chunk of this many segments, from its segment
// boxes (boxes[0 .. segments - 1]) into boxes[kChunk .. kChunkBoxes - 1]; a quarter
// without segments gets an empty box.
void AddQuarterBoxes(GrownBox* boxes, int segments) {
    for (int q = 0; q < kQuarters; ++q) {
        GrownBox quarter{HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
        for (int k = q * kQuarter; k < std::min(segments, (q + 1) * kQuarter); ++k) {
            quarter =
                GrownBox{std::min(quarter.loX, boxes[k].loX), std::max(quarter.hiX, boxes[k].hiX),
                         std::min(quarter.loY, boxes[k].loY), std::max(quarter.hiY, boxes[k].hiY)};
        }
        boxes[kChunk + q] = quarter;
    }
}

// The grown boxes of a chunk's segments, into boxes[0 .. last - first - 1].
void SegmentBoxes(const CGeoCurve& curve, const Chunk& chunk, GrownBox* boxes) {
    ForEachSegmentBox(curve, chunk, [&boxes](const GrownBox& box) { *boxes++ = box; });
}

// The segment boxes of a chunk, with those of its quarters where they are kept.
struct ChunkBoxes {
    const GrownBox* segments;
    const GrownBox* quarters;  // or null
};

// The chunk of segments first .. last - 1.
Chunk ChunkOf(const CGeoPoint* points, int first, int last) {
    bool tame = true;
    for (int i = first; i <= last; ++i) tame = IsTame(points[i]) && tame;
    double loX = HUGE_VAL, hiX = -HUGE_VAL, loY = HUGE_VAL, hiY = -HUGE_VAL;
    double reach = 0.0;
    const auto extend = [&](const CGeoPoint& p) {
        loX = std::min(loX, p.x);
        hiX = std::max(hiX, p.x);
        loY = std::min(loY, p.y);
        hiY = std::max(hiY, p.y);
    };
    if (tame) {
        // The common case, in a tight loop.
        extend(points[first]);
        for (int i = first + 1; i <= last; ++i) {
            extend(points[i]);
            reach = std::max(reach, RingReach(points[i - 1], points[i]));
        }
    } else {
        for (int i = first; i <= last; ++i) {
            if (!IsTame(points[i])) continue;
            extend(points[i]);
            if (i > first && IsTame(points[i - 1]))
                reach = std::max(reach, RingReach(points[i - 1], points[i]));
        }
    }
    return Chunk{GrownBox{loX, hiX, loY, hiY}, reach, tame, first, last};
}

std::vector<Chunk> ChunksOf(const CGeoCurve& curve) {
    const int count = std::max(curve.GetSegmentCount(), 0);
    std::vector<Chunk> chunks;
    chunks.reserve(static_cast<size_t>(count / kChunk + 1));
    for (int first = 0; first < count; first += kChunk)
        chunks.push_back(ChunkOf(curve.GetData(), first, std::min(count, first + kChunk)));
    return chunks;
}

// What the sweep sees of a chunk: its box, and whose chunk it is.
struct SweepBox {
    GrownBox box;
    int chunk;
    bool receiver;
};

// Horizontal strips of equal height over the boxes, each box in the strips that its
// y range reaches, so that the x sweep of one strip meets only the boxes that reach
// it: where a curve runs along x (a circle at its left and right ends), a sweep over
// all the boxes holds every box of that stretch in its active list at once. The
// strips are about as high as the median box, fewer where the boxes would take more
// than kMostCopies places in them all; few boxes, or boxes that leave most x free,
// take one strip.
class HeightStrips {
  public:
    explicit HeightStrips(const std::vector<SweepBox>& boxes) {
        constexpr size_t kFewestBoxes = 64;
        if (boxes.size() < kFewestBoxes || !Crowded(boxes)) return;
        std::vector<double> heights;
        heights.reserve(boxes.size());
        for (const SweepBox& sweepBox : boxes) {
            const GrownBox& box = sweepBox.box;
            if (!std::isfinite(box.loY) || !std::isfinite(box.hiY)) continue;
            m_bottom = std::min(m_bottom, box.loY);
            m_top = std::max(m_top, box.hiY);
            heights.push_back(box.hiY - box.loY);
        }
        if (heights.empty() || !(m_top - m_bottom < HUGE_VAL)) return;
        const auto median = heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2);
        std::nth_element(heights.begin(), median, heights.end());
        const double wanted = *median > 0.0 ? (m_top - m_bottom) / *median : 1.0;
        int count = static_cast<int>(std::min(wanted, static_cast<double>(boxes.size())));
        for (; count > 1; count /= 2) {
            SetCount(count);
            if (Copies(boxes) <= kMostCopies * boxes.size()) return;
        }
        SetCount(1);
    }

    int Count() const { return m_strips.count; }
    // The strip of a height, monotone in it; a NaN in the first.
    int Of(double y) const { return m_strips.Of(y); }
    // The last strip a box reaches: at least its first.
    int LastOf(const GrownBox& box) const { return std::max(Of(box.loY), Of(box.hiY)); }

  private:
    static constexpr size_t kMostCopies = 3;
    // The boxes that one x meets on average, beyond which strips repay their building.
    static constexpr double kCrowdedX = 32.0;

    // Whether a sample of the boxes of finite width (every kSampleStep-th), laid side
    // by side, would cover the x range of the sample more than kCrowdedX times over
    // for each box left out.
    static bool Crowded(const std::vector<SweepBox>& boxes) {
        constexpr size_t kSampleStep = 4;
        double left = HUGE_VAL;
        double right = -HUGE_VAL;
        double widths = 0.0;
        for (size_t b = 0; b < boxes.size(); b += kSampleStep) {
            const GrownBox& box = boxes[b].box;
            const double width = box.hiX - box.loX;
            if (!(width < HUGE_VAL)) continue;
            left = std::min(left, box.loX);
            right = std::max(right, box.hiX);
            widths += width;
        }
        return widths * static_cast<double>(kSampleStep) > kCrowdedX * (right - left);
    }

    void SetCount(int count) {
        m_strips = HeightBands{m_bottom, count / (m_top - m_bottom), count};
    }
    size_t Copies(const std::vector<SweepBox>& boxes) const {
        size_t copies = 0;
        for (const SweepBox& sweepBox : boxes)
            copies += static_cast<size_t>(LastOf(sweepBox.box) - Of(sweepBox.box.loY) + 1);
        return copies;
    }

    double m_bottom = HUGE_VAL;
    double m_top = -HUGE_VAL;
    HeightBands m_strips;
};

// The sweep over elements in order of their boxes' low x (boxOf(element)): reports
// every pair of elements whose boxes overlap and for which owned(earlier, later) and
// accept(earlier's box, later's box) hold, as report(earlier's box, later's box).
// Gives up, returning false, when report returns false or once it has looked at more
// than budget elements in its active list, budget counting down.
template <class Element, class BoxOf, class Owned, class Accept, class Report>
bool SweepInOrder(const Element* first, const Element* last, BoxOf boxOf, Owned owned,
                  Accept accept, Report report, long& budget) {
    std::vector<const Element*> active;
    for (const Element* element = first; element != last; ++element) {
        const SweepBox& box = boxOf(*element);
        budget -= static_cast<long>(active.size());
        if (budget < 0) return false;
        size_t kept = 0;
        for (const Element* other : active) {
            const SweepBox& otherBox = boxOf(*other);
            if (otherBox.box.hiX < box.box.loX) continue;  // ends before every later box
            active[kept++] = other;
            if (otherBox.box.Overlaps(box.box) && owned(*other, *element) &&
                accept(otherBox, box) && !report(otherBox, box))
                return false;
        }
        active.resize(kept);
        active.push_back(element);
    }
    return true;
}

// Sweeps the boxes in order of their low x; reports every pair of boxes that
// overlap and for which accept(earlier, later) holds, as report(earlier, later).
// Gives up, returning false, when report returns false or once it has looked at
// more than budget boxes in the sweep's active lists. Where there are strips, each
// is swept on its own, and a pair is reported in the first strip that both boxes
// reach: since the strip of a height is monotone in it, the strip of the higher of
// their low y, which both reach when they overlap.
template <class Accept, class Report>
bool SweepOverlaps(std::vector<SweepBox>& boxes, Accept accept, Report report,
                   long budget = std::numeric_limits<long>::max()) {
    // A merge sort: a curve's x coordinates come in long monotone runs, which drive
    // a quicksort towards its slow fallback.
    std::stable_sort(boxes.begin(), boxes.end(),
                     [](const SweepBox& a, const SweepBox& b) { return a.box.loX < b.box.loX; });
    const HeightStrips strips(boxes);
    if (strips.Count() == 1) {
        return SweepInOrder(
            boxes.data(), boxes.data() + boxes.size(),
            [](const SweepBox& box) -> const SweepBox& { return box; },
            [](const SweepBox&, const SweepBox&) { return true; }, accept, report, budget);
    }
    // The boxes of each strip in order of low x: a counting sort by strip.
    struct Member {
        const SweepBox* box;
        int firstStrip;
    };
    std::vector<size_t> starts(static_cast<size_t>(strips.Count()) + 1, 0);
    for (const SweepBox& box : boxes) {
        for (int s = strips.Of(box.box.loY); s <= strips.LastOf(box.box); ++s)
            ++starts[static_cast<size_t>(s) + 1];
    }
    for (size_t s = 1; s < starts.size(); ++s) starts[s] += starts[s - 1];
    std::vector<Member> members(starts.back());
    std::vector<size_t> fill(starts.begin(), starts.end() - 1);
    for (const SweepBox& box : boxes) {
        const int firstStrip = strips.Of(box.box.loY);
        for (int s = firstStrip; s <= strips.LastOf(box.box); ++s)
            members[fill[static_cast<size_t>(s)]++] = Member{&box, firstStrip};
    }
    for (int s = 0; s < strips.Count(); ++s) {
        const auto owned = [s](const Member& a, const Member& b) {
            return std::max(a.firstStrip, b.firstStrip) == s;
        };
        if (!SweepInOrder(
                members.data() + starts[static_cast<size_t>(s)],
                members.data() + starts[static_cast<size_t>(s) + 1],
                [](const Member& member) -> const SweepBox& { return *member.box; }, owned, accept,
                report, budget))
            return false;
    }
    return true;
}

// The grown boxes of the segments of a curve's chunks, each chunk's worked out when
// first asked and kept: a chunk meets several others. They are kept in pages taken
// as needed, each with room reserved for kPageChunks chunks, so that they never
// move and a search that asks about few chunks takes little memory.
class ChunkSegmentBoxes {
  public:
    ChunkSegmentBoxes(const CGeoCurve& curve, const std::vector<Chunk>& chunks)
        : m_curve(curve), m_chunks(chunks), m_slots(chunks.size(), kNone) {}

    ChunkBoxes Of(const Chunk& chunk) {
        size_t& slot = m_slots[static_cast<size_t>(&chunk - m_chunks.data())];
        if (slot == kNone) {
            if (m_pages.empty() || m_pages.back().size() == kPageChunks * kChunkBoxes) {
                m_pages.emplace_back();
                m_pages.back().reserve(kPageChunks * kChunkBoxes);
            }
            std::vector<GrownBox>& page = m_pages.back();
            slot = (m_pages.size() - 1) * kPageChunks + page.size() / kChunkBoxes;
            // Every chunk takes kChunkBoxes places, the last one of a curve too.
            page.resize(page.size() + kChunkBoxes);
            GrownBox* boxes = page.data() + page.size() - kChunkBoxes;
            SegmentBoxes(m_curve, chunk, boxes);
            AddQuarterBoxes(boxes, chunk.last - chunk.first);
        }
        const GrownBox* boxes =
            m_pages[slot / kPageChunks].data() + slot % kPageChunks * kChunkBoxes;
        return ChunkBoxes{boxes, boxes + kChunk};
    }

  private:
    static constexpr size_t kNone = std::numeric_limits<size_t>::max();
    static constexpr size_t kPageChunks = 32;

    const CGeoCurve& m_curve;
    const std::vector<Chunk>& m_chunks;
    std::vector<size_t> m_slots;
    std::vector<std::vector<GrownBox>> m_pages;
};

// The segments of a chunk whose grown boxes (given) meet a box: the positions of
// those that meet it.
struct MeetingSegments {
    const GrownBox* boxes;
    int kept[kChunk];
    int count = 0;

    // The segments of the quarters that meet the box, where their boxes are kept,
    // without branches: which of those meet is hard to foretell.
    MeetingSegments(const ChunkBoxes& chunkBoxes, const Chunk& chunk, const GrownBox& other)
        : boxes(chunkBoxes.segments) {
        const int segments = chunk.last - chunk.first;
        for (int q = 0; q * kQuarter < segments; ++q) {
            if (chunkBoxes.quarters != nullptr && !chunkBoxes.quarters[q].Overlaps(other)) continue;
            for (int k = q * kQuarter; k < std::min(segments, (q + 1) * kQuarter); ++k) {
                const GrownBox& box = boxes[k];
                kept[count] = k;
                count += (box.loX <= other.hiX) & (other.loX <= box.hiX) & (box.loY <= other.hiY) &
                         (other.loY <= box.hiY);
            }
        }
    }
};

double HalfPerimeter(const GrownBox& box) { return (box.hiX - box.loX) + (box.hiY - box.loY); }

// The pairs of segments of two chunks whose grown boxes overlap, as (a's, b's): only
// the segments that meet the other chunk's box are tried one by one. aBoxes() and
// bBoxes() give the chunks' segment boxes. The segments of the chunk with the larger
// box are the likelier to miss the other's box, so they go first: where none meets
// it, the other chunk's segments are not read.
template <class BoxesOfA, class BoxesOfB, class Add>
void AddOverlappingSegments(const Chunk& a, BoxesOfA aBoxes, const Chunk& b, BoxesOfB bBoxes,
                            Add add) {
    std::optional<MeetingSegments> aMeeting;
    std::optional<MeetingSegments> bMeeting;
    if (HalfPerimeter(a.Margins()) >= HalfPerimeter(b.Margins())) {
        if (aMeeting.emplace(aBoxes(), a, b.Margins()).count == 0) return;
        if (bMeeting.emplace(bBoxes(), b, a.Margins()).count == 0) return;
    } else {
        if (bMeeting.emplace(bBoxes(), b, a.Margins()).count == 0) return;
        if (aMeeting.emplace(aBoxes(), a, b.Margins()).count == 0) return;
    }
    for (int ai = 0; ai < aMeeting->count; ++ai) {
        const int aAt = aMeeting->kept[ai];
        const GrownBox& box = aMeeting->boxes[aAt];
        for (int bi = 0; bi < bMeeting->count; ++bi) {
            const int bAt = bMeeting->kept[bi];
            if (box.Overlaps(bMeeting->boxes[bAt])) add(a.first + aAt, b.first + bAt);
        }
    }
}

// What the parallel test can make of the tame segments at the vertices of a chunk,
// first - 1 .. last: the box of their directions (DirectionOf) and the shortest of
// their lengths. A segment with an end out of range is paired with every receiver
// by the box sweep, so the ring search leaves it out.
struct ChunkDirections {
    double loX = HUGE_VAL;
    double hiX = -HUGE_VAL;
    double loY = HUGE_VAL;
    double hiY = -HUGE_VAL;
    double shortest = HUGE_VAL;

    // False only when no segment at the chunk's vertices can pass the parallel test
    // with the receiver.
    bool MayPass(const SegmentDirection& receiver) const {
        return loX <= hiX && parallel_test::MayPass(receiver, loX, hiX, loY, hiY, shortest);
    }

    // Grows these to hold the other's directions and lengths too.
    void Add(const ChunkDirections& other) {
        loX = std::min(loX, other.loX);
        hiX = std::max(hiX, other.hiX);
        loY = std::min(loY, other.loY);
        hiY = std::max(hiY, other.hiY);
        shortest = std::min(shortest, other.shortest);
    }
};

ChunkDirections DirectionsAt(const CGeoCurve& curve, const Chunk& chunk) {
    const CGeoPoint* points = curve.GetData();
    ChunkDirections directions;
    const auto add = [&directions](const SegmentDirection& direction) {
        directions.loX = std::min(directions.loX, direction.x);
        directions.hiX = std::max(directions.hiX, direction.x);
        directions.loY = std::min(directions.loY, direction.y);
        directions.hiY = std::max(directions.hiY, direction.y);
        directions.shortest = std::min(directions.shortest, direction.length);
    };
    const int first = std::max(chunk.first - 1, 0);
    const int last = std::min(chunk.last, curve.GetSegmentCount() - 1);
    // A chunk's own vertices are all tame where it says so: then only the segments
    // past its ends may have an end out of range.
    const auto tame = [&](int i) {
        const bool inChunk = chunk.tame && i >= chunk.first && i < chunk.last;
        return inChunk || (IsTame(points[i]) && IsTame(points[i + 1]));
    };
    for (int i = first; i <= last; ++i) {
        if (tame(i)) add(DirectionOf(points[i], points[i + 1]));
    }
    return directions;
}

// False only when no receiver with a direction and length that these directions
// hold can pass the parallel test with a segment at the argument chunk: the least
// cross product over both boxes, the bounds of each product taken at the corners,
// lies at or below the one MayPass finds for any single receiver in the box, as
// rounding is monotone, and the shortest lengths bound the product of the lengths.
bool MayPassAny(const ChunkDirections& receivers, const ChunkDirections& arguments) {
    if (!(receivers.loX <= receivers.hiX) || !(arguments.loX <= arguments.hiX)) return false;
    const auto low = [](double lo, double hi, double otherLo, double otherHi) {
        return std::min(std::min(lo * otherLo, lo * otherHi), std::min(hi * otherLo, hi * otherHi));
    };
    const auto high = [](double lo, double hi, double otherLo, double otherHi) {
        return std::max(std::max(lo * otherLo, lo * otherHi), std::max(hi * otherLo, hi * otherHi));
    };
    const double yLow = low(receivers.loX, receivers.hiX, arguments.loY, arguments.hiY);
    const double yHigh = high(receivers.loX, receivers.hiX, arguments.loY, arguments.hiY);
    const double xLow = low(receivers.loY, receivers.hiY, arguments.loX, arguments.hiX);
    const double xHigh = high(receivers.loY, receivers.hiY, arguments.loX, arguments.hiX);
    const double least = std::max({yLow - xHigh, xLow - yHigh, 0.0});
    return (least - parallel_test::kCrossSlack) * (receivers.shortest * arguments.shortest) <=
           parallel_test::kReach;
}

// The directions at each chunk of a curve, each chunk's worked out when first asked
// and kept: a chunk meets several others.
class ChunkDirectionsCache {
  public:
    ChunkDirectionsCache(const CGeoCurve& curve, const std::vector<Chunk>& chunks)
        : m_curve(curve), m_chunks(chunks), m_of(chunks.size(), kUnknown) {}

    const ChunkDirections& Of(const Chunk& chunk) {
        ChunkDirections& directions = m_of[static_cast<size_t>(&chunk - m_chunks.data())];
        if (directions.shortest == kUnknown.shortest) directions = DirectionsAt(m_curve, chunk);
        return directions;
    }

  private:
    // A length no segment has: DirectionsAt gives HUGE_VAL at most.
    static constexpr ChunkDirections kUnknown{HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL, -1.0};

    const CGeoCurve& m_curve;
    const std::vector<Chunk>& m_chunks;
    std::vector<ChunkDirections> m_of;
};

using ChunkPairs = std::vector<std::pair<const Chunk*, const Chunk*>>;  // (argument, receiver)

// What the ring search needs of one tame receiver: the box that holds both its
// rings, its direction and the rings round its ends.
struct ReceiverRings {
    ReceiverRings(int at, const GrownBox& ringsBox, const CGeoPoint& s, const CGeoPoint& e,
                  const SegmentDirection& of, const Ring& ring)
        : segment(at),
          box(ringsBox),
          direction(of),
          roundStart(s, ring.low, ring.high),
          roundEnd(e, ring.low, ring.high) {}

    int segment;
    GrownBox box;
    SegmentDirection direction;
    DistanceRing roundStart;
    DistanceRing roundEnd;
};

// An argument chunk near a receiver chunk, with its directions.
struct NearArgument {
    const Chunk* chunk;
    const ChunkDirections* directions;
};

// The ring search between a receiver chunk and the argument chunks near it: each
// tame receiver's rings tried on the vertices of each argument chunk in the box that
// holds both rings, where the receiver's direction may pass the parallel test with a
// segment at them. Adds (argument segment, receiver) for the segments at each vertex
// in a ring, leaving out neighbours within one curve; so there the receiver's own
// ends, which give only the receiver and its neighbours, are not tried. The
// receivers are worked out once, into rings, and then each argument chunk is read
// once for all of them.
void AddRingPairs(const CGeoCurve& arguments, const NearArgument* nearFirst,
                  const NearArgument* nearLast, const CGeoCurve& receivers, const Chunk& receiver,
                  bool sameCurve, std::vector<ReceiverRings>& rings,
                  std::vector<std::pair<int, int>>& pairs) {
    const CGeoPoint* vertices = arguments.GetData();
    const CGeoPoint* ends = receivers.GetData();
    const int argumentCount = arguments.GetSegmentCount();
    // The vertices and directions of all the argument chunks: a receiver whose rings
    // miss those vertices, or whose direction none of them may pass, is done with
    // one test.
    GrownBox allVertices{HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
    ChunkDirections allDirections;
    for (const NearArgument* near = nearFirst; near != nearLast; ++near) {
        const GrownBox& chunkVertices = near->chunk->vertices;
        allVertices = GrownBox{std::min(allVertices.loX, chunkVertices.loX),
                               std::max(allVertices.hiX, chunkVertices.hiX),
                               std::min(allVertices.loY, chunkVertices.loY),
                               std::max(allVertices.hiY, chunkVertices.hiY)};
        allDirections.Add(*near->directions);
    }
    rings.clear();
    for (int j = receiver.first; j < receiver.last; ++j) {
        const CGeoPoint& s = ends[j];
        const CGeoPoint& e = ends[j + 1];
        if (!IsTame(s) || !IsTame(e)) continue;
        const GrownBox box = Grown(GrownBox{std::min(s.x, e.x), std::max(s.x, e.x),
                                            std::min(s.y, e.y), std::max(s.y, e.y)},
                                   RingReach(s, e));
        if (!box.Overlaps(allVertices)) continue;
        const SegmentDirection direction = DirectionOf(s, e);
        if (allDirections.MayPass(direction))
            rings.emplace_back(j, box, s, e, direction, RingOfLength(direction.length));
    }
    if (rings.empty()) return;
    for (const NearArgument* near = nearFirst; near != nearLast; ++near) {
        const Chunk& argument = *near->chunk;
        const ChunkDirections& argumentDirections = *near->directions;
        for (const ReceiverRings& ringsOfJ : rings) {
            const GrownBox& box = ringsOfJ.box;
            const int j = ringsOfJ.segment;
            if (!box.Overlaps(argument.vertices) || !argumentDirections.MayPass(ringsOfJ.direction))
                continue;
            for (int k = argument.first; k <= argument.last; ++k) {
                const CGeoPoint& p = vertices[k];
                if (p.x < box.loX || p.x > box.hiX || p.y < box.loY || p.y > box.hiY) continue;
                if (sameCurve && (k == j || k == j + 1)) continue;
                if (!ringsOfJ.roundStart.Holds(p) && !ringsOfJ.roundEnd.Holds(p)) continue;
                // Vertex k ends argument segments k - 1 and k.
                for (const int i : {k - 1, k}) {
                    if (i >= 0 && i < argumentCount &&
                        !(sameCurve && AreNeighbourSegments(i, j, argumentCount)))
                        pairs.emplace_back(i, j);
                }
            }
        }
    }
}

// The ring search over the chunk pairs in reach of each other: grouped by receiver
// chunk, so that each receiver's ring and direction are worked out once, with the
// directions of the argument chunks.
void AddNearRingPairs(const CGeoCurve& arguments, ChunkDirectionsCache& argumentDirections,
                      const CGeoCurve& receivers, const std::vector<Chunk>& receiverChunks,
                      const ChunkPairs& near, bool sameCurve,
                      std::vector<std::pair<int, int>>& pairs) {
    const auto indexOf = [&receiverChunks](const Chunk* chunk) {
        return static_cast<size_t>(chunk - receiverChunks.data());
    };
    std::vector<int> offsets(receiverChunks.size() + 1, 0);
    for (const auto& pair : near) ++offsets[indexOf(pair.second) + 1];
    for (size_t r = 0; r < receiverChunks.size(); ++r) offsets[r + 1] += offsets[r];
    std::vector<NearArgument> nearArguments(near.size());
    std::vector<int> fill(offsets.begin(), offsets.end() - 1);
    for (const auto& [argument, receiver] : near) {
        nearArguments[static_cast<size_t>(fill[indexOf(receiver)]++)] =
            NearArgument{argument, &argumentDirections.Of(*argument)};
    }
    std::vector<ReceiverRings> rings;  // reused from chunk to chunk
    rings.reserve(kChunk);
    for (size_t r = 0; r < receiverChunks.size(); ++r) {
        if (offsets[r] == offsets[r + 1]) continue;
        AddRingPairs(arguments, nearArguments.data() + offsets[r],
                     nearArguments.data() + offsets[r + 1], receivers, receiverChunks[r], sameCurve,
                     rings, pairs);
    }
}

// The ring search through the rows of the arguments' vertices: both rings of each
// tame receiver asked of every row. Adds (argument segment, receiver) for the
// segments at each vertex in a ring, leaving out neighbours within one curve.
void AddRowRingPairs(const CGeoCurve& arguments, const VerticesOnRows& rows,
                     const CGeoCurve& receivers, bool sameCurve,
                     std::vector<std::pair<int, int>>& pairs) {
    const CGeoPoint* ends = receivers.GetData();
    const int argumentCount = arguments.GetSegmentCount();
    for (int j = 0; j < receivers.GetSegmentCount(); ++j) {
        if (!IsTame(ends[j]) || !IsTame(ends[j + 1])) continue;
        const Ring ring = RingOfLength(Distance(ends[j], ends[j + 1]));
        // Vertex k ends argument segments k - 1 and k.
        const auto pairWithSegmentsAt = [&](int k) {
            for (const int i : {k - 1, k}) {
                if (i >= 0 && i < argumentCount &&
                    !(sameCurve && AreNeighbourSegments(i, j, argumentCount)))
                    pairs.emplace_back(i, j);
            }
        };
        for (const int end : {j, j + 1})
            rows.ForEachInRing(DistanceRing(ends[end], ring.low, ring.high), pairWithSegmentsAt);
    }
}

// Where the ring search by nearby chunks pays: about the work of the indexes'
// queries. Rings that reach over many chunks (long segments close together) soon
// outgrow these, so that little work is lost when the indexes take over.
struct NearbyBudget {
    long looks;       // at boxes in the sweep's active list
    long chunkPairs;  // to try rings on
};

constexpr NearbyBudget kUnlimited{std::numeric_limits<long>::max(),
                                  std::numeric_limits<long>::max()};

NearbyBudget NearbyBudgetFor(SegmentPairs::RingIndex ringIndex, size_t chunks) {
    constexpr long kLooksPerChunk = 256;
    constexpr long kChunkPairsPerChunk = 16;
    if (ringIndex == SegmentPairs::RingIndex::kNearbyChunks) return kUnlimited;
    const long count = static_cast<long>(chunks) + 1;
    return {kLooksPerChunk * count, kChunkPairsPerChunk * count};
}

// The rows of the curve's vertices where the ring search takes them. Without them,
// kByRow becomes kChosen.
std::optional<VerticesOnRows> RowsFor(const CGeoCurve& curve, SegmentPairs::RingIndex& ringIndex) {
    if (ringIndex != SegmentPairs::RingIndex::kChosen &&
        ringIndex != SegmentPairs::RingIndex::kByRow)
        return std::nullopt;
    ringIndex = SegmentPairs::RingIndex::kChosen;
    return VerticesOnRows::Of(curve);
}

}  // namespace

// Where the arguments' vertices lie on few rows, the sweep finds the segments whose
// grown boxes overlap and the rows the rest. Else one sweep finds those segments
// and, with the ring search by nearby chunks, the chunks of arguments that
// receivers' rings can reach; that search gives up when it outgrows its budget
// (rings that reach over many chunks), and the sweep runs again for the boxes
// alone, the rings going to an index.
SegmentPairs SegmentPairs::Between(const CGeoCurve& arguments, const CGeoCurve& receivers,
                                   RingIndex ringIndex) {
    if (ringIndex == RingIndex::kChosen && FewReceivers::Usable(receivers))
        return WithFewReceivers(arguments, receivers);
    const std::optional<VerticesOnRows> rows = RowsFor(arguments, ringIndex);
    const std::vector<Chunk> argumentChunks = ChunksOf(arguments);
    const std::vector<Chunk> receiverChunks = ChunksOf(receivers);
    Pairs pairs;
    const auto sweep = [&](bool withRings, NearbyBudget budget) {
        std::vector<SweepBox> boxes;
        boxes.reserve(argumentChunks.size() + receiverChunks.size());
        for (size_t c = 0; c < argumentChunks.size(); ++c)
            boxes.push_back(SweepBox{argumentChunks[c].Margins(), static_cast<int>(c), false});
        for (size_t c = 0; c < receiverChunks.size(); ++c) {
            const Chunk& chunk = receiverChunks[c];
            boxes.push_back(SweepBox{withRings ? chunk.MarginsAndRings() : chunk.Margins(),
                                     static_cast<int>(c), true});
        }
        ChunkPairs near;
        bool swept = false;
        ChunkDirectionsCache argumentDirections(arguments, argumentChunks);
        ChunkDirectionsCache receiverDirections(receivers, receiverChunks);
        {
            // The segment boxes, kept only while the sweep asks for them.
            ChunkSegmentBoxes argumentBoxes(arguments, argumentChunks);
            ChunkSegmentBoxes receiverBoxes(receivers, receiverChunks);
            swept = SweepOverlaps(
                boxes,
                [](const SweepBox& a, const SweepBox& b) { return a.receiver != b.receiver; },
                [&](const SweepBox& a, const SweepBox& b) {
                    const Chunk& argument =
                        argumentChunks[static_cast<size_t>(a.receiver ? b.chunk : a.chunk)];
                    const Chunk& receiver =
                        receiverChunks[static_cast<size_t>(a.receiver ? a.chunk : b.chunk)];
                    if (argument.Margins().Overlaps(receiver.Margins())) {
                        AddOverlappingSegments(
                            argument, [&] { return argumentBoxes.Of(argument); }, receiver,
                            [&] { return receiverBoxes.Of(receiver); },
                            [&pairs](int i, int j) { pairs.emplace_back(i, j); });
                    }
                    if (withRings && receiver.Rings().Overlaps(argument.vertices) &&
                        MayPassAny(receiverDirections.Of(receiver),
                                   argumentDirections.Of(argument)))
                        near.emplace_back(&argument, &receiver);
                    return static_cast<long>(near.size()) <= budget.chunkPairs;
                },
                budget.looks);
        }
        if (!swept) return false;
        AddNearRingPairs(arguments, argumentDirections, receivers, receiverChunks, near, false,
                         pairs);
        return true;
    };
    const bool nearby = ringIndex == RingIndex::kChosen || ringIndex == RingIndex::kNearbyChunks;
    if (rows) {
        sweep(false, kUnlimited);
        AddRowRingPairs(arguments, *rows, receivers, false, pairs);
    } else if (!nearby || !sweep(true, NearbyBudgetFor(ringIndex, argumentChunks.size() +
                                                                      receiverChunks.size()))) {
        pairs.clear();
        sweep(false, kUnlimited);
        AddIndexedRingPairs(arguments, receivers, false, ringIndex, pairs);
    }
    return FromPairs(pairs, std::max(arguments.GetSegmentCount(), 0));
}

SegmentPairs SegmentPairs::WithFewReceivers(const CGeoCurve& arguments,
                                            const CGeoCurve& receivers) {
    const FewReceivers near(receivers);
    SegmentPairs result;
    const int argumentCount = std::max(arguments.GetSegmentCount(), 0);
    const int receiverCount = receivers.GetSegmentCount();
    result.m_offsets.reserve(static_cast<size_t>(argumentCount) + 1);
    result.m_offsets.push_back(0);
    const CGeoPoint* points = arguments.GetData();
    for (int i = 0; i < argumentCount; ++i) {
        if (near.Reach(points[i], points[i + 1])) {
            for (int j = 0; j < receiverCount; ++j) result.m_receivers.push_back(j);
        }
        result.m_offsets.push_back(static_cast<int>(result.m_receivers.size()));
    }
    return result;
}

// The receivers' grown boxes meet an argument's only within the union of those
// boxes. An argument that the parallel branch pairs with a receiver AB has an end
// whose exact distance from A or B is within the ring, |AB| (1 + kRingRelative) +
// kRingAbsolute, so that end lies within the receivers' vertex box grown by twice
// their longest |dx| + |dy| (at least |AB|, with room for its rounding) and twice
// kRingAbsolute; since rounding is monotone, the bounds computed in doubles still
// enclose the exact ones.
FewReceivers::FewReceivers(const CGeoCurve& receivers) {
    const int count = receivers.GetSegmentCount();
    const CGeoPoint* ends = receivers.GetData();
    double span = 0.0;
    for (int j = 0; j < count; ++j) {
        const GrownBox box = GrowBox(ends[j], ends[j + 1]);
        m_grown[0] = std::min(m_grown[0], box.loX);
        m_grown[1] = std::max(m_grown[1], box.hiX);
        m_grown[2] = std::min(m_grown[2], box.loY);
        m_grown[3] = std::max(m_grown[3], box.hiY);
        span = std::max(
            span, std::fabs(ends[j + 1].x - ends[j].x) + std::fabs(ends[j + 1].y - ends[j].y));
    }
    const double ring = 2.0 * span + 2.0 * kRingAbsolute;
    for (int j = 0; j < receivers.GetPointCount() && count > 0; ++j) {
        m_ring[0] = std::min(m_ring[0], ends[j].x - ring);
        m_ring[1] = std::max(m_ring[1], ends[j].x + ring);
        m_ring[2] = std::min(m_ring[2], ends[j].y - ring);
        m_ring[3] = std::max(m_ring[3], ends[j].y + ring);
    }
}

bool FewReceivers::Usable(const CGeoCurve& receivers) {
    const CGeoPoint* ends = receivers.GetData();
    return receivers.GetSegmentCount() <= kMostReceivers &&
           std::all_of(ends, ends + receivers.GetPointCount(), IsTame);
}

SegmentPairs SegmentPairs::Within(const CGeoCurve& curve, RingIndex ringIndex) {
    const std::optional<VerticesOnRows> rows = RowsFor(curve, ringIndex);
    const std::vector<Chunk> chunks = ChunksOf(curve);
    Pairs pairs;
    const int count = curve.GetSegmentCount();
    const auto addBoth = [&pairs, count](int i, int j) {
        if (AreNeighbourSegments(i, j, count)) return;
        pairs.emplace_back(i, j);
        pairs.emplace_back(j, i);
    };
    const auto sweep = [&](bool withRings, NearbyBudget budget) {
        ChunkPairs near;
        ChunkDirectionsCache directions(curve, chunks);
        const auto addIfNear = [&](const Chunk& argument, const Chunk& receiver) {
            if (withRings && receiver.Rings().Overlaps(argument.vertices))
                near.emplace_back(&argument, &receiver);
        };
        std::vector<SweepBox> boxes;
        boxes.reserve(chunks.size());
        for (size_t c = 0; c < chunks.size(); ++c) {
            const Chunk& chunk = chunks[c];
            // A chunk's own segments: each pair once, both ways.
            GrownBox segmentBoxes[kChunk];
            SegmentBoxes(curve, chunk, segmentBoxes);
            for (int i = chunk.first; i < chunk.last; ++i) {
                for (int j = i + 1; j < chunk.last; ++j) {
                    if (segmentBoxes[i - chunk.first].Overlaps(segmentBoxes[j - chunk.first]))
                        addBoth(i, j);
                }
            }
            addIfNear(chunk, chunk);
            boxes.push_back(SweepBox{withRings ? chunk.MarginsAndRings() : chunk.Margins(),
                                     static_cast<int>(c), false});
        }
        const bool swept = SweepOverlaps(
            boxes, [](const SweepBox&, const SweepBox&) { return true; },
            [&](const SweepBox& a, const SweepBox& b) {
                const Chunk& first = chunks[static_cast<size_t>(a.chunk)];
                const Chunk& second = chunks[static_cast<size_t>(b.chunk)];
                if (first.Margins().Overlaps(second.Margins())) {
                    GrownBox firstBoxes[kChunk];
                    GrownBox secondBoxes[kChunk];
                    // Worked out anew for each pair: without their quarters.
                    const auto boxesOf = [&curve](const Chunk& chunk, GrownBox* into) {
                        SegmentBoxes(curve, chunk, into);
                        return ChunkBoxes{into, nullptr};
                    };
                    AddOverlappingSegments(
                        first, [&] { return boxesOf(first, firstBoxes); }, second,
                        [&] { return boxesOf(second, secondBoxes); }, addBoth);
                }
                addIfNear(first, second);
                addIfNear(second, first);
                return static_cast<long>(near.size()) <= budget.chunkPairs;
            },
            budget.looks);
        if (!swept || static_cast<long>(near.size()) > budget.chunkPairs) return false;
        AddNearRingPairs(curve, directions, curve, chunks, near, true, pairs);
        return true;
    };
    const bool nearby = ringIndex == RingIndex::kChosen || ringIndex == RingIndex::kNearbyChunks;
    if (rows) {
        sweep(false, kUnlimited);
        AddRowRingPairs(curve, *rows, curve, true, pairs);
    } else if (!nearby || !sweep(true, NearbyBudgetFor(ringIndex, chunks.size()))) {
        pairs.clear();
        sweep(false, kUnlimited);
        AddIndexedRingPairs(curve, curve, true, ringIndex, pairs);
    }
    return FromPairs(pairs, std::max(curve.GetSegmentCount(), 0));
}

// The ring search through an index of the arguments: by vertex, or where the rings
// cross the arguments often, by segment end and by a direction that the parallel
// test may class as the receiver's. Only the argument's ends in the receivers' box
// grown by the widest ring are indexed: since rounding is monotone, the grown bounds
// computed in doubles still hold every end in a ring.
void SegmentPairs::AddIndexedRingPairs(const CGeoCurve& arguments, const CGeoCurve& receivers,
                                       bool sameCurve, RingIndex ringIndex, Pairs& pairs) {
    const CGeoPoint* ends = receivers.GetData();
    const int receiverCount = receivers.GetSegmentCount();
    const auto tameReceiver = [ends](int j) { return IsTame(ends[j]) && IsTame(ends[j + 1]); };
    GrownBox reach{HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
    double longest = 0.0;
    for (int j = 0; j < receiverCount; ++j) {
        if (!tameReceiver(j)) continue;
        longest = std::max(longest, ends[j].DistanceTo(ends[j + 1]));
        for (const CGeoPoint& end : {ends[j], ends[j + 1]}) {
            reach.loX = std::min(reach.loX, end.x);
            reach.hiX = std::max(reach.hiX, end.x);
            reach.loY = std::min(reach.loY, end.y);
            reach.hiY = std::max(reach.hiY, end.y);
        }
    }
    const double widest = RingOfLength(longest).high;
    const double loX = reach.loX - widest;
    const double hiX = reach.hiX + widest;
    const double loY = reach.loY - widest;
    const double hiY = reach.hiY + widest;
    const int argumentCount = arguments.GetSegmentCount();
    const auto pairWith = [&](int i, int j) {
        if (!(sameCurve && AreNeighbourSegments(i, j, argumentCount))) pairs.emplace_back(i, j);
    };
    std::optional<VerticesByDistance> vertices(std::in_place, arguments, loX, hiX, loY, hiY);
    // Vertex k ends argument segments k - 1 and k.
    const auto pairWithSegmentsAt = [&](int j) {
        return [&pairWith, argumentCount, j](int k) {
            for (const int i : {k - 1, k}) {
                if (i >= 0 && i < argumentCount) pairWith(i, j);
            }
        };
    };
    const auto ringQuery = [&](int j, int vertex, auto visit) {
        const Ring ring = RingOfLength(ends[j].DistanceTo(ends[j + 1]));
        return vertices->ForEachInRing(ends[vertex], ring.low, ring.high, visit);
    };

    // Rings that cross the arguments in many places make each query look at many
    // nodes; there the index by direction, which leaves out the segments across the
    // receiver, repays its larger building. A sample of receivers tells.
    constexpr int kSamples = 64;
    constexpr long kManyNodes = 120;
    long sampleNodes = 0;
    int sampled = 0;
    for (int k = 0; k < kSamples && receiverCount > 0 && ringIndex == RingIndex::kChosen; ++k) {
        const int j = static_cast<int>(static_cast<long>(k) * receiverCount / kSamples);
        if (!tameReceiver(j)) continue;
        const auto ignore = [](int) {};
        sampleNodes += ringQuery(j, j, ignore) + ringQuery(j, j + 1, ignore);
        ++sampled;
    }
    if (ringIndex == RingIndex::kByVertex ||
        (ringIndex == RingIndex::kChosen && sampleNodes <= kManyNodes * sampled)) {
        for (int j = 0; j < receiverCount; ++j) {
            if (!tameReceiver(j)) continue;
            ringQuery(j, j, pairWithSegmentsAt(j));
            ringQuery(j, j + 1, pairWithSegmentsAt(j));
        }
        return;
    }
    vertices.reset();  // its memory goes to the larger index
    const ParallelSegmentEnds index(arguments, loX, hiX, loY, hiY, longest);
    const auto directionQuery = [&](int j) {
        const SegmentDirection direction = DirectionOf(ends[j], ends[j + 1]);
        const Ring ring = RingOfLength(direction.length);
        index.ForEachInRings(ends[j], ends[j + 1], ring.low, ring.high, direction,
                             [&pairWith, j](int i) { pairWith(i, j); });
    };
    // Within one curve, the receivers come in the order of the index's ends, which
    // is about the order of their directions, so that consecutive queries walk about
    // the same nodes of the index and find them in the cache. The pairs come in
    // another order, which FromPairs undoes; any receiver left out comes after.
    std::vector<bool> asked(static_cast<size_t>(std::max(receiverCount, 0)), false);
    if (sameCurve) {
        index.ForEachSegment([&](int j) {
            if (asked[static_cast<size_t>(j)]) return;
            asked[static_cast<size_t>(j)] = true;
            directionQuery(j);
        });
    }
    for (int j = 0; j < receiverCount; ++j) {
        if (!asked[static_cast<size_t>(j)] && tameReceiver(j)) directionQuery(j);
    }
}

// Groups the pairs by argument (a counting sort), receivers ascending and without
// repeats in each group.
SegmentPairs SegmentPairs::FromPairs(const Pairs& pairs, int argumentCount) {
    SegmentPairs result;
    result.m_offsets.assign(static_cast<size_t>(argumentCount) + 1, 0);
    for (const auto& pair : pairs) ++result.m_offsets[static_cast<size_t>(pair.first) + 1];
    for (int i = 0; i < argumentCount; ++i) {
        result.m_offsets[static_cast<size_t>(i) + 1] += result.m_offsets[static_cast<size_t>(i)];
    }
    result.m_receivers.resize(pairs.size());
    std::vector<int> fill(result.m_offsets.begin(), result.m_offsets.end() - 1);
    for (const auto& pair : pairs) {
        result.m_receivers[static_cast<size_t>(fill[static_cast<size_t>(pair.first)]++)] =
            pair.second;
    }
    // Sorts each group and moves it down over the repeats removed before it.
    const auto receivers = result.m_receivers.begin();
    int kept = 0;
    for (int i = 0; i < argumentCount; ++i) {
        const auto first = receivers + result.m_offsets[static_cast<size_t>(i)];
        const auto last = receivers + result.m_offsets[static_cast<size_t>(i) + 1];
        std::sort(first, last);
        const int groupStart = kept;
        result.m_offsets[static_cast<size_t>(i)] = groupStart;
        for (auto receiver = first; receiver != last; ++receiver) {
            if (kept == groupStart || receivers[kept - 1] != *receiver)
                receivers[kept++] = *receiver;
        }
    }
    result.m_offsets[static_cast<size_t>(argumentCount)] = kept;
    result.m_receivers.resize(static_cast<size_t>(kept));
    return result;
}

SegmentPairs::Range SegmentPairs::ReceiversOf(int argument) const {
    const int* data = m_receivers.data();
    return Range{data + m_offsets[static_cast<size_t>(argument)],
                 data + m_offsets[static_cast<size_t>(argument) + 1]};
}

}  // namespace kestrelle::detail
