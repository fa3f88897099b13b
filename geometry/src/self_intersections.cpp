// Self-intersection splitting: a closed curve that crosses itself cut into loops.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "curve_algorithm_support.h"
#include "curve_search.h"
#include "kestrelle/geo_curve.h"

using kestrelle::detail::CurveAt;
using kestrelle::detail::CurveContact;
using kestrelle::detail::Search;

namespace {

// The curve with its self-contacts inserted, read without building it: the
// vertices of the curve and the contacts in insertion order, interleaved.
class CurveWithContacts {
  public:
    CurveWithContacts(const CGeoCurve& curve, std::vector<CurveContact> contacts)
        : m_curve(curve), m_contacts(std::move(contacts)) {}

    int ContactCount() const { return static_cast<int>(m_contacts.size()); }
    // The index of contact k among the vertices.
    int ContactVertex(int k) const { return m_contacts[static_cast<size_t>(k)].segment + 1 + k; }
    int LastVertex() const { return m_curve.GetPointCount() + ContactCount() - 1; }

    // GetSubCurve(from, to) of the curve with the contacts inserted, for
    // 0 <= from < to <= LastVertex().
    CGeoCurve SubCurve(int from, int to) const {
        int k = FirstContactFrom(from);
        CGeoCurve part;
        for (int vertex = from; vertex <= to; ++vertex) {
            if (k < ContactCount() && ContactVertex(k) == vertex) {
                part.AddPoint(m_contacts[static_cast<size_t>(k++)].point);
            } else {
                part.AddPoint(m_curve.ElementAt(vertex - k));
            }
        }
        return part;
    }

  private:
    // The first contact k with ContactVertex(k) >= vertex, which grows with k.
    int FirstContactFrom(int vertex) const {
        int low = 0;
        int high = ContactCount();
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (ContactVertex(middle) < vertex) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        return low;
    }

    const CGeoCurve& m_curve;
    std::vector<CurveContact> m_contacts;
};

// Cuts the curve with its contacts inserted, n >= 2 of them at the ascending vertex
// indices contact(0 .. n - 1), into loops: arc(from, to) gives the vertices from ..
// to of it (from < to), and last is the index of its last vertex.
template <class Contact, class Arc>
void AddLoops(int n, Contact contact, int last, Arc arc, CCurveArray& loops) {
    const int half = n / 2;

    // Arcs from the outside in: the i-th front arc and the i-th back arc share their
    // end points when the crossings are met in mirrored order.
    CCurveArray leftovers;
    for (int i = 0; i < half; ++i) {
        CGeoCurve front = arc(i == 0 ? 0 : contact(i - 1), contact(i));
        const CGeoCurve back = arc(contact(n - 1 - i), i == 0 ? last : contact(n - i));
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
        const CGeoCurve& arcLeft = CurveAt(leftovers, i);
        for (int j = i + 1; j < leftovers.GetSize(); ++j) {
            if (!arcLeft.HasSameEndpoints(CurveAt(leftovers, j))) continue;
            CGeoCurve joined(arcLeft);
            joined.Join(CurveAt(leftovers, j));
            loops.Add(joined);
            leftovers.RemoveAt(j);
            break;
        }
    }

    loops.Add(arc(contact(half - 1), contact(half)));
}

// The plain way: a copy of the curve with the contacts inserted, cut into its
// sub-curves.
void SplitInsertedCopy(const CGeoCurve& curve, CCurveArray& loops) {
    // The curve may live inside the output list, but the list is not changed before
    // the curve has been read for the last time (Add takes its element by value, so
    // adding the curve itself is safe).
    CGeoCurve work(curve);
    CIntArray contacts;
    kestrelle::detail::InsertSelfIntersections(work, contacts, Search::kReference);
    const int n = contacts.GetSize();
    if (n < 2) {
        loops.Add(curve);
        return;
    }
    AddLoops(
        n, [&contacts](int k) { return contacts.ElementAt(k); }, work.GetPointCount() - 1,
        [&work](int from, int to) { return work.GetSubCurve(from, to); }, loops);
}

// The same loops read from the curve and its contacts, without the copy. Requires
// the curve not to be an element of loops, whose growth would move it.
void SplitInPlace(const CGeoCurve& curve, CCurveArray& loops) {
    const CurveWithContacts inserted(
        curve, kestrelle::detail::SelfContactsInInsertionOrder(curve, Search::kIndexed));
    const int n = inserted.ContactCount();
    if (n < 2) {
        loops.Add(curve);
        return;
    }
    AddLoops(
        n, [&inserted](int k) { return inserted.ContactVertex(k); }, inserted.LastVertex(),
        [&inserted](int from, int to) { return inserted.SubCurve(from, to); }, loops);
}

bool IsElementOf(const CGeoCurve& curve, const CCurveArray& curves) {
    const std::less<const CGeoCurve*> before;
    const CGeoCurve* first = curves.GetData();
    return first != nullptr && !before(&curve, first) && before(&curve, first + curves.GetSize());
}

}  // namespace

namespace kestrelle::detail {

// kReference cuts a copy of the curve with the contacts inserted; kIndexed reads
// the same vertices from the curve and its contacts, bit for bit alike.
void SplitSelfIntersections(const CGeoCurve& curve, CCurveArray& loops, Search search) {
    if (search == Search::kReference) {
        SplitInsertedCopy(curve, loops);
    } else if (IsElementOf(curve, loops)) {
        SplitInPlace(CGeoCurve(curve), loops);
    } else {
        SplitInPlace(curve, loops);
    }
}

}  // namespace kestrelle::detail

// The members and free functions take the indexed search.

void CGeoCurve::SplitSelfIntersections(CCurveArray& loops) const {
    kestrelle::detail::SplitSelfIntersections(*this, loops, Search::kIndexed);
}
