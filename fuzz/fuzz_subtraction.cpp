// Subtraction: the indexed searches give the reference result bit for bit; a
// refused subtraction changes nothing; tame closed curves give a closed, finite
// result. With kCheckSubtractionBounds, on curves that do not cross themselves,
// where no segment of B crosses A twice, and whose true difference one curve can
// state: the difference is no larger than the curve it was cut from (up to what the
// vertex merge may add), and where it is the true difference, cutting the same
// curve again adds no vertex.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "curve_search.h"
#include "fuzz_checks.h"
#include "fuzz_input.h"
#include "kestrelle/regions/region_operations.h"

namespace {

using kestrelle::detail::Search;
using namespace kestrelle::fuzz;

// The coordinate size up to which the tolerances hold (see docs/guarantees.md):
// beyond it rounding alone moves contacts by GEO_EPS, and the bounds are not promised.
constexpr double kToleranceRange = 1000.0;

// How far the merge of vertices closer than 5 GEO_MERGE_TOL may move the boundary.
constexpr double kMergeDistance = 5.0 * GEO_MERGE_TOL;

struct Difference {
    bool done;
    CGeoCurve curve;
};

Difference Subtract(const CGeoCurve& a, const CGeoCurve& b, Search search) {
    Difference difference{false, a};
    difference.done = kestrelle::detail::Subtract(difference.curve, b, search);
    return difference;
}

// The area of the true difference (by the region layer) when one curve can state
// it: one region without holes, wider than the vertex merge can blur. A difference
// in several parts, with a hole, or a sliver is beyond a single curve: then none.
std::optional<double> AreaOneCurveCanState(const CGeoCurve& a, const CGeoCurve& b) {
    CGeoPolygonSet minuend, cutter;
    minuend.AddPolygon(a);
    cutter.AddPolygon(b);
    try {
        const CGeoPolygonSet truth = kestrelle::regions::Difference(minuend, cutter);
        if (truth.GetPolygonCount() != 1 || truth.GetHoleCount() != 0) return std::nullopt;
        const double area = std::fabs(truth.GetRing(0).curve.GetArea());
        if (!(area > kMergeDistance * Perimeter(a))) return std::nullopt;
        return area;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The distance from p to the segment from s to e.
double DistanceToSegment(const CGeoPoint& p, const CGeoPoint& s, const CGeoPoint& e) {
    const double dx = e.x - s.x;
    const double dy = e.y - s.y;
    const double lengthSquared = dx * dx + dy * dy;
    const double along =
        lengthSquared > 0.0 ? ((p.x - s.x) * dx + (p.y - s.y) * dy) / lengthSquared : 0.0;
    const double t = std::clamp(along, 0.0, 1.0);
    return p.DistanceTo(CGeoPoint(s.x + t * dx, s.y + t * dy));
}

// Whether each vertex of one curve touches the other curve or stays farther from it
// than the vertex merge reaches: vertices meet exactly or not at all, and a vertex
// lies on the other's segment within GEO_EPS or apart. Near coincidences within the
// merge distance are where the merge moves the boundary across the other curve, so
// that a second cut may place a contact again, and the bounds are not promised.
bool TouchOrStayApart(const CGeoCurve& a, const CGeoCurve& b) {
    for (int i = 0; i < a.GetPointCount(); ++i) {
        for (int j = 0; j < b.GetPointCount(); ++j) {
            const double distance = a.ElementAt(i).DistanceTo(b.ElementAt(j));
            if (distance > 0.0 && distance < kMergeDistance) return false;
        }
    }
    for (const auto& [from, to] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
        for (int i = 0; i < from->GetPointCount(); ++i) {
            for (int j = 0; j < to->GetSegmentCount(); ++j) {
                const double distance =
                    DistanceToSegment(from->ElementAt(i), to->ElementAt(j), to->ElementAt(j + 1));
                if (distance > GEO_EPS && distance < kMergeDistance) return false;
            }
        }
    }
    return true;
}

// Whether each segment of B meets A at most once away from its ends. A segment that
// crosses A's boundary twice runs out of A and back: a path of B that A holds by its
// vertices may take it outside A, as the described rules allow, and the bounds are
// not promised.
bool CutterSegmentsMeetOnceInside(const CGeoCurve& a, const CGeoCurve& b) {
    CGeoCurve withContacts(a);
    CIntArray vertexAt;
    CIntArray segmentOf;
    const int contacts = kestrelle::detail::InsertCommonPoints(withContacts, b, vertexAt, segmentOf,
                                                               Search::kReference);
    std::vector<int> inside(static_cast<std::size_t>(b.GetSegmentCount()), 0);
    for (int k = 0; k < contacts; ++k) {
        const int segment = segmentOf.GetAt(k);
        const CGeoPoint& contact = withContacts.ElementAt(vertexAt.GetAt(k));
        if (contact.IsEqual(b.GetPoint(segment)) || contact.IsEqual(b.GetPoint(segment + 1)))
            continue;
        if (++inside[static_cast<std::size_t>(segment)] > 1) return false;
    }
    return true;
}

// Whether B passes more than once through a point on A's boundary. Which of B's
// visits a contact there stands for is then open, and a stretch of A inside B may
// find neither path of B inside A and be cut off straight, a described limit.
bool CutterPassesTwiceThroughA(const CGeoCurve& a, const CGeoCurve& b) {
    const int corners = b.GetPointCount() - 1;  // the closing vertex repeats the first
    for (int i = 0; i < corners; ++i) {
        const CGeoPoint& p = b.ElementAt(i);
        bool onA = false;
        for (int s = 0; s < a.GetSegmentCount() && !onA; ++s)
            onA = DistanceToSegment(p, a.ElementAt(s), a.ElementAt(s + 1)) <= GEO_EPS;
        if (!onA) continue;
        // A later visit, not the same vertex repeated in a row.
        for (int j = i + 1; j < corners; ++j) {
            if (b.ElementAt(j).IsEqual(p) && !b.ElementAt(j - 1).IsEqual(p)) return true;
        }
    }
    return false;
}

// The difference never grows. Where the cut replaced every stretch inside B by a
// path of B (its area is the true one, up to the vertex merge), cutting again adds
// no vertex; a stretch cut off straight is among the described limits, and may
// leave a sliver whose second cut places a contact afresh.
void CheckBounds(const CGeoCurve& a, const CGeoCurve& b, const CGeoCurve& difference,
                 double trueArea) {
    const double blur = kMergeDistance * Perimeter(a);
    const double area = std::fabs(difference.GetArea());
    Expect(area <= std::fabs(a.GetArea()) + blur,
           "the difference is no larger than the curve cut from",
           {{"A", a}, {"B", b}, {"A - B", difference}});
    if (!(std::fabs(area - trueArea) <= blur)) return;
    CGeoCurve again(difference);
    again.Subtract(b);
    Expect(again.GetPointCount() <= difference.GetPointCount(),
           "cutting the same curve again adds no vertex",
           {{"A", a}, {"B", b}, {"A - B", difference}, {"(A - B) - B", again}});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const CGeoCurve a = input.Curve();
    const CGeoCurve b = input.RelatedCurve(a);
    const auto expect = [&](bool holds, const char* invariant, const CGeoCurve& result) {
        Expect(holds, invariant, {{"A", a}, {"B", b}, {"result", result}});
    };

    const Difference reference = Subtract(a, b, Search::kReference);
    const Difference indexed = Subtract(a, b, Search::kIndexed);
    expect(reference.done == indexed.done && SameCurve(reference.curve, indexed.curve),
           "indexed subtraction equals the reference", indexed.curve);
    CGeoCurve member(a);
    expect(member.Subtract(b) == indexed.done && SameCurve(member, indexed.curve),
           "the member function takes the indexed search", member);
    CGeoCurve self(a);
    self.Subtract(self);
    expect(SameCurve(self, Subtract(a, a, Search::kIndexed).curve),
           "a curve cut by itself as by a copy", self);

    const bool closed = a.IsClosed() && b.IsClosed();
    expect(reference.done == closed, "only closed curves are subtracted", reference.curve);
    if (!closed) {
        expect(SameCurve(reference.curve, a), "a refused subtraction changes nothing",
               reference.curve);
        return 0;
    }
    if (!IsTame(a) || !IsTame(b)) return 0;
    expect(reference.curve.IsClosed() && IsFinite(reference.curve),
           "tame curves give a closed, finite difference", reference.curve);
    if (kCheckSubtractionBounds && IsTame(a, kToleranceRange) && IsTame(b, kToleranceRange) &&
        DoesNotCrossItself(a) && DoesNotCrossItself(b) && TouchOrStayApart(a, b) &&
        CutterSegmentsMeetOnceInside(a, b) && !CutterPassesTwiceThroughA(a, b)) {
        if (const std::optional<double> trueArea = AreaOneCurveCanState(a, b))
            CheckBounds(a, b, reference.curve, *trueArea);
    }
    return 0;
}
