// Invariant checks shared by the fuzz targets: bit-for-bit comparison of curves
// and index arrays, the measures the bounds are stated in, and the tests that pick
// the inputs those bounds apply to.
#pragma once

#include <kestrelle/geo_curve.h>

#include <initializer_list>
#include <vector>

// Whether the subtraction and fill targets check the area and vertex bounds that
// subtraction and hole merging keep on curves that do not cross themselves. On
// unless the build turns it off.
#ifndef KESTRELLE_FUZZ_CHECK_SUBTRACTION_BOUNDS
#define KESTRELLE_FUZZ_CHECK_SUBTRACTION_BOUNDS 1
#endif

namespace kestrelle::fuzz {

inline constexpr bool kCheckSubtractionBounds = KESTRELLE_FUZZ_CHECK_SUBTRACTION_BOUNDS != 0;

// The largest coordinate of tame input: the library keeps its tolerances there.
inline constexpr double kTameLimit = 1e6;

// A curve printed with a failure report.
struct NamedCurve {
    const char* name;
    const CGeoCurve& curve;
};

// Prints the broken invariant and the curves involved (every coordinate to the
// last bit), then aborts, so that libFuzzer keeps the input that broke it.
[[noreturn]] void Fail(const char* invariant, std::initializer_list<NamedCurve> curves);
// The same for a list of curves built at run time.
[[noreturn]] void Fail(const char* invariant, const std::vector<NamedCurve>& curves);

inline void Expect(bool holds, const char* invariant, std::initializer_list<NamedCurve> curves) {
    if (!holds) Fail(invariant, curves);
}

bool SameBits(double a, double b);
bool SamePoint(const CGeoPoint& a, const CGeoPoint& b);
// Same vertices to the last bit, and the same capacity.
bool SameCurve(const CGeoCurve& a, const CGeoCurve& b);
bool SameInts(const CIntArray& a, const CIntArray& b);
bool SameCurves(const CCurveArray& a, const CCurveArray& b);

// after is before with `count` contacts inserted at the indices listed from entry
// `first` of indices on: the indices ascend strictly, no contact comes before vertex
// 0 or after the last vertex, and without the contacts after is before, bit for bit.
bool ContactsInserted(const CGeoCurve& before, const CGeoCurve& after, const CIntArray& indices,
                      int first, int count);

// Every coordinate finite and at most limit in magnitude (kTameLimit by default).
bool IsTame(const CGeoCurve& curve, double limit = kTameLimit);
bool IsFinite(const CGeoCurve& curve);
double Perimeter(const CGeoCurve& curve);
int VertexCount(const CCurveArray& curves);

// True when the closed curve certainly does not cross itself: apart from repeated
// corners, no two of its segments meet, and where it passes a corner twice it
// touches itself without crossing. False when it crosses itself, overlaps itself
// along a segment, turns back on itself, or when that cannot be told reliably.
bool DoesNotCrossItself(const CGeoCurve& curve);

// True when the two curves meet only at points that are corners of both (or not
// at all): they may touch and share boundary, but not cross between corners.
bool MeetOnlyAtSharedCorners(const CGeoCurve& a, const CGeoCurve& b);

}  // namespace kestrelle::fuzz
