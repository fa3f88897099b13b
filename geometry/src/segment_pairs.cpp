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

long long PairKey(int argument, int receiver) {
    return (static_cast<long long>(argument) << 32) | static_cast<long long>(receiver);
}

}  // namespace

struct SegmentPairs::GrownBox {
    double loX, hiX, loY, hiY;
    int index;
    bool receiver;
};

std::vector<SegmentPairs::GrownBox> SegmentPairs::GrownBoxes(const CGeoCurve& curve,
                                                            bool receiver) {
    std::vector<GrownBox> boxes;
    const int segments = curve.GetSegmentCount();
    if (segments <= 0) return boxes;
    boxes.reserve(static_cast<size_t>(segments));
    const CGeoPoint* points = curve.GetData();
    for (int i = 0; i < segments; ++i) {
        const CGeoPoint& s = points[i];
        const CGeoPoint& e = points[i + 1];
        GrownBox box{0.0, 0.0, 0.0, 0.0, i, receiver};
        if (IsTame(s) && IsTame(e)) {
            const double pad = s.DistanceTo(e) * kLengthSlack + kMargin;
            box.loX = std::min(s.x, e.x) - pad;
            box.hiX = std::max(s.x, e.x) + pad;
            box.loY = std::min(s.y, e.y) - pad;
            box.hiY = std::max(s.y, e.y) + pad;
        } else {
            box.loX = box.loY = -HUGE_VAL;
            box.hiX = box.hiY = HUGE_VAL;
        }
        boxes.push_back(box);
    }
    return boxes;
}

namespace {

// Sweeps the boxes in order of their low x; reports every pair of boxes that overlap
// and for which accept(earlier, later) holds, as report(earlier, later).
template <class Box, class Accept, class Report>
void SweepOverlaps(std::vector<Box>& boxes, Accept accept, Report report) {
    std::sort(boxes.begin(), boxes.end(),
              [](const Box& a, const Box& b) { return a.loX < b.loX; });
    std::vector<const Box*> active;
    for (const Box& box : boxes) {
        size_t kept = 0;
        for (const Box* other : active) {
            if (other->hiX < box.loX) continue;  // ends before every later box starts
            active[kept++] = other;
            if (other->loY <= box.hiY && box.loY <= other->hiY && accept(*other, box)) {
                report(*other, box);
            }
        }
        active.resize(kept);
        active.push_back(&box);
    }
}

}  // namespace

SegmentPairs SegmentPairs::Between(const CGeoCurve& arguments, const CGeoCurve& receivers) {
    std::vector<GrownBox> boxes = GrownBoxes(arguments, false);
    const int argumentCount = static_cast<int>(boxes.size());
    const std::vector<GrownBox> receiverBoxes = GrownBoxes(receivers, true);
    boxes.insert(boxes.end(), receiverBoxes.begin(), receiverBoxes.end());

    std::vector<long long> pairs;
    SweepOverlaps(
        boxes, [](const GrownBox& a, const GrownBox& b) { return a.receiver != b.receiver; },
        [&pairs](const GrownBox& a, const GrownBox& b) {
            const GrownBox& argument = a.receiver ? b : a;
            const GrownBox& receiver = a.receiver ? a : b;
            pairs.push_back(PairKey(argument.index, receiver.index));
        });
    return FromPairs(pairs, argumentCount);
}

SegmentPairs SegmentPairs::Within(const CGeoCurve& curve) {
    std::vector<GrownBox> boxes = GrownBoxes(curve, false);
    const int count = static_cast<int>(boxes.size());
    std::vector<long long> pairs;
    SweepOverlaps(
        boxes, [](const GrownBox&, const GrownBox&) { return true; },
        [&pairs](const GrownBox& a, const GrownBox& b) {
            pairs.push_back(PairKey(a.index, b.index));
            pairs.push_back(PairKey(b.index, a.index));
        });
    return FromPairs(pairs, count);
}

SegmentPairs SegmentPairs::FromPairs(std::vector<long long>& pairs, int argumentCount) {
    std::sort(pairs.begin(), pairs.end());
    SegmentPairs result;
    result.m_offsets.assign(static_cast<size_t>(argumentCount) + 1, 0);
    result.m_receivers.reserve(pairs.size());
    for (const long long key : pairs) {
        ++result.m_offsets[static_cast<size_t>(key >> 32) + 1];
        result.m_receivers.push_back(static_cast<int>(key & 0xffffffffLL));
    }
    for (int i = 0; i < argumentCount; ++i) {
        result.m_offsets[static_cast<size_t>(i) + 1] += result.m_offsets[static_cast<size_t>(i)];
    }
    return result;
}

SegmentPairs::Range SegmentPairs::ReceiversOf(int argument) const {
    const int* data = m_receivers.data();
    return Range{data + m_offsets[static_cast<size_t>(argument)],
                 data + m_offsets[static_cast<size_t>(argument) + 1]};
}

}  // namespace kestrelle::detail
