// Crossing insertion: the segment-pair sweep finds what testing every pair finds,
// bit for bit; the contacts are inserted between the old vertices, which stay as
// they were; the indices are in range and earlier entries of the arrays stay.
#include <cstddef>
#include <cstdint>

#include "curve_search.h"
#include "fuzz_checks.h"
#include "fuzz_input.h"

namespace {

using kestrelle::detail::Search;
using namespace kestrelle::fuzz;

// An entry the caller had in an index array before the call.
constexpr int kEarlierEntry = -7;

struct Insertion {
    CGeoCurve curve;
    CIntArray vertices;
    CIntArray segments;
    int count = 0;
};

Insertion Insert(const CGeoCurve& curve, const CGeoCurve& other, Search search) {
    Insertion insertion{curve, {}, {}, 0};
    insertion.vertices.Add(kEarlierEntry);
    insertion.segments.Add(kEarlierEntry);
    insertion.count = kestrelle::detail::InsertIntersections(
        insertion.curve, other, insertion.vertices, insertion.segments, search);
    return insertion;
}

bool SameInsertion(const Insertion& a, const Insertion& b) {
    return a.count == b.count && SameCurve(a.curve, b.curve) && SameInts(a.vertices, b.vertices) &&
           SameInts(a.segments, b.segments);
}

bool SegmentsInRange(const Insertion& insertion, const CGeoCurve& other) {
    if (insertion.segments.GetSize() != 1 + insertion.count) return false;
    if (insertion.segments.ElementAt(0) != kEarlierEntry) return false;
    for (int k = 1; k <= insertion.count; ++k) {
        const int segment = insertion.segments.ElementAt(k);
        if (segment < 0 || segment >= other.GetSegmentCount()) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const CGeoCurve a = input.Curve();
    const CGeoCurve b = input.RelatedCurve(a);
    const auto expect = [&](bool holds, const char* invariant) {
        Expect(holds, invariant, {{"curve", a}, {"other", b}});
    };

    const Insertion reference = Insert(a, b, Search::kReference);
    const Insertion indexed = Insert(a, b, Search::kIndexed);
    expect(SameInsertion(reference, indexed), "indexed crossing insertion equals the reference");
    expect(reference.vertices.ElementAt(0) == kEarlierEntry, "earlier entries stay in front");
    expect(ContactsInserted(a, reference.curve, reference.vertices, 1, reference.count),
           "contacts are inserted between the old vertices");
    expect(SegmentsInRange(reference, b), "segment indices name segments of the other curve");

    Insertion member{a, {}, {}, 0};
    member.vertices.Add(kEarlierEntry);
    member.segments.Add(kEarlierEntry);
    member.count = member.curve.InsertIntersections(b, member.vertices, member.segments);
    expect(SameInsertion(indexed, member), "the member function takes the indexed search");

    // The curve as its own other curve: the search reads it before it changes.
    Insertion self{a, {}, {}, 0};
    self.vertices.Add(kEarlierEntry);
    self.segments.Add(kEarlierEntry);
    self.count = self.curve.InsertIntersections(self.curve, self.vertices, self.segments);
    expect(SameInsertion(self, Insert(a, a, Search::kReference)),
           "a curve crossed with itself as with a copy");
    return 0;
}
