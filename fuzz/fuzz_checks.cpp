#include "fuzz_checks.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace kestrelle::fuzz {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Directions closer than this angle (in radians) cannot be told apart reliably.
constexpr double kAngleMargin = 1e-9;

void Print(const NamedCurve& named) {
    std::fprintf(stderr, "%s (%d vertices):", named.name, named.curve.GetPointCount());
    for (int i = 0; i < named.curve.GetPointCount(); ++i) {
        const CGeoPoint p = named.curve.GetPoint(i);
        std::fprintf(stderr, " (%.17g, %.17g)", p.x, p.y);
    }
    std::fprintf(stderr, "\n");
}

// The corners of a closed curve, without its closing vertex and without corners
// that repeat the one before them, so that no segment has zero length.
std::vector<CGeoPoint> DistinctCorners(const CGeoCurve& curve) {
    std::vector<CGeoPoint> corners;
    for (int i = 0; i + 1 < curve.GetPointCount(); ++i) {
        const CGeoPoint p = curve.GetPoint(i);
        if (corners.empty() || !SamePoint(corners.back(), p)) corners.push_back(p);
    }
    while (corners.size() > 1 && SamePoint(corners.front(), corners.back())) corners.pop_back();
    return corners;
}

struct CornerRing {
    std::vector<CGeoPoint> corners;

    size_t Count() const { return corners.size(); }
    const CGeoPoint& At(size_t k) const { return corners[k % corners.size()]; }
    const CGeoPoint& Before(size_t k) const { return At(k + corners.size() - 1); }
    CGeoSegment Segment(size_t k) const { return CGeoSegment(At(k), At(k + 1)); }
};

// The direction from a corner to another point, in 0 .. 2 pi.
double Direction(const CGeoPoint& from, const CGeoPoint& to) {
    const double angle = std::atan2(to.y - from.y, to.x - from.x);
    return angle < 0.0 ? angle + 2.0 * kPi : angle;
}

// The angle turned counter-clockwise from direction `from` to direction `to`.
double TurnBetween(double from, double to) {
    const double turn = to - from;
    return turn < 0.0 ? turn + 2.0 * kPi : turn;
}

bool NearlyNoTurn(double turn) { return turn < kAngleMargin || turn > 2.0 * kPi - kAngleMargin; }

// Passage one comes from corner p1 through v to n1, passage two from p2 through v
// to n2. They cross when the two ends of passage two lie on different sides of
// passage one. False also when two of the four directions nearly coincide.
bool PassagesTouchOnly(const CGeoPoint& v, const CGeoPoint& p1, const CGeoPoint& n1,
                       const CGeoPoint& p2, const CGeoPoint& n2) {
    const double base = Direction(v, p1);
    const double sector = TurnBetween(base, Direction(v, n1));
    const double in = TurnBetween(base, Direction(v, p2));
    const double out = TurnBetween(base, Direction(v, n2));
    for (const double turn : {sector, in, out}) {
        if (NearlyNoTurn(turn)) return false;
    }
    if (std::fabs(in - sector) < kAngleMargin || std::fabs(out - sector) < kAngleMargin) {
        return false;
    }
    return (in < sector) == (out < sector);
}

bool BoxesMeet(const CGeoSegment& s, const CGeoSegment& t) {
    const auto meet = [](double s0, double s1, double t0, double t1) {
        return std::fmin(s0, s1) <= std::fmax(t0, t1) + GEO_EPS &&
               std::fmin(t0, t1) <= std::fmax(s0, s1) + GEO_EPS;
    };
    return meet(s.GetStart().x, s.GetEnd().x, t.GetStart().x, t.GetEnd().x) &&
           meet(s.GetStart().y, s.GetEnd().y, t.GetStart().y, t.GetEnd().y);
}

// An end point of both segments, to the last bit, lies within GEO_EPS of point.
bool MeetAtSharedEnd(const CGeoSegment& s, const CGeoSegment& t, const CGeoPoint& point) {
    for (const CGeoPoint& end : {s.GetStart(), s.GetEnd()}) {
        if ((SamePoint(end, t.GetStart()) || SamePoint(end, t.GetEnd())) && end.IsEqual(point)) {
            return true;
        }
    }
    return false;
}

// Segments s and t meet only at a shared end point, or touch along each other, or
// not at all.
bool MeetOnlyAtSharedEnd(const CGeoSegment& s, const CGeoSegment& t, bool overlapAllowed) {
    CGeoPoint point;
    const int result = t.Intersect(s, point, false);
    if (result == 1) return MeetAtSharedEnd(s, t, point);
    if (result == 2) return overlapAllowed || !BoxesMeet(s, t);
    return true;
}

bool AreNeighbours(size_t i, size_t j, size_t count) {
    return j == i + 1 || (i == 0 && j + 1 == count);
}

