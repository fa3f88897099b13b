// The region layer: normalise and the four set operations. A selector byte picks
// the operation (bits 0-2, modulo 5) and the fill rule (bit 3: nonzero); then come
// the curves of A and those of B, the first of B related to the first of A. Input
// with a coordinate that is not finite, or outside the exact predicates' range (zero,
// or 1e-140 to 1e150 in size), is refused with std::invalid_argument. On tame input
// the result is a valid region: closed rings, outers counter-clockwise
// and holes clockwise, no two rings crossing or overlapping along an edge by the
// exact predicates, every hole inside its outer; and its area agrees with the
// others' (|A u B| = |A| + |B| - |A n B|, ...) within a relative tolerance.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "fuzz_checks.h"
#include "fuzz_input.h"
#include "kestrelle/regions/predicates.h"
#include "kestrelle/regions/region_operations.h"

namespace {

using namespace kestrelle::fuzz;
using kestrelle::regions::FillRule;
using kestrelle::regions::Orient2D;

enum class Operation { Normalise, Union, Intersection, Difference, Xor };

struct Inputs {
    Operation operation;
    FillRule rule;
    std::vector<CGeoCurve> a;
    std::vector<CGeoCurve> b;
};

Inputs Decode(FuzzInput& input) {
    Inputs inputs;
    const std::uint8_t selector = input.Byte();
    inputs.operation = static_cast<Operation>((selector & 7) % 5);
    inputs.rule = (selector & 8) != 0 ? FillRule::NonZero : FillRule::EvenOdd;
    inputs.a = input.Curves(3);
    inputs.b.push_back(input.RelatedCurve(inputs.a.front()));
    for (int more = input.Choice(3); more > 0; --more) {
        inputs.b.push_back(input.RelatedCurve(inputs.b.back()));
    }
    return inputs;
}

CGeoPolygonSet RegionOf(const std::vector<CGeoCurve>& curves) {
    CGeoPolygonSet region;
    for (const CGeoCurve& curve : curves) region.AddPolygon(curve);
    return region;
}

// Reports the broken invariant with every curve of the inputs and the result.
[[noreturn]] void FailOn(const char* invariant, const Inputs& inputs,
                         const CGeoPolygonSet& result) {
    std::vector<NamedCurve> curves;
    for (const CGeoCurve& curve : inputs.a) curves.push_back({"A", curve});
    for (const CGeoCurve& curve : inputs.b) curves.push_back({"B", curve});
    for (const GeoRing& ring : result.GetRings()) {
        curves.push_back(
            {ring.role == GeoRingRole::Outer ? "result outer" : "result hole", ring.curve});
    }
    Fail(invariant, curves);
}

// Every coordinate zero, or between 1e-140 and 1e150 in size: where the exact
// predicates' products neither underflow nor overflow.
bool InPredicateRange(const CGeoCurve& curve) {
    for (int i = 0; i < curve.GetPointCount(); ++i) {
        for (const double value : {curve.GetPoint(i).x, curve.GetPoint(i).y}) {
            const double size = std::fabs(value);
            if (value != 0.0 && !(size >= 1e-140 && size <= 1e150)) return false;
        }
    }
    return true;
}

bool AllInPredicateRange(const std::vector<CGeoCurve>& curves) {
    return std::all_of(curves.begin(), curves.end(), InPredicateRange);
}

bool AllTame(const std::vector<CGeoCurve>& curves) {
    return std::all_of(curves.begin(), curves.end(),
                       [](const CGeoCurve& curve) { return IsTame(curve); });
}

// The turn at the lowest vertex (lowest x, then y) of a closed ring, a corner of any
// simple ring: +1 counter-clockwise.
int Turn(const CGeoCurve& ring) {
    const int count = ring.GetPointCount() - 1;
    int lowest = 0;
    for (int i = 1; i < count; ++i) {
        const CGeoPoint p = ring.GetPoint(i), q = ring.GetPoint(lowest);
        if (p.x < q.x || (p.x == q.x && p.y < q.y)) lowest = i;
    }
    return Orient2D(ring.GetPoint((lowest + count - 1) % count), ring.GetPoint(lowest),
                    ring.GetPoint(lowest + 1));
}

bool Between(double a, double b, double value) {
    return std::min(a, b) <= value && value <= std::max(a, b);
}

// Whether c, on the line through a and b, lies strictly between them.
bool StrictlyInside(const CGeoPoint& a, const CGeoPoint& b, const CGeoPoint& c) {
    if (a.x != b.x) return std::min(a.x, b.x) < c.x && c.x < std::max(a.x, b.x);
    return std::min(a.y, b.y) < c.y && c.y < std::max(a.y, b.y);
}

// Two segments cross at a point inside both, or overlap along a stretch.
bool CrossOrOverlap(const CGeoPoint& a, const CGeoPoint& b, const CGeoPoint& c,
                    const CGeoPoint& d) {
    const int c1 = Orient2D(a, b, c), c2 = Orient2D(a, b, d);
    const int c3 = Orient2D(c, d, a), c4 = Orient2D(c, d, b);
    if (c1 * c2 < 0 && c3 * c4 < 0) return true;
    if (c1 != 0 || c2 != 0) return false;
    // Collinear: they overlap when an end of one lies strictly inside the other, or
    // both are the same segment.
    const bool same = (a.x == c.x && a.y == c.y && b.x == d.x && b.y == d.y) ||
                      (a.x == d.x && a.y == d.y && b.x == c.x && b.y == c.y);
    return same || StrictlyInside(a, b, c) || StrictlyInside(a, b, d) || StrictlyInside(c, d, a) ||
           StrictlyInside(c, d, b);
}

// No two edges of the result, of one ring or of two, cross or overlap.
bool NoEdgesCross(const CGeoPolygonSet& result) {
    std::vector<CGeoSegment> edges;
    for (const GeoRing& ring : result.GetRings()) {
        for (int i = 0; i + 1 < ring.curve.GetPointCount(); ++i) {
            edges.push_back(CGeoSegment(ring.curve.GetPoint(i), ring.curve.GetPoint(i + 1)));
        }
    }
    for (std::size_t i = 0; i < edges.size(); ++i) {
        for (std::size_t j = i + 1; j < edges.size(); ++j) {
            if (CrossOrOverlap(edges[i].GetStart(), edges[i].GetEnd(), edges[j].GetStart(),
                               edges[j].GetEnd())) {
                return false;
            }
        }
    }
    return true;
}

// Where the point lies against the closed ring, exactly: 1 inside, 0 on it, -1 out.
int Locate(const CGeoCurve& ring, const CGeoPoint& point) {
    bool inside = false;
    for (int i = 0; i + 1 < ring.GetPointCount(); ++i) {
        const CGeoPoint p = ring.GetPoint(i), q = ring.GetPoint(i + 1);
        const int side = Orient2D(p, q, point);
        if (side == 0 && Between(p.x, q.x, point.x) && Between(p.y, q.y, point.y)) return 0;
        if ((p.y > point.y) != (q.y > point.y) && (q.y > p.y ? side > 0 : side < 0)) {
            inside = !inside;
        }
    }
    return inside ? 1 : -1;
}

// Every hole has a vertex strictly inside the outer of its polygon and none outside.
bool HolesInsideTheirOuters(const CGeoPolygonSet& result) {
    for (int p = 0; p < result.GetPolygonCount(); ++p) {
        const std::vector<int> rings = result.GetRingsOfPolygon(p);
        const CGeoCurve& outer = result.GetRing(rings.front()).curve;
        for (std::size_t k = 1; k < rings.size(); ++k) {
            const CGeoCurve& hole = result.GetRing(rings[k]).curve;
            bool inside = false;
            for (int i = 0; i < hole.GetPointCount(); ++i) {
                const int where = Locate(outer, hole.GetPoint(i));
                if (where < 0) return false;
                inside = inside || where > 0;
            }
            if (!inside) return false;
        }
    }
    return true;
}

void CheckValid(const Inputs& inputs, const CGeoPolygonSet& result) {
    for (const GeoRing& ring : result.GetRings()) {
        const CGeoCurve& curve = ring.curve;
        if (curve.GetPointCount() < 4 || !SamePoint(curve.GetFirstPoint(), curve.GetLastPoint())) {
            FailOn("every result ring is closed", inputs, result);
        }
        const int turn = Turn(curve);
        if (ring.role == GeoRingRole::Outer ? turn <= 0 : turn >= 0) {
            FailOn("outers turn counter-clockwise, holes clockwise", inputs, result);
        }
    }
    if (!NoEdgesCross(result)) FailOn("no two result edges cross or overlap", inputs, result);
    if (!HolesInsideTheirOuters(result)) {
        FailOn("every hole lies inside its outer", inputs, result);
    }
}

double Area(const CGeoPolygonSet& region) {
    double area = 0.0;
    for (const GeoRing& ring : region.GetRings()) area += ring.curve.GetArea();
    return area;
}

double LargestCoordinate(const std::vector<CGeoCurve>& curves) {
    double largest = 0.0;
    for (const CGeoCurve& curve : curves) {
        for (int i = 0; i < curve.GetPointCount(); ++i) {
            largest =
                std::max({largest, std::fabs(curve.GetPoint(i).x), std::fabs(curve.GetPoint(i).y)});
        }
    }
    return largest;
}

int CornerCount(const std::vector<CGeoCurve>& curves) {
    int count = 0;
    for (const CGeoCurve& curve : curves) count += curve.GetPointCount();
    return count;
}

// Runs the selected operation, checks its result, and checks its area against the
// areas of the normalised inputs and of their intersection or union.
void CheckOperation(const Inputs& inputs) {
    using namespace kestrelle::regions;
    const CGeoPolygonSet a = RegionOf(inputs.a);
    const CGeoPolygonSet b = RegionOf(inputs.b);
    const FillRule rule = inputs.rule;
    const double areaA = Area(Normalise(a, rule));
    const double areaB = Area(Normalise(b, rule));
    CGeoPolygonSet result;
    double expected = 0.0;
    if (inputs.operation == Operation::Normalise) {
        result = Normalise(a, rule);
        expected = Area(Normalise(result, rule));
    } else {
        const double both = Area(Intersection(a, b, rule));
        switch (inputs.operation) {
            case Operation::Union:
                result = Union(a, b, rule);
                expected = areaA + areaB - both;
                break;
            case Operation::Intersection:
                result = Intersection(a, b, rule);
                expected = areaA + areaB - Area(Union(a, b, rule));
                break;
            case Operation::Difference:
                result = Difference(a, b, rule);
                expected = areaA - both;
                break;
            default:
                result = SymmetricDifference(a, b, rule);
                expected = areaA + areaB - 2.0 * both;
                break;
        }
    }
    CheckValid(inputs, result);
    // Rounding of crossings and of snapping moves vertices by about 2^-42 of the
    // largest coordinate; the area sums round at the square of it.
    std::vector<CGeoCurve> all = inputs.a;
    all.insert(all.end(), inputs.b.begin(), inputs.b.end());
    const double largest = LargestCoordinate(all);
    const double slack = 1e-9 * (areaA + areaB) +
                         1e-11 * largest * largest * (CornerCount(all) + result.GetVertexCount());
    if (std::fabs(Area(result) - expected) > slack) {
        FailOn("the result's area agrees with the inputs' areas", inputs, result);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const Inputs inputs = Decode(input);
    if (!AllInPredicateRange(inputs.a) || !AllInPredicateRange(inputs.b)) {
        try {
            kestrelle::regions::Union(RegionOf(inputs.a), RegionOf(inputs.b), inputs.rule);
        } catch (const std::invalid_argument&) {
            return 0;
        }
        FailOn("a coordinate outside the predicates' range is refused", inputs, CGeoPolygonSet());
    }
    if (AllTame(inputs.a) && AllTame(inputs.b)) CheckOperation(inputs);
    return 0;
}
