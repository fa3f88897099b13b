// Runs of consecutive segments of a curve for the point-in-curve test of many points.
// Internal to the library; not installed.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "kestrelle/geo_curve.h"

namespace kestrelle::detail {

// The segments of a curve in runs of consecutive ones: a binary tree over blocks of
// kBlock segments, each node holding the box of its run and the least crossing
// limit of its segments. A query settles whole runs instead of asking their
// segments, so that its cost does not grow with the number of segments that one
// horizontal line meets (the teeth of a comb):
// - a run wholly more than 4 GEO_EPS above or below the point's height, or wholly
//   left of the point, holds no crossing of the point's ray;
// - a run with the point at or left of every crossing limit is settled: its segments
//   are crossed, mod 2, as often as the sides of its first and last vertices differ,
//   since each is crossed exactly when the sides of its ends differ; except the
//   segments at the near vertices that are not level, which the query asks one by
//   one, taking back their change of side.
// Every other run is asked segment by segment. Where few blocks reach a height, a
// list of them per band of heights replaces the descent from the root.
//
// The caller states the rules through the crossing limits and the ray (Ray: y(),
// NearLow(), NearHigh(), IsLevel(height), SideAt(vertex), see RayOfPoint in
// point_in_curve.cpp), and answers for them: for a point at or left of a segment's
// limit whose ends are each level or outside the near heights, the segment must be
// crossed exactly when the sides of its ends differ, and the point must not lie on
// it. A vertex whose side is unknown (-1) keeps its runs from being settled.
// The most segments the runs ask crossing limits for at once.
inline constexpr int kCrossingLimitBlock = 16;

class SegmentRuns {
  public:
    // Writes the crossing limits of segments 0 .. count - 1 from vertices (count at
    // most kCrossingLimitBlock) to limits.
    using CrossingLimits = void (*)(const CGeoPoint* vertices, int count, double* limits);

    SegmentRuns(const CGeoCurve& curve, CrossingLimits limits);

    // False when the runs cannot answer for this point (a coordinate or a vertex that
    // is not finite): the caller then asks every segment.
    bool Covers(const CGeoPoint& point) const {
        return m_usable && std::isfinite(point.x) && std::isfinite(point.y);
    }

    // What the queries at one height learn of the blocks of their band that they
    // settle, whatever the point's x: the side change of the block's ends and whether
    // a vertex of it lies at the near heights. Points that share a height, bit for
    // bit, and the ray of that height, share it; another height starts it afresh.
    class HeightMemo {
      private:
        friend class SegmentRuns;
        static constexpr int kEntries = 8;  // the most blocks a band lists
        const SegmentRuns* m_runs = nullptr;
        double m_y = 0.0;
        size_t m_band = 0;     // BandOf(m_y)
        unsigned m_known = 0;  // bit k: entry k holds the block at position k of the band
        signed char m_change[kEntries] = {};
        bool m_near[kEntries] = {};
    };

    // Calls visit(segment) for each segment that the runs do not settle, until visit
    // returns false, and returns the number of crossings of the others, mod 2. The
    // ray is that of the point, memo what is known of its height (a fresh one knows
    // nothing). Requires Covers(point).
    template <class Ray, class Visit>
    int ForEachUnsettled(const CGeoPoint& point, const Ray& ray, HeightMemo& memo,
                         Visit visit) const;

  private:
    static constexpr int kBlock = kCrossingLimitBlock;
    static constexpr int kBandBlocks = HeightMemo::kEntries;  // the most blocks a band lists
    struct Run {
        double low = HUGE_VAL;     // lowest vertex height less 4 GEO_EPS
        double high = -HUGE_VAL;   // highest vertex height plus 4 GEO_EPS
        double right = -HUGE_VAL;  // largest vertex x
        double limit = HUGE_VAL;   // least crossing limit of its segments
    };
    // A node with the blocks and the segments (first .. end - 1) it covers.
    struct Node {
        int index;
        int width;
        int first;
        int end;
    };
    enum class Verdict { kMiss, kSettled, kOpen };