// Every corner passed twice is touched, not crossed; none is passed three times.
bool RepeatedCornersTouchOnly(const CornerRing& ring) {
    for (size_t p = 0; p < ring.Count(); ++p) {
        int repeats = 0;
        for (size_t q = p + 1; q < ring.Count(); ++q) {
            if (!SamePoint(ring.At(p), ring.At(q))) continue;
            if (++repeats > 1) return false;
            if (!PassagesTouchOnly(ring.At(p), ring.Before(p), ring.At(p + 1), ring.Before(q),
                                   ring.At(q + 1))) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

void Fail(const char* invariant, std::initializer_list<NamedCurve> curves) {
    Fail(invariant, std::vector<NamedCurve>(curves));
}

void Fail(const char* invariant, const std::vector<NamedCurve>& curves) {
    std::fprintf(stderr, "\n==== fuzz invariant broken: %s\n", invariant);
    for (const NamedCurve& named : curves) Print(named);
    std::fflush(stderr);
    std::abort();
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SamePoint(const CGeoPoint& a, const CGeoPoint& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y);
}

bool SameCurve(const CGeoCurve& a, const CGeoCurve& b) {
    if (a.GetPointCount() != b.GetPointCount() || a.GetCapacity() != b.GetCapacity()) return false;
    for (int i = 0; i < a.GetPointCount(); ++i) {
        if (!SamePoint(a.ElementAt(i), b.ElementAt(i))) return false;
    }
    return true;
}

bool SameInts(const CIntArray& a, const CIntArray& b) {
    if (a.GetSize() != b.GetSize()) return false;
    for (int i = 0; i < a.GetSize(); ++i) {
        if (a.ElementAt(i) != b.ElementAt(i)) return false;
    }
    return true;
}

bool SameCurves(const CCurveArray& a, const CCurveArray& b) {
    if (a.GetSize() != b.GetSize()) return false;
    for (int i = 0; i < a.GetSize(); ++i) {
        if (!SameCurve(a.ElementAt(i), b.ElementAt(i))) return false;
    }
    return true;
}

bool ContactsInserted(const CGeoCurve& before, const CGeoCurve& after, const CIntArray& indices,
                      int first, int count) {
    if (indices.GetSize() != first + count) return false;
    if (before.GetPointCount() == 0) return count == 0 && after.GetPointCount() == 0;
    if (after.GetPointCount() != before.GetPointCount() + count) return false;
    int previous = 0;
    for (int k = first; k < first + count; ++k) {
        const int index = indices.ElementAt(k);
        if (index <= previous || index >= after.GetPointCount() - 1) return false;
        previous = index;
    }
    int next = first;  // the next contact index to leave out
    int kept = 0;
    for (int i = 0; i < after.GetPointCount(); ++i) {
        if (next < first + count && indices.ElementAt(next) == i) {
            ++next;
            continue;
        }
        if (!SamePoint(after.ElementAt(i), before.ElementAt(kept++))) return false;
    }
    return true;
}

bool IsTame(const CGeoCurve& curve, double limit) {
    for (int i = 0; i < curve.GetPointCount(); ++i) {
        const CGeoPoint p = curve.ElementAt(i);
        if (!(std::fabs(p.x) <= limit && std::fabs(p.y) <= limit)) return false;
    }
    return true;
}

bool IsFinite(const CGeoCurve& curve) {
    for (int i = 0; i < curve.GetPointCount(); ++i) {
        const CGeoPoint p = curve.ElementAt(i);
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    }
    return true;
}

double Perimeter(const CGeoCurve& curve) {
    double length = 0.0;
    for (int i = 0; i < curve.GetSegmentCount(); ++i) {
        length += curve.ElementAt(i).DistanceTo(curve.ElementAt(i + 1));
    }
    return length;
}

int VertexCount(const CCurveArray& curves) {
    int count = 0;
    for (int i = 0; i < curves.GetSize(); ++i) count += curves.ElementAt(i).GetPointCount();
    return count;
}

bool DoesNotCrossItself(const CGeoCurve& curve) {
    if (!curve.IsClosed()) return false;
    const CornerRing ring{DistinctCorners(curve)};
    const size_t count = ring.Count();
    if (count < 3) return false;
    for (size_t k = 0; k < count; ++k) {
        // Turning straight back runs along the segment just drawn.
        const CGeoPoint& v = ring.At(k);
        const double turn = TurnBetween(Direction(v, ring.Before(k)), Direction(v, ring.At(k + 1)));
        if (NearlyNoTurn(turn)) return false;
    }
    for (size_t i = 0; i < count; ++i) {
        for (size_t j = i + 1; j < count; ++j) {
            if (AreNeighbours(i, j, count)) continue;
            if (!MeetOnlyAtSharedEnd(ring.Segment(i), ring.Segment(j), false)) return false;
        }
    }
    return RepeatedCornersTouchOnly(ring);
}

bool MeetOnlyAtSharedCorners(const CGeoCurve& a, const CGeoCurve& b) {
    const CornerRing ringA{DistinctCorners(a)};
    const CornerRing ringB{DistinctCorners(b)};
    for (size_t i = 0; i < ringA.Count(); ++i) {
        for (size_t j = 0; j < ringB.Count(); ++j) {
            if (!MeetOnlyAtSharedEnd(ringA.Segment(i), ringB.Segment(j), true)) return false;
        }
    }
    return true;
}

}  // namespace kestrelle::fuzz
