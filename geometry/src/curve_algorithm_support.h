// Helpers shared by the sources of the curve algorithms. Internal to the library;
// not installed.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "kestrelle/geo_curve.h"

namespace kestrelle::detail {

// The vertices that RemoveShortSegments(minimumLength) removes, highest first, for a
// curve whose vertices from 1 to knownApart - 1 are known to lie at least
// minimumLength from the next one, by the same distance test (0: none known).
std::vector<int> ShortSegmentStarts(const CGeoCurve& curve, double minimumLength, int knownApart);
// Removes the vertices at the given indices, highest first, moving the others together.
void RemoveVertices(CGeoCurve& curve, const std::vector<int>& highestFirst);

// The arc from .. to of a curve of count vertices, as GetSubCurve takes it: tail
// vertices from from on, then head vertices from 0 on. That is from .. to, or from ..
// last and then 0 .. to (vertex 0 only when to > 0, so that a closed curve gives its
// seam point twice in a row); no vertices for indices out of range or from = to.
struct SubCurveArc {
    int tail = 0;
    int head = 0;
};

inline SubCurveArc ArcOfSubCurve(int count, int from, int to) {
    const int last = count - 1;
    if (from < 0 || from > last || to < 0 || to > last || from == to) return {};
    return {from < to ? to - from + 1 : last - from + 1, from < to || to == 0 ? 0 : to + 1};
}

// Appends the vertices of curve.GetSubCurve(from, to) (ArcOfSubCurve), in their order
// or reversed, without building the arc apart. GetSubCurve is this on an empty curve.
inline void AppendSubCurve(CGeoCurve& target, const CGeoCurve& curve, int from, int to,
                           bool reversed) {
    const SubCurveArc arc = ArcOfSubCurve(curve.GetPointCount(), from, to);
    if (arc.tail == 0) return;
    if (!reversed) {
        target.Append(curve, from, arc.tail);
        target.Append(curve, 0, arc.head);
        return;
    }
    for (int i = arc.head - 1; i >= 0; --i) target.AddPoint(curve.ElementAt(i));
    for (int i = from + arc.tail - 1; i >= from; --i) target.AddPoint(curve.ElementAt(i));
}

// Element i of a curve list without copying it; 0 <= i < GetSize() is the caller's duty.
inline const CGeoCurve& CurveAt(const CCurveArray& curves, int i) { return curves.ElementAt(i); }

// The number of vertices from i of a and from j of b on that are the same in both,
// bit for bit; compared a block at a time while blocks agree. Requires 0 <= i <=
// a.GetPointCount() and 0 <= j <= b.GetPointCount().
inline int SameVerticesFrom(const CGeoCurve& a, int i, const CGeoCurve& b, int j) {
    constexpr int kBlock = 64;
    const int most = std::min(a.GetPointCount() - i, b.GetPointCount() - j);
    const auto same = [&](int from, int count) {
        return std::memcmp(a.GetData() + i + from, b.GetData() + j + from,
                           sizeof(CGeoPoint) * static_cast<size_t>(count)) == 0;
    };
    int run = 0;
    while (most - run >= kBlock && same(run, kBlock)) run += kBlock;
    while (run < most && same(run, 1)) ++run;
    return run;
}

}  // namespace kestrelle::detail