    Verdict Judge(int node, const CGeoPoint& point) const;
    // The verdict with the sides of the run's ends: a settled run whose side change
    // is unknown is open. change receives the side change of a settled run.
    template <class Ray>
    Verdict JudgeWithSides(const Node& node, const CGeoPoint& point, const Ray& ray,
                           int& change) const;
    // The side change of a run's ends, -1 when the side of either is unknown.
    template <class Ray>
    int SideChange(const Node& node, const Ray& ray) const;
    // Whether the query from the root reaches a settled run holding the segment.
    template <class Ray>
    bool IsSettled(int segment, const CGeoPoint& point, const Ray& ray) const;
    // Judges the run and, when it is settled, adds its side change; returns whether it
    // is open.
    template <class Ray>
    bool IsOpen(const Node& node, const CGeoPoint& point, const Ray& ray, int& crossings,
                bool& settledAny) const;
    template <class Ray, class Visit>
    int ForEachNearUnsettled(const CGeoPoint& point, const Ray& ray, int crossings,
                             Visit visit) const;
    // Asks the segments of a settled block at a near vertex that is not level, taking
    // back their side change, until visit returns false. Only blocks that HasNearVertex
    // need it.
    template <class Ray, class Visit>
    bool VisitNearInBlock(const Node& block, const Ray& ray, int& crossings, Visit visit) const;
    // Whether some vertex of the block, its end vertex included, lies at the near
    // heights of the ray: without one, no segment of a settled block is asked.
    template <class Ray>
    bool HasNearVertex(const Node& block, const Ray& ray) const;
    Node Child(const Node& node, int which) const;
    Node Block(int block) const {
        const int first = block * kBlock;
        return Node{m_blocks + block, 1, first, std::min(first + kBlock, m_segments)};
    }
    void SortVerticesByHeight();
    void BuildBands();
    // The band of a height with its list of blocks, -1 when it has none (too many
    // blocks reach it). Monotone in the height.
    size_t BandOf(double y) const;
    size_t Band(double y) const;  // the band that holds a height, crowded or not

