// Fill contours: the indexed searches give the reference contours bit for bit; the
// input is only reordered, largest area first; tame closed curves give closed,
// finite contours. With kCheckSubtractionBounds, on curves that do
// not cross themselves or each other: at most 2 output vertices per input vertex
// and 8 more per hole, through BuildFillContours and MergeHoles alike.
#include <kestrelle/curve_algorithms.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "curve_search.h"
#include "fuzz_checks.h"
#include "fuzz_input.h"

namespace {

using kestrelle::detail::Search;
using namespace kestrelle::fuzz;

// An outer curve and up to four holes: enough for repeated, touching and
// straddling holes. Subtracting several straddling holes one after the other can
// grow the pieces without bound, which the vertex bound catches; without that
// check, two holes keep every run fast.
constexpr int kMaxCurves = kCheckSubtractionBounds ? 5 : 3;

// A contour the caller had in the output list before the call.
CGeoCurve EarlierContour() {
    CGeoCurve contour;
    contour.AddPoint(CGeoPoint(-1.0, -2.0));
    return contour;
}

struct Contours {
    CCurveArray sortedInput;
    CCurveArray output;
};

Contours Build(const CCurveArray& input, Search search) {
    Contours contours{input, {}};
    contours.output.Add(EarlierContour());
    kestrelle::detail::BuildFillContours(contours.output, contours.sortedInput, search);
    return contours;
}

bool AnyAreaNaN(const CCurveArray& curves) {
    for (int i = 0; i < curves.GetSize(); ++i) {
        if (std::isnan(curves.ElementAt(i).GetArea())) return true;
    }
    return false;
}

// sorted holds the curves of input, each once, in descending order of absolute area
// (areas that are not numbers have no order).
bool IsSortedPermutation(const CCurveArray& input, const CCurveArray& sorted) {
    if (input.GetSize() != sorted.GetSize()) return false;
    const bool ordered = !AnyAreaNaN(input);
    std::vector<bool> used(static_cast<size_t>(input.GetSize()), false);
    for (int i = 0; i < sorted.GetSize(); ++i) {
        bool found = false;
        for (int j = 0; j < input.GetSize() && !found; ++j) {
            found =
                !used[static_cast<size_t>(j)] && SameCurve(sorted.ElementAt(i), input.ElementAt(j));
            if (found) used[static_cast<size_t>(j)] = true;
        }
        if (!found) return false;
        if (ordered && i > 0 &&
            std::fabs(sorted.ElementAt(i - 1).GetArea()) <
                std::fabs(sorted.ElementAt(i).GetArea())) {
            return false;
        }
    }
    return true;
}

bool AllClosedAndTame(const CCurveArray& curves) {
    for (int i = 0; i < curves.GetSize(); ++i) {
        if (!curves.ElementAt(i).IsClosed() || !IsTame(curves.ElementAt(i))) return false;
    }
    return true;
}

// Every contour after the earlier one closed and finite.
bool AllClosedAndFinite(const CCurveArray& output) {
    for (int i = 1; i < output.GetSize(); ++i) {
        if (!output.ElementAt(i).IsClosed() || !IsFinite(output.ElementAt(i))) return false;
    }
    return true;
}

// The first curve contains all others: they are holes that can be merged into it.
bool HolesInsideFirst(const CCurveArray& curves) {
    for (int i = 1; i < curves.GetSize(); ++i) {
        if (!curves.ElementAt(0).ContainsCurve(curves.ElementAt(i))) return false;
    }
    return true;
}

// Curves that do not cross themselves or each other.
bool BoundsApply(const CCurveArray& curves) {
    for (int i = 0; i < curves.GetSize(); ++i) {
        const CGeoCurve& curve = curves.ElementAt(i);
        if (!DoesNotCrossItself(curve)) return false;
        for (int j = 0; j < i; ++j) {
            if (!MeetOnlyAtSharedCorners(curves.ElementAt(j), curve)) return false;
        }
    }
    return true;
}

bool WithinVertexBound(const CCurveArray& output, int inputVertices, int holes) {
    return VertexCount(output) - EarlierContour().GetPointCount() <= 2 * inputVertices + 8 * holes;
}

void Report(bool holds, const char* invariant, const CCurveArray& input) {
    if (holds) return;
    // The first curves are enough to rebuild the input in a test.
    const CGeoCurve none;
    const auto at = [&](int i) -> const CGeoCurve& {
        return i < input.GetSize() ? input.ElementAt(i) : none;
    };
    Fail(invariant, {{"curve 0", at(0)},
                     {"curve 1", at(1)},
                     {"curve 2", at(2)},
                     {"curve 3", at(3)},
                     {"curve 4", at(4)}});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput fuzz(data, size);
    CCurveArray input;
    for (const CGeoCurve& curve : fuzz.Curves(kMaxCurves)) input.Add(curve);

    const Contours reference = Build(input, Search::kReference);
    const Contours indexed = Build(input, Search::kIndexed);
    Report(SameCurves(reference.sortedInput, indexed.sortedInput) &&
               SameCurves(reference.output, indexed.output),
           "indexed fill contours equal the reference", input);
    Report(SameCurve(reference.output.ElementAt(0), EarlierContour()),
           "earlier output stays in front", input);
    Report(IsSortedPermutation(input, reference.sortedInput),
           "the input is only reordered, largest area first", input);

    CCurveArray holes;
    for (int i = 1; i < input.GetSize(); ++i) holes.Add(input.ElementAt(i));
    CCurveArray merged;
    merged.Add(EarlierContour());
    if (holes.GetSize() > 0) MergeHoles(merged, input.ElementAt(0), holes);

    if (!AllClosedAndTame(input)) return 0;
    Report(AllClosedAndFinite(reference.output), "tame curves give closed, finite contours", input);
    if (!HolesInsideFirst(input)) return 0;
    Report(AllClosedAndFinite(merged), "tame holes merge into closed, finite contours", input);
    if (!kCheckSubtractionBounds || !BoundsApply(input)) return 0;
    const int inputVertices = VertexCount(input);
    const int holeCount = input.GetSize() - 1;
    Report(WithinVertexBound(reference.output, inputVertices, holeCount),
           "fill contours keep to the vertex bound", input);
    Report(WithinVertexBound(merged, inputVertices, holeCount),
           "merged holes keep to the vertex bound", input);
    return 0;
}
