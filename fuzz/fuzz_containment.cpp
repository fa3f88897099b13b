// Point in curve: the segment runs index answers as the plain test for every probe
// (decoded points, vertices, midpoints and points just beside the vertices), and
// an open curve contains nothing.
#include <cstddef>
#include <cstdint>

#include "curve_search.h"
#include "fuzz_checks.h"
#include "fuzz_input.h"

namespace {

using kestrelle::detail::PointInCurve;
using kestrelle::detail::Search;
using namespace kestrelle::fuzz;

// Offsets beside a vertex, inside and outside the on-curve tolerance.
constexpr double kBeside[] = {-3e-8, -1e-8, -5e-9, 5e-9, 1e-8, 3e-8};

// Every vertex adds 13 probes (itself and two for each of the six offsets), and every vertex but
// the last adds a segment midpoint. A closed square of 5 vertices thus gives 5 * 13 + 4 = 69
// probes after the decoded ones.
CGeoCurve Probes(FuzzInput& input, const CGeoCurve& curve) {
    CGeoCurve probes;
    const int decoded = input.Choice(kMaxProbes + 1);
    for (int k = 0; k < decoded; ++k) probes.AddPoint(input.Point());
    for (int i = 0; i < curve.GetPointCount(); ++i) {
        const CGeoPoint v = curve.GetPoint(i);
        probes.AddPoint(v);
        for (const double d : kBeside) {
            probes.AddPoint(CGeoPoint(v.x + d, v.y));
            // One unit to the left, the probe is clear of the vertex itself but still almost level
            // with it, so only the difference in height is tiny.
            probes.AddPoint(CGeoPoint(v.x - 1.0, v.y + d));
        }
        // The last vertex starts no segment, so n vertices give n - 1 midpoints.
        if (i + 1 < curve.GetPointCount()) probes.AddPoint(curve.GetSegment(i).GetCenter());
    }
    return probes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const CGeoCurve curve = input.Curve();
    // Probes reads on from where the curve's bytes ended, so the curve must be decoded first.
    const CGeoCurve probes = Probes(input, curve);
    const auto expect = [&](bool holds, const char* invariant) {
        Expect(holds, invariant, {{"curve", curve}, {"probes", probes}});
    };

    const PointInCurve indexed(curve, Search::kIndexed);
    const PointInCurve reference(curve, Search::kReference);
    const bool closed = curve.IsClosed();
    for (int k = 0; k < probes.GetPointCount(); ++k) {
        const CGeoPoint probe = probes.GetPoint(k);
        const bool inside = curve.ContainsPoint(probe);
        expect(indexed.Contains(probe) == inside, "indexed point test answers as the plain one");
        expect(reference.Contains(probe) == inside,
               "reference point test answers as the plain one");
        // Fails only when the curve is open and the probe still counts as inside; a closed curve
        // may give either answer.
        expect(closed || !inside, "an open curve contains nothing");
    }
    const bool all = curve.ContainsCurve(probes);
    expect(kestrelle::detail::ContainsCurve(curve, probes, Search::kIndexed) == all,
           "indexed curve test answers as the plain one");
    expect(kestrelle::detail::ContainsCurve(curve, probes, Search::kReference) == all,
           "reference curve test answers as the plain one");
    // Here every tested vertex lies on the curve's own boundary. The two searches are only held
    // against each other, so neither answer is presumed right.
    expect(kestrelle::detail::ContainsCurve(curve, curve, Search::kIndexed) ==
               kestrelle::detail::ContainsCurve(curve, curve, Search::kReference),
           "a curve in itself, indexed and reference");
    return 0;
}
