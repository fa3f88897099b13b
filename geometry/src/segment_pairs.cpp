#include "segment_pairs.h"

#include <algorithm>
#include <cmath>

namespace kestrelle::detail {

namespace {

constexpr double kLargestTame = 1e100;
constexpr double kLengthSlack = 1.0 + 1e-6;
constexpr double kMargin = 4.0 * GEO_EPS;

bool IsTame(const CGeoPoint& p) {
    return std::fabs(p.x) <= kLargestTame && std::fabs(p.y) <= kLargestTame;
}

}  // namespace

struct SegmentPairs::GrownBox {
    double loX, hiX, loY, hiY;

    bool Overlaps(const GrownBox& other) const {
        return loX <= other.hiX && other.loX <= hiX && loY <= other.hiY && other.loY <= hiY;
    }
};

std::vector<SegmentPairs::GrownBox> SegmentPairs::GrownBoxes(const CGeoCurve& curve) {
    std::vector<GrownBox> boxes;
    const int segments = curve.GetSegmentCount();
    if (segments <= 0) return boxes;
    boxes.reserve(static_cast<size_t>(segments));
    const CGeoPoint* points = curve.GetData();
    for (int i = 0; i < segments; ++i) {
        const CGeoPoint& s = points[i];
        const CGeoPoint& e = points[i + 1];
        if (IsTame(s) && IsTame(e)) {
            const double pad = s.DistanceTo(e) * kLengthSlack + kMargin;
            boxes.push_back(GrownBox{std::min(s.x, e.x) - pad, std::max(s.x, e.x) + pad,
                                     std::min(s.y, e.y) - pad, std::max(s.y, e.y) + pad});
        } else {
            boxes.push_back(GrownBox{-HUGE_VAL, HUGE_VAL, -HUGE_VAL, HUGE_VAL});
        }
    }
    return boxes;
}

namespace {

// Consecutive segments of a curve lie close together, so the sweep runs over runs of
// them under one box, and only the segments of overlapping runs meet one by one.
constexpr int kChunk = 16;

template <class Box>
struct Chunk {
    Box box;    // holds the boxes of segments first .. last - 1
    int first;
    int last;
    bool receiver;
};

template <class Box>
void AddChunks(const std::vector<Box>& boxes, bool receiver, std::vector<Chunk<Box>>& chunks) {
    const int count = static_cast<int>(boxes.size());
    for (int first = 0; first < count; first += kChunk) {
        const int last = std::min(count, first + kChunk);
        Box box = boxes[static_cast<size_t>(first)];
        for (int i = first + 1; i < last; ++i) {
            const Box& b = boxes[static_cast<size_t>(i)];
            box.loX = std::min(box.loX, b.loX);
            box.hiX = std::max(box.hiX, b.hiX);
            box.loY = std::min(box.loY, b.loY);
            box.hiY = std::max(box.hiY, b.hiY);
        }
        chunks.push_back(Chunk<Box>{box, first, last, receiver});
    }
}

// Sweeps the chunks in order of their low x; reports every pair of chunks whose
// boxes overlap and for which accept(earlier, later) holds, as report(earlier, later).
template <class Box, class Accept, class Report>
void SweepOverlaps(std::vector<Chunk<Box>>& chunks, Accept accept, Report report) {
    // A merge sort: a curve's x coordinates come in long monotone runs, which drive
    // a quicksort towards its slow fallback.
    std::stable_sort(chunks.begin(), chunks.end(), [](const Chunk<Box>& a, const Chunk<Box>& b) {
        return a.box.loX < b.box.loX;
    });
    std::vector<const Chunk<Box>*> active;
    for (const Chunk<Box>& chunk : chunks) {
        size_t kept = 0;
        for (const Chunk<Box>* other : active) {
            if (other->box.hiX < chunk.box.loX) continue;  // ends before every later chunk
            active[kept++] = other;
            if (other->box.Overlaps(chunk.box) && accept(*other, chunk)) report(*other, chunk);
        }
        active.resize(kept);
        active.push_back(&chunk);
    }
}

}  // namespace

SegmentPairs SegmentPairs::Between(const CGeoCurve& arguments, const CGeoCurve& receivers) {
    const std::vector<GrownBox> argumentBoxes = GrownBoxes(arguments);
    const std::vector<GrownBox> receiverBoxes = GrownBoxes(receivers);
    std::vector<Chunk<GrownBox>> chunks;
    AddChunks(argumentBoxes, false, chunks);
    AddChunks(receiverBoxes, true, chunks);

    std::vector<std::pair<int, int>> pairs;
    SweepOverlaps(
        chunks, [](const Chunk<GrownBox>& a, const Chunk<GrownBox>& b) { return a.receiver != b.receiver; },
        [&](const Chunk<GrownBox>& a, const Chunk<GrownBox>& b) {
            const Chunk<GrownBox>& argument = a.receiver ? b : a;
            const Chunk<GrownBox>& receiver = a.receiver ? a : b;
            for (int i = argument.first; i < argument.last; ++i) {
                const GrownBox& box = argumentBoxes[static_cast<size_t>(i)];
                for (int j = receiver.first; j < receiver.last; ++j) {
                    if (box.Overlaps(receiverBoxes[static_cast<size_t>(j)])) pairs.emplace_back(i, j);
                }
            }
        });
    return FromPairs(pairs, static_cast<int>(argumentBoxes.size()));
}

SegmentPairs SegmentPairs::Within(const CGeoCurve& curve) {
    const std::vector<GrownBox> boxes = GrownBoxes(curve);
    std::vector<Chunk<GrownBox>> chunks;
    AddChunks(boxes, false, chunks);

    std::vector<std::pair<int, int>> pairs;
    const auto pairUp = [&](int i, int j) {
        if (boxes[static_cast<size_t>(i)].Overlaps(boxes[static_cast<size_t>(j)])) {
            pairs.emplace_back(i, j);
            pairs.emplace_back(j, i);
        }
    };
    for (const Chunk<GrownBox>& chunk : chunks) {
        for (int i = chunk.first; i < chunk.last; ++i) {
            for (int j = i + 1; j < chunk.last; ++j) pairUp(i, j);
        }
    }
    SweepOverlaps(
        chunks, [](const Chunk<GrownBox>&, const Chunk<GrownBox>&) { return true; },
        [&](const Chunk<GrownBox>& a, const Chunk<GrownBox>& b) {
            for (int i = a.first; i < a.last; ++i) {
                for (int j = b.first; j < b.last; ++j) pairUp(i, j);
            }
        });
    return FromPairs(pairs, static_cast<int>(boxes.size()));
}

// Groups the pairs by argument (a counting sort), receivers ascending in each group.
SegmentPairs SegmentPairs::FromPairs(const std::vector<std::pair<int, int>>& pairs,
                                     int argumentCount) {
    SegmentPairs result;
    result.m_offsets.assign(static_cast<size_t>(argumentCount) + 1, 0);
    for (const auto& pair : pairs) ++result.m_offsets[static_cast<size_t>(pair.first) + 1];
    for (int i = 0; i < argumentCount; ++i) {
        result.m_offsets[static_cast<size_t>(i) + 1] += result.m_offsets[static_cast<size_t>(i)];
    }
    result.m_receivers.resize(pairs.size());
    std::vector<int> fill(result.m_offsets.begin(), result.m_offsets.end() - 1);
    for (const auto& pair : pairs) {
        result.m_receivers[static_cast<size_t>(fill[static_cast<size_t>(pair.first)]++)] = pair.second;
    }
    for (int i = 0; i < argumentCount; ++i) {
        std::sort(result.m_receivers.begin() + result.m_offsets[static_cast<size_t>(i)],
                  result.m_receivers.begin() + result.m_offsets[static_cast<size_t>(i) + 1]);
    }
    return result;
}

SegmentPairs::Range SegmentPairs::ReceiversOf(int argument) const {
    const int* data = m_receivers.data();
    return Range{data + m_offsets[static_cast<size_t>(argument)],
                 data + m_offsets[static_cast<size_t>(argument) + 1]};
}

}  // namespace kestrelle::detail
