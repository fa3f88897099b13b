// Self-intersection splitting: a closed curve that crosses itself cut into loops.
#include "curve_algorithm_support.h"
#include "curve_search.h"
#include "kestrelle/geo_curve.h"

using kestrelle::detail::CurveAt;
using kestrelle::detail::Search;

namespace kestrelle::detail {

void SplitSelfIntersections(const CGeoCurve& curve, CCurveArray& loops, Search search) {
    // Work on a copy. The curve may live inside the output list, but the list is
    // not changed before the curve has been read for the last time (Add takes its
    // element by value, so adding the curve itself is safe).
    CGeoCurve work(curve);
    CIntArray contacts;
    InsertSelfIntersections(work, contacts, search);
    const int n = contacts.GetSize();
    if (n < 2) {
        // Nothing to split: the curve is its own loop.
        loops.Add(curve);
        return;
    }
    const int last = work.GetPointCount() - 1;
    const int half = n / 2;

    // Arcs from the outside in: the i-th front arc and the i-th back arc share their
    // end points when the crossings are met in mirrored order.
    CCurveArray leftovers;
    for (int i = 0; i < half; ++i) {
        CGeoCurve front = work.GetSubCurve(i == 0 ? 0 : contacts.GetAt(i - 1), contacts.GetAt(i));
        const CGeoCurve back =
            work.GetSubCurve(contacts.GetAt(n - 1 - i), i == 0 ? last : contacts.GetAt(n - i));
        if (front.HasSameEndpoints(back)) {
            front.Join(back);
            loops.Add(front);
        } else {
            leftovers.Add(front);
            leftovers.Add(back);
        }
    }

    // Arcs without a partner pair up with the first later arc that matches them.
    for (int i = 0; i < leftovers.GetSize(); ++i) {
        const CGeoCurve& arc = CurveAt(leftovers, i);
        for (int j = i + 1; j < leftovers.GetSize(); ++j) {
            if (!arc.HasSameEndpoints(CurveAt(leftovers, j))) continue;
            CGeoCurve joined(arc);
            joined.Join(CurveAt(leftovers, j));
            loops.Add(joined);
            leftovers.RemoveAt(j);
            break;
        }
    }

    loops.Add(work.GetSubCurve(contacts.GetAt(half - 1), contacts.GetAt(half)));
}

}  // namespace kestrelle::detail

// The members and free functions take the indexed search.

void CGeoCurve::SplitSelfIntersections(CCurveArray& loops) const {
    kestrelle::detail::SplitSelfIntersections(*this, loops, Search::kIndexed);
}
