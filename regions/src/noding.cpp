#include "noding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "kestrelle/regions/predicates.h"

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

    CGeoPoint Round(const CGeoPoint& p) const {
        if (pitch == 0.0) return p;
        return CGeoPoint(std::nearbyint(p.x / pitch) * pitch, std::nearbyint(p.y / pitch) * pitch);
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

class SplitFinder {
  public:
    SplitFinder(const std::vector<Segment>& segments, const Snapping& snapping)
        : m_segments(segments), m_snapping(snapping) {}

    // Records the splits that the contact of segments i and j asks for.
    void Examine(int i, int j) {
        const Segment& s = m_segments[static_cast<size_t>(i)];
        const Segment& t = m_segments[static_cast<size_t>(j)];
        if (PointEqual(s.left, t.left) && PointEqual(s.right, t.right)) return;
        const int o1 = Orient2D(s.left, s.right, t.left);
        const int o2 = Orient2D(s.left, s.right, t.right);
        if (o1 == 0 && o2 == 0) {
            SplitOnLine(i, t.left);
            SplitOnLine(i, t.right);
            SplitOnLine(j, s.left);
            SplitOnLine(j, s.right);
            return;
        }
        const int o3 = Orient2D(t.left, t.right, s.left);
        const int o4 = Orient2D(t.left, t.right, s.right);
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

// A segment's box in the sweep's lists of active segments, kept apart from the
// segments so that scanning the lists stays in cache.
struct ActiveBox {
    double xHigh;
    double yLow;
    double yHigh;
    int index;
};

// Drops from the list the boxes that end before x and visits those overlapping
// [yLow, yHigh], with the index and low end of each. Branch-free compaction:
// whether a box has ended is hard to predict.
template <class Visit>
void ScanActive(std::vector<ActiveBox>& active, double x, double yLow, double yHigh, Visit visit) {
    size_t kept = 0;
    for (const ActiveBox& box : active) {
        const bool alive = box.xHigh >= x;
        active[kept] = box;
        kept += static_cast<size_t>(alive);
        if (alive & (box.yHigh >= yLow) & (box.yLow <= yHigh)) visit(box.index, box.yLow);
    }
    active.resize(kept);
}

// The active segments of an x sweep, filed by y in horizontal bands, so that a new
// segment meets only the boxes of the bands it spans. Bands are as high as the
// segments are on average, so a box is filed in about two bands.
class ActiveBands {
  public:
    ActiveBands(const std::vector<Segment>& segments, double tolerance) {
        double yMax = -HUGE_VAL, total = 0.0;
        for (const Segment& s : segments) {
            const double low = std::min(s.left.y, s.right.y), high = std::max(s.left.y, s.right.y);
            m_yMin = std::min(m_yMin, low - tolerance);
            yMax = std::max(yMax, high + tolerance);
            total += high - low + 2.0 * tolerance;
        }
        const double range = yMax - m_yMin;
        const double height = total / static_cast<double>(std::max<size_t>(segments.size(), 1));
        double count = height > 0.0 && range > 0.0 ? std::floor(range / height) : 1.0;
        count = std::clamp(count, 1.0, kMaxBands);
        m_scale = range > 0.0 && std::isfinite(range) ? count / range : 0.0;
        m_last = static_cast<size_t>(count) - 1;
        m_bands.resize(m_last + 1);
    }

    void Add(const ActiveBox& box) {
        for (size_t band = Band(box.yLow), last = Band(box.yHigh); band <= last; ++band) {
            m_bands[band].push_back(box);
        }
    }

    // Visits each box overlapping [yLow, yHigh] and reaching x once, in the band
    // where the overlap starts.
    template <class Visit>
    void Scan(double x, double yLow, double yHigh, Visit visit) {
        for (size_t band = Band(yLow), last = Band(yHigh); band <= last; ++band) {
            ScanActive(m_bands[band], x, yLow, yHigh, [&](int j, double boxLow) {
                if (Band(std::max(boxLow, yLow)) == band) visit(j);
            });
        }
    }

  private:
    static constexpr double kMaxBands = 16384.0;

    size_t Band(double y) const {
        const double band = std::floor((y - m_yMin) * m_scale);
        // Not above zero also catches not-a-number, from a range too wide for doubles.
        if (!(band > 0.0)) return 0;
        return band >= static_cast<double>(m_last) ? m_last : static_cast<size_t>(band);
    }

    double m_yMin = HUGE_VAL;
    double m_scale = 0.0;
    size_t m_last = 0;
    std::vector<std::vector<ActiveBox>> m_bands;
};

// Sweeps the segments, sorted by left end point, by x and examines every pair whose
// boxes (grown by the tolerance) overlap and of which at least one changed in the
// last round: a changed segment meets every active one, an unchanged one only the
// active changed ones. Stops early, with more than the limit, once it is passed.
std::vector<Split> FindSplits(const std::vector<Segment>& segments,
                              const std::vector<char>& changed, const Snapping& snapping,
                              size_t limit) {
    const double tolerance = snapping.tolerance;
    SplitFinder finder(segments, snapping);
    ActiveBands all(segments, tolerance);
    ActiveBands changedOnly(segments, tolerance);
    for (size_t i = 0; i < segments.size(); ++i) {
        const Segment& s = segments[i];
        const double yLow = std::min(s.left.y, s.right.y) - tolerance;
        const double yHigh = std::max(s.left.y, s.right.y) + tolerance;
        const int index = static_cast<int>(i);
        const auto examine = [&finder, index](int j) { finder.Examine(j, index); };
        (changed[i] ? all : changedOnly).Scan(s.left.x - tolerance, yLow, yHigh, examine);
        if (finder.SplitCount() > limit) break;
        const ActiveBox box{s.right.x + tolerance, yLow, yHigh, index};
        all.Add(box);
        if (changed[i]) changedOnly.Add(box);
    }
    return finder.TakeSplits();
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

// Replaces every split segment by its pieces; marks which segments are new.
void ApplySplits(std::vector<Segment>& segments, std::vector<Split>& splits,
                 std::vector<char>& changed) {
    std::sort(splits.begin(), splits.end(),
              [](const Split& a, const Split& b) { return a.segment < b.segment; });
    std::vector<Segment> result;
    std::vector<char> resultChanged;
    result.reserve(segments.size() + splits.size());
    std::vector<CGeoPoint> points;
    size_t next = 0;
    for (size_t i = 0; i < segments.size(); ++i) {
        const Segment& s = segments[i];
        points.clear();
        for (; next < splits.size() && static_cast<size_t>(splits[next].segment) == i; ++next) {
            points.push_back(splits[next].point);
        }
        if (points.empty()) {
            result.push_back(s);
            resultChanged.push_back(0);
            continue;
        }
        const double dx = s.right.x - s.left.x;
        const double dy = s.right.y - s.left.y;
        const auto along = [&](const CGeoPoint& p) {
            return (p.x - s.left.x) * dx + (p.y - s.left.y) * dy;
        };
        std::sort(points.begin(), points.end(),
                  [&](const CGeoPoint& a, const CGeoPoint& b) { return along(a) < along(b); });
        CGeoPoint from = s.left;
        for (const CGeoPoint& p : points) {
            AppendPiece(s, from, p, result);
            from = p;
        }
        AppendPiece(s, from, s.right, result);
        resultChanged.resize(result.size(), 1);
    }
    segments.swap(result);
    changed.swap(resultChanged);
}

// Sorts the segments by (left, right) and merges equal ones, summing their windings;
// a merged segment has changed when any of its parts has.
void MergeDuplicates(std::vector<Segment>& segments, std::vector<char>& changed) {
    std::vector<size_t> order(segments.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&segments](size_t a, size_t b) {
        const Segment& s = segments[a];
        const Segment& t = segments[b];
        return PointLess(s.left, t.left) ||
               (PointEqual(s.left, t.left) && PointLess(s.right, t.right));
    });
    std::vector<Segment> merged;
    std::vector<char> mergedChanged;
    merged.reserve(segments.size());
    mergedChanged.reserve(segments.size());
    for (size_t i : order) {
        const Segment& s = segments[i];
        if (!merged.empty() && PointEqual(merged.back().left, s.left) &&
            PointEqual(merged.back().right, s.right)) {
            merged.back().winding[0] += s.winding[0];
            merged.back().winding[1] += s.winding[1];
            mergedChanged.back() = static_cast<char>(mergedChanged.back() | changed[i]);
        } else {
            merged.push_back(s);
            mergedChanged.push_back(changed[i]);
        }
    }
    segments.swap(merged);
    changed.swap(mergedChanged);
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

// Splits until no contact is left; false when the rounds do not settle. Without a
// grid, after the first round only the contacts that rounding made remain: they
// must be sparse and become fewer each round; when they do not, points are
// clustering closer than rounding to doubles resolves. On a grid the rounds settle
// as snap rounding does, given rounds enough.
bool SplitUntilSettled(std::vector<Segment>& segments, const Snapping& snapping) {
    const bool onGrid = snapping.pitch > 0.0;
    const int maxRounds = onGrid ? kMaxGridRounds : kMaxRounds;
    std::vector<char> changed(segments.size(), 1);
    MergeDuplicates(segments, changed);
    size_t previous = SIZE_MAX;
    for (int round = 0; round < maxRounds; ++round) {
        const bool bounded = !onGrid && round > 0;
        std::vector<Split> splits =
            FindSplits(segments, changed, snapping, bounded ? segments.size() : SIZE_MAX);
        if (splits.empty()) return true;
        if (bounded && (splits.size() >= previous || splits.size() > segments.size())) return false;
        previous = round == 0 ? SIZE_MAX - 1 : splits.size();
        ApplySplits(segments, splits, changed);
        MergeDuplicates(segments, changed);
    }
    return false;
}

}  // namespace

Segment MakeSegment(const CGeoPoint& from, const CGeoPoint& to, int operand) {
    Segment s;
    const bool forward = PointLess(from, to);
    s.left = forward ? from : to;
    s.right = forward ? to : from;
    s.winding[static_cast<size_t>(operand)] = forward ? 1 : -1;
    return s;
}

std::vector<Segment> NodeSegments(std::vector<Segment> segments) {
    const double largest = LargestCoordinate(segments);
    if (largest == 0.0) return {};
    // First crossing points rounded to doubles alone, then ever coarser grids.
    std::vector<Segment> noded = segments;
    if (SplitUntilSettled(noded, Snapping{0.0, std::ldexp(largest, -50)})) return noded;
    for (int step : kGridBitSteps) {
        const double pitch = std::ldexp(1.0, std::ilogb(largest) - kFirstGridBits + step);
        const Snapping snapping{pitch, pitch / 2.0};
        noded = RoundToGrid(segments, snapping);
        if (SplitUntilSettled(noded, snapping)) return noded;
    }
    throw std::runtime_error("regions: the crossings of the input could not be resolved");
}

}  // namespace kestrelle::regions
