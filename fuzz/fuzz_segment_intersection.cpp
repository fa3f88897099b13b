// Segment intersection: the result codes and the rules for the output point, and
// the symmetries of crossing lines: exchanging the two segments or reversing one
// gives the same result and the same point.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fuzz_checks.h"
#include "fuzz_input.h"

namespace {

using namespace kestrelle::fuzz;

// A point no intersection writes: it shows whether the output was left alone.
const CGeoPoint kUntouched(-123.0625, 7.5e300);

struct Outcome {
    int result;
    CGeoPoint point;
};

Outcome Intersect(const CGeoSegment& receiver, const CGeoSegment& argument, bool linesOnly) {
    Outcome outcome{0, kUntouched};
    outcome.result = receiver.Intersect(argument, outcome.point, linesOnly);
    return outcome;
}

CGeoSegment Reversed(const CGeoSegment& segment) {
    return CGeoSegment(segment.GetEnd(), segment.GetStart());
}

// Equal values; both not a number counts as equal, and so do zeros of either sign.
bool SameValue(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool SameOutcome(const Outcome& a, const Outcome& b) {
    return a.result == b.result && SameValue(a.point.x, b.point.x) &&
           SameValue(a.point.y, b.point.y);
}

bool WithinSpan(double v, const CGeoPoint& s, const CGeoPoint& e, bool onX) {
    const double a = onX ? s.x : s.y;
    const double b = onX ? e.x : e.y;
    const double margin = 2.0 * GEO_EPS;
    return v >= std::fmin(a, b) - margin && v <= std::fmax(a, b) + margin;
}

bool OnBothBoxes(const CGeoPoint& p, const CGeoSegment& s, const CGeoSegment& t) {
    for (const CGeoSegment* segment : {&s, &t}) {
        if (!WithinSpan(p.x, segment->GetStart(), segment->GetEnd(), true) ||
            !WithinSpan(p.y, segment->GetStart(), segment->GetEnd(), false)) {
            return false;
        }
    }
    return true;
}

CGeoCurve AsCurve(const CGeoSegment& segment) {
    CGeoCurve curve;
    curve.AddPoint(segment.GetStart());
    curve.AddPoint(segment.GetEnd());
    return curve;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const CGeoSegment s = input.Segment();
    const CGeoSegment t = input.Segment();
    const CGeoCurve receiver = AsCurve(s);
    const CGeoCurve argument = AsCurve(t);
    const auto expect = [&](bool holds, const char* invariant) {
        Expect(holds, invariant, {{"receiver", receiver}, {"argument", argument}});
    };

    const Outcome segments = Intersect(s, t, false);
    const Outcome lines = Intersect(s, t, true);
    expect(segments.result >= 0 && segments.result <= 2, "segment result is 0, 1 or 2");
    expect(lines.result == 1 || lines.result == 2, "line result is 1 or 2");
    if (segments.result == 2) {
        expect(SamePoint(segments.point, kUntouched), "result 2 leaves the point alone");
    }

    if (lines.result == 2) {
        // Parallel: a common point is one of the receiver's end points.
        if (segments.result == 1) {
            expect(SamePoint(segments.point, s.GetStart()) || SamePoint(segments.point, s.GetEnd()),
                   "a parallel contact is an end point of the receiver");
        } else {
            expect(SamePoint(segments.point, kUntouched), "parallel: no contact, point untouched");
        }
        expect(Intersect(t, s, true).result == 2, "parallel lines both ways");
        return 0;
    }

    // Crossing lines: the crossing is written before the range tests.
    expect(segments.result != 2, "crossing lines are not parallel segments");
    expect(SamePoint(segments.point, lines.point), "segment and line mode find the same crossing");
    expect(SameOutcome(segments, Intersect(t, s, false)), "exchanged segments meet alike");
    expect(SameOutcome(segments, Intersect(Reversed(s), t, false)),
           "reversed receiver meets alike");
    expect(SameOutcome(segments, Intersect(s, Reversed(t), false)),
           "reversed argument meets alike");
    if (segments.result == 1 && IsTame(receiver) && IsTame(argument)) {
        expect(std::isfinite(segments.point.x) && std::isfinite(segments.point.y),
               "a contact of tame segments is finite");
        expect(OnBothBoxes(segments.point, s, t), "a contact lies on both segments within GEO_EPS");
    }
    return 0;
}
