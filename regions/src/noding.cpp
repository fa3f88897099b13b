#include "noding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

#include "orientation.h"
#include "pair_search.h"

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

// Records the splits that the contacts of pairs of segments ask for, until there are
// more than a limit.
class SplitFinder final : public PairVisitor {
  public:
    SplitFinder(const std::vector<Segment>& segments, const Snapping& snapping, size_t limit)
        : m_segments(segments), m_snapping(snapping), m_limit(limit) {}

    // Records the splits that the contact of segments first and second asks for.
    void Meet(size_t first, size_t second) override {
        const auto i = static_cast<int>(first);
        const auto j = static_cast<int>(second);
        const Segment& s = m_segments[first];
        const Segment& t = m_segments[second];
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

    bool Done() const override { return m_splits.size() > m_limit; }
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
    const size_t m_limit;
    std::vector<Split> m_splits;
};

// The splits that the contacts of the segments ask for, from the pairs of which at
// least one changed in the last round. Stops early, with more than the limit, once
// it is passed.
std::vector<Split> FindSplits(const std::vector<Segment>& segments,
                              const std::vector<char>& changed, const Snapping& snapping,
                              size_t limit) {
    SplitFinder finder(segments, snapping, limit);
    VisitNearPairs(segments, changed, snapping.tolerance, finder);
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