    const CGeoCurve& m_curve;
    bool m_usable = false;
    int m_segments = 0;
    int m_blocks = 0;                     // a power of two
    std::vector<Run> m_runs;              // node k has children 2k, 2k + 1; blocks from m_blocks
    std::vector<int> m_verticesByHeight;  // vertex indices by ascending height
    // Bands of equal height from m_bottom: band b lists the blocks
    // m_bandBlocks[m_bandStart[b] .. m_bandStart[b + 1]] unless it is crowded.
    double m_bottom = 0.0;
    double m_bandScale = 0.0;  // bands per unit of height
    std::vector<size_t> m_bandStart;
    std::vector<unsigned char> m_crowded;  // bytes, not bits: read by every query
    std::vector<int> m_bandBlocks;
};

// A node's bounds, computed in doubles, hold those of each of its segments, since
// rounding is monotone.
inline SegmentRuns::Verdict SegmentRuns::Judge(int node, const CGeoPoint& point) const {
    const Run& run = m_runs[static_cast<size_t>(node)];
    if (!(run.low <= point.y && point.y <= run.high) || point.x > run.right) return Verdict::kMiss;
    return point.x <= run.limit ? Verdict::kSettled : Verdict::kOpen;
}

inline size_t SegmentRuns::Band(double y) const {
    const double position = (y - m_bottom) * m_bandScale;
    const size_t last = m_crowded.size() - 1;
    if (!(position > 0.0)) return 0;
    if (position >= static_cast<double>(static_cast<long long>(last))) return last;
    // Below last, where the signed conversion, one instruction, truncates alike.
    return static_cast<size_t>(static_cast<long long>(position));
}

inline size_t SegmentRuns::BandOf(double y) const {
    if (m_crowded.empty()) return static_cast<size_t>(-1);
    const size_t band = Band(y);
    return m_crowded[band] != 0 ? static_cast<size_t>(-1) : band;
}

inline SegmentRuns::Node SegmentRuns::Child(const Node& node, int which) const {
    const int width = node.width / 2;
    const int first = std::min(node.first + which * width * kBlock, m_segments);
    return Node{2 * node.index + which, width, first, std::min(first + width * kBlock, m_segments)};
}

template <class Ray>
SegmentRuns::Verdict SegmentRuns::JudgeWithSides(const Node& node, const CGeoPoint& point,
                                                 const Ray& ray, int& change) const {
    const Verdict verdict = Judge(node.index, point);
    if (verdict != Verdict::kSettled) return verdict;
    const int sides = SideChange(node, ray);
    if (sides < 0) return Verdict::kOpen;
    change = sides;
    return Verdict::kSettled;
}

template <class Ray>
int SegmentRuns::SideChange(const Node& node, const Ray& ray) const {
    const int first = ray.SideAt(node.first);
    const int last = ray.SideAt(node.end);
    return first >= 0 && last >= 0 ? first ^ last : -1;
}

template <class Ray>
bool SegmentRuns::IsSettled(int segment, const CGeoPoint& point, const Ray& ray) const {
    Node node{1, m_blocks, 0, m_segments};
    for (;;) {
        int change = 0;
        const Verdict verdict = JudgeWithSides(node, point, ray, change);
        if (verdict != Verdict::kOpen) return verdict == Verdict::kSettled;
        if (node.width == 1) return false;
        const Node right = Child(node, 1);
        node = segment >= right.first ? right : Child(node, 0);
    }
}

template <class Ray>
bool SegmentRuns::IsOpen(const Node& node, const CGeoPoint& point, const Ray& ray, int& crossings,
                         bool& settledAny) const {
    int change = 0;
    const Verdict verdict = JudgeWithSides(node, point, ray, change);
    if (verdict == Verdict::kSettled) {
        crossings ^= change;
        settledAny = true;
    }
    return verdict == Verdict::kOpen;
}

template <class Ray, class Visit>
int SegmentRuns::ForEachUnsettled(const CGeoPoint& point, const Ray& ray, HeightMemo& memo,
                                  Visit visit) const {
    int crossings = 0;
    bool settledAny = false;
    const auto visitBlock = [&](const Node& block) {
        for (int i = block.first; i < block.end; ++i) {
            if (!visit(i)) return false;
        }
        return true;
    };
    if (memo.m_runs != this || std::memcmp(&memo.m_y, &point.y, sizeof(double)) != 0) {
        memo.m_runs = this;
        memo.m_y = point.y;
        memo.m_band = BandOf(point.y);
        memo.m_known = 0;
    }
    const size_t band = memo.m_band;
    if (band != static_cast<size_t>(-1)) {
        const size_t start = m_bandStart[band];
        for (size_t p = start; p < m_bandStart[band + 1]; ++p) {
            const Node block = Block(m_bandBlocks[p]);
            const Verdict verdict = Judge(block.index, point);
            if (verdict == Verdict::kMiss) continue;
            if (verdict == Verdict::kSettled) {
                const size_t k = p - start;
                if ((memo.m_known >> k & 1u) == 0) {
                    const int change = SideChange(block, ray);
                    memo.m_change[k] = static_cast<signed char>(change);
                    memo.m_near[k] = change >= 0 && HasNearVertex(block, ray);
                    memo.m_known |= 1u << k;
                }
                // A settled run whose side change is unknown is open.
                if (memo.m_change[k] >= 0) {
                    crossings ^= memo.m_change[k];
                    if (memo.m_near[k] && !VisitNearInBlock(block, ray, crossings, visit))
                        return crossings;
                    continue;
                }
            }
            if (!visitBlock(block)) return crossings;
        }
        return crossings;
    }
    {
        Node pending[64];  // depth-first: at most one waiting sibling per level
        int count = 0;
        pending[count++] = Node{1, m_blocks, 0, m_segments};
        while (count > 0) {
            const Node node = pending[--count];
            if (!IsOpen(node, point, ray, crossings, settledAny)) continue;
            if (node.width == 1) {
                if (!visitBlock(node)) return crossings;
            } else {
                pending[count++] = Child(node, 1);
                pending[count++] = Child(node, 0);
            }
        }
    }
    if (!settledAny) return crossings;
    return ForEachNearUnsettled(point, ray, crossings, visit);
}

// One pass without branches over the heights of a full block, of a length that the
// compiler unrolls; the last block, of fewer vertices, is read one by one.
template <class Ray>
bool SegmentRuns::HasNearVertex(const Node& block, const Ray& ray) const {
    const CGeoPoint* vertices = m_curve.GetData() + block.first;
    const double low = ray.NearLow();
    const double high = ray.NearHigh();
    const auto isNear = [&](int k) { return (vertices[k].y >= low) & (vertices[k].y <= high); };
    double near = 0.0;
    if (block.end - block.first == kBlock) {
        for (int k = 0; k <= kBlock; ++k) near = isNear(k) ? 1.0 : near;
    } else {
        for (int k = 0; k <= block.end - block.first; ++k) near = isNear(k) ? 1.0 : near;
    }
    return near != 0.0;
}

template <class Ray, class Visit>
bool SegmentRuns::VisitNearInBlock(const Node& block, const Ray& ray, int& crossings,
                                   Visit visit) const {
    const auto isAsked = [&](int vertex) {
        const double y = m_curve.ElementAt(vertex).y;
        return ray.NearLow() <= y && y <= ray.NearHigh() && !ray.IsLevel(y);
    };
    bool startAsked = isAsked(block.first);
    for (int i = block.first; i < block.end; ++i) {
        const bool endAsked = isAsked(i + 1);
        if (startAsked || endAsked) {
            crossings ^= ray.SideAt(i) ^ ray.SideAt(i + 1);
            if (!visit(i)) return false;
        }
        startAsked = endAsked;
    }
    return true;
}

// The near vertices that are not level lie below and above the level ones. At each,
// the segment it starts and, unless the previous vertex is one of them too, the
// segment it ends; those in settled runs are asked, their side change taken back.
template <class Ray, class Visit>
int SegmentRuns::ForEachNearUnsettled(const CGeoPoint& point, const Ray& ray, int crossings,
                                      Visit visit) const {
    const auto heightOf = [this](int vertex) { return m_curve.ElementAt(vertex).y; };
    const auto isAsked = [&](double y) {
        return ray.NearLow() <= y && y <= ray.NearHigh() && !ray.IsLevel(y);
    };
    const auto begin = m_verticesByHeight.begin();
    const auto end = m_verticesByHeight.end();
    const auto lowest = std::partition_point(
        begin, end, [&](int vertex) { return heightOf(vertex) < ray.NearLow(); });
    if (lowest == end || heightOf(*lowest) > ray.NearHigh()) return crossings;
    const auto firstLevel = std::partition_point(lowest, end, [&](int vertex) {
        return heightOf(vertex) < ray.y() && !ray.IsLevel(heightOf(vertex));
    });
    const auto pastLevel = std::partition_point(firstLevel, end, [&](int vertex) {
        return heightOf(vertex) <= ray.y() || ray.IsLevel(heightOf(vertex));
    });
    const auto pastHighest = std::partition_point(
        pastLevel, end, [&](int vertex) { return heightOf(vertex) <= ray.NearHigh(); });
    for (const auto& [from, to] :
         {std::pair(lowest, firstLevel), std::pair(pastLevel, pastHighest)}) {
        for (auto at = from; at != to; ++at) {
            const int vertex = *at;
            const int previous = vertex > 0 && !isAsked(heightOf(vertex - 1)) ? vertex - 1 : -1;
            for (const int segment : {vertex, previous}) {
                if (segment < 0 || segment >= m_segments || !IsSettled(segment, point, ray))
                    continue;
                crossings ^= ray.SideAt(segment) ^ ray.SideAt(segment + 1);
                if (!visit(segment)) return crossings;
            }
        }
    }
    return crossings;
}

}  // namespace kestrelle::detail
