#include "segment_pairs.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "parallel_segment_ends.h"
#include "vertices_by_distance.h"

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

GrownBox GrowBox(const CGeoPoint& s, const CGeoPoint& e) {
    if (!IsTame(s) || !IsTame(e)) return GrownBox{-HUGE_VAL, HUGE_VAL, -HUGE_VAL, HUGE_VAL};
    return GrownBox{std::min(s.x, e.x) - kMargin, std::max(s.x, e.x) + kMargin,
                    std::min(s.y, e.y) - kMargin, std::max(s.y, e.y) + kMargin};
}

// Consecutive segments of a curve lie close together, so the sweep runs over runs of
// them under one box, and only the segments of overlapping runs meet one by one.
constexpr int kChunk = 16;

struct Chunk {
    GrownBox box;  // holds the boxes of segments first .. last - 1
    int first;
    int last;
    bool receiver;
};

// The grown boxes of the chunk's segments, into boxes[0 .. last - first - 1].
void ChunkSegmentBoxes(const CGeoCurve& curve, const Chunk& chunk, GrownBox* boxes) {
    const CGeoPoint* points = curve.GetData();
    for (int i = chunk.first; i < chunk.last; ++i)
        boxes[i - chunk.first] = GrowBox(points[i], points[i + 1]);
}

void AddChunks(const CGeoCurve& curve, bool receiver, std::vector<Chunk>& chunks) {
    const int count = curve.GetSegmentCount();
    for (int first = 0; first < count; first += kChunk) {
        Chunk chunk{GrownBox{}, first, std::min(count, first + kChunk), receiver};
        GrownBox boxes[kChunk];
        ChunkSegmentBoxes(curve, chunk, boxes);
        chunk.box = boxes[0];
        for (int k = 1; k < chunk.last - first; ++k) {
            chunk.box.loX = std::min(chunk.box.loX, boxes[k].loX);
            chunk.box.hiX = std::max(chunk.box.hiX, boxes[k].hiX);
            chunk.box.loY = std::min(chunk.box.loY, boxes[k].loY);
            chunk.box.hiY = std::max(chunk.box.hiY, boxes[k].hiY);
        }
        chunks.push_back(chunk);
    }
}

// Sweeps the chunks in order of their low x; reports every pair of chunks whose
// boxes overlap and for which accept(earlier, later) holds, as report(earlier, later).
template <class Accept, class Report>
void SweepOverlaps(std::vector<Chunk>& chunks, Accept accept, Report report) {
    // A merge sort: a curve's x coordinates come in long monotone runs, which drive
    // a quicksort towards its slow fallback.
    std::stable_sort(chunks.begin(), chunks.end(),
                     [](const Chunk& a, const Chunk& b) { return a.box.loX < b.box.loX; });
    std::vector<const Chunk*> active;
    for (const Chunk& chunk : chunks) {
        size_t kept = 0;
        for (const Chunk* other : active) {
            if (other->box.hiX < chunk.box.loX) continue;  // ends before every later chunk
            active[kept++] = other;
            if (other->box.Overlaps(chunk.box) && accept(*other, chunk)) report(*other, chunk);
        }
        active.resize(kept);
        active.push_back(&chunk);
    }
}

}  // namespace

SegmentPairs SegmentPairs::Between(const CGeoCurve& arguments, const CGeoCurve& receivers,
                                   RingIndex ringIndex) {
    if (ringIndex == RingIndex::kChosen && FewReceivers::Usable(receivers))
        return WithFewReceivers(arguments, receivers);
    std::vector<Chunk> chunks;
    AddChunks(arguments, false, chunks);
    AddChunks(receivers, true, chunks);

    Pairs pairs;
    AddEqualDistancePairs(arguments, receivers, false, ringIndex, pairs);
    SweepOverlaps(
        chunks, [](const Chunk& a, const Chunk& b) { return a.receiver != b.receiver; },
        [&](const Chunk& a, const Chunk& b) {
            const Chunk& argument = a.receiver ? b : a;
            const Chunk& receiver = a.receiver ? a : b;
            GrownBox argumentBoxes[kChunk];
            GrownBox receiverBoxes[kChunk];
            ChunkSegmentBoxes(arguments, argument, argumentBoxes);
            ChunkSegmentBoxes(receivers, receiver, receiverBoxes);
            for (int i = argument.first; i < argument.last; ++i) {
                const GrownBox& box = argumentBoxes[i - argument.first];
                for (int j = receiver.first; j < receiver.last; ++j) {
                    if (box.Overlaps(receiverBoxes[j - receiver.first])) pairs.emplace_back(i, j);
                }
            }
        });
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
    std::vector<Chunk> chunks;
    AddChunks(curve, false, chunks);

    Pairs pairs;
    AddEqualDistancePairs(curve, curve, true, ringIndex, pairs);
    const auto pairUp = [&pairs](const Chunk& a, const GrownBox* aBoxes, const Chunk& b,
                                 const GrownBox* bBoxes, bool same) {
        for (int i = a.first; i < a.last; ++i) {
            for (int j = same ? i + 1 : b.first; j < b.last; ++j) {
                if (aBoxes[i - a.first].Overlaps(bBoxes[j - b.first])) {
                    pairs.emplace_back(i, j);
                    pairs.emplace_back(j, i);
                }
            }
        }
    };
    for (const Chunk& chunk : chunks) {
        GrownBox boxes[kChunk];
        ChunkSegmentBoxes(curve, chunk, boxes);
        pairUp(chunk, boxes, chunk, boxes, true);
    }
    SweepOverlaps(
        chunks, [](const Chunk&, const Chunk&) { return true; },
        [&](const Chunk& a, const Chunk& b) {
            GrownBox aBoxes[kChunk];
            GrownBox bBoxes[kChunk];
            ChunkSegmentBoxes(curve, a, aBoxes);
            ChunkSegmentBoxes(curve, b, bBoxes);
            pairUp(a, aBoxes, b, bBoxes, false);
        });
    return FromPairs(pairs, std::max(curve.GetSegmentCount(), 0));
}

namespace {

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

}  // namespace

// The pairs the parallel branch can accept: an argument segment with an end point
// in the ring round an end point of the receiver whose radius is the receiver's
// length; where the rings cross the arguments often, also with a direction that
// the parallel test may class as the receiver's.
// Receivers with an end point out of range are paired with all already, and so are
// such arguments. Only the argument's ends in the receivers' box grown by the widest
// ring are indexed: since rounding is monotone, the grown bounds computed in doubles
// still hold every end in a ring.
void SegmentPairs::AddEqualDistancePairs(const CGeoCurve& arguments, const CGeoCurve& receivers,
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
    const auto pairWith = [&](int i, int j) {
        if (!(sameCurve && i == j)) pairs.emplace_back(i, j);
    };
    const int argumentCount = arguments.GetSegmentCount();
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
    if (ringIndex == RingIndex::kChosen && sampleNodes <= kManyNodes * sampled) {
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
