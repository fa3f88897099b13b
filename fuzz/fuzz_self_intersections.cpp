// Self-intersection splitting: the indexed search finds what testing every pair
// finds, bit for bit; the contacts are inserted between the old vertices; the loops
// are made of vertices of the curve with its contacts, and earlier output stays.
#include <cstddef>
#include <cstdint>

#include "curve_search.h"
#include "fuzz_checks.h"
#include "fuzz_input.h"

namespace {

using kestrelle::detail::Search;
using namespace kestrelle::fuzz;

// A curve the caller had in the output list before the call.
CGeoCurve EarlierLoop() {
    CGeoCurve loop;
    loop.AddPoint(CGeoPoint(-1.0, -2.0));
    return loop;
}

CCurveArray Split(const CGeoCurve& curve, Search search) {
    CCurveArray loops;
    loops.Add(EarlierLoop());
    kestrelle::detail::SplitSelfIntersections(curve, loops, search);
    return loops;
}

bool IsVertexOf(const CGeoPoint& p, const CGeoCurve& curve) {
    for (int i = 0; i < curve.GetPointCount(); ++i) {
        if (SamePoint(p, curve.ElementAt(i))) return true;
    }
    return false;
}

// Every loop after the earlier one is made of vertices of the curve with contacts.
bool LoopsMadeOf(const CCurveArray& loops, const CGeoCurve& withContacts) {
    for (int l = 1; l < loops.GetSize(); ++l) {
        const CGeoCurve& loop = loops.ElementAt(l);
        for (int i = 0; i < loop.GetPointCount(); ++i) {
            if (!IsVertexOf(loop.ElementAt(i), withContacts)) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const CGeoCurve curve = input.Curve();
    const auto expect = [&](bool holds, const char* invariant) {
        Expect(holds, invariant, {{"curve", curve}});
    };

    CGeoCurve reference(curve);
    CGeoCurve indexed(curve);
    CIntArray referenceContacts;
    CIntArray indexedContacts;
    const int count = kestrelle::detail::InsertSelfIntersections(reference, referenceContacts,
                                                                 Search::kReference);
    expect(count == kestrelle::detail::InsertSelfIntersections(indexed, indexedContacts,
                                                               Search::kIndexed) &&
               SameCurve(reference, indexed) && SameInts(referenceContacts, indexedContacts),
           "indexed self-contact insertion equals the reference");
    expect(ContactsInserted(curve, reference, referenceContacts, 0, count),
           "self-contacts are inserted between the old vertices");

    const CCurveArray referenceLoops = Split(curve, Search::kReference);
    const CCurveArray indexedLoops = Split(curve, Search::kIndexed);
    expect(SameCurves(referenceLoops, indexedLoops), "indexed splitting equals the reference");
    expect(referenceLoops.GetSize() >= 2, "splitting gives at least one loop");
    expect(SameCurve(referenceLoops.ElementAt(0), EarlierLoop()), "earlier output stays in front");
    expect(LoopsMadeOf(referenceLoops, reference), "loops are made of the curve's vertices");
    return 0;
}
