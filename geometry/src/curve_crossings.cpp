// Crossing insertion: the contacts of a curve with another curve, or with itself,
// made vertices of the curve.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "curve_search.h"
#include "kestrelle/geo_curve.h"
#include "segment_pairs.h"

using kestrelle::detail::AreNeighbourSegments;
using Contact = kestrelle::detail::CurveContact;
using kestrelle::detail::FewReceivers;
using kestrelle::detail::Search;
using kestrelle::detail::SegmentPairs;
using kestrelle::detail::VerticesReach;
using kestrelle::detail::fill::VertexBlocks;

namespace {

// Whether point lies within GEO_EPS of segment: in its span on both axes and off its
// line by at most GEO_EPS.
bool LiesOnSegment(const CGeoSegment& segment, const CGeoPoint& point) {
    const CGeoPoint start = segment.GetStart();
    const CGeoPoint end = segment.GetEnd();
    const auto inSpan = [](double s, double e, double v) {
        return std::min(s, e) - GEO_EPS <= v && v <= std::max(s, e) + GEO_EPS;
    };
    const double dx = end.x - start.x;
    const double dy = end.y - start.y;
    const double cross = dx * (point.y - start.y) - dy * (point.x - start.x);
    return inSpan(start.x, end.x, point.x) && inSpan(start.y, end.y, point.y) &&
           std::fabs(cross) <= GEO_EPS * std::sqrt(dx * dx + dy * dy);
}

// Contacts inserted one by one into the curve, each moving the vertices after it;
// more are inserted by rebuilding the curve.
constexpr int kMostInsertedInPlace = 16;

// Whether Intersect takes its parallel branch for the two segments: the same
// determinant of the line coefficients within GEO_EPS.
bool TakeParallelBranch(const CGeoSegment& receiver, const CGeoSegment& argument) {
    double a1 = 0.0, b1 = 0.0, c1 = 0.0, a2 = 0.0, b2 = 0.0, c2 = 0.0;
    receiver.GetLineCoefs(a1, b1, c1);
    argument.GetLineCoefs(a2, b2, c2);
    return !(std::fabs(a1 * b2 - b1 * a2) > GEO_EPS);
}

// The crossing search. For each segment i of curve, the segments j of other in
// ascending order are intersected (other's segment j is the receiver, segment i the
// argument, segment mode) and only single contact points are kept. With
// selfContacts, other is curve itself and neighbouring segments are skipped. With
// onBoth, a contact of the parallel branch that does not lie on segment i is left
// out: the distance-sum rule also reports an end point of a segment on a distinct
// parallel line (two edges of nearly the same rectangle, across it).
// kReference tries every j; kIndexed only the candidates of the segment-pair sweep,
// which leaves out only pairs that cannot give a single contact point, so both find
// the same contacts in the same order: by segment i, then in the order found.
std::vector<Contact> FindContacts(const CGeoCurve& curve, const CGeoCurve& other, bool selfContacts,
                                  bool onBoth, Search search, VertexBlocks* blocks = nullptr) {
    const int segmentCount = curve.GetSegmentCount();
    const int otherSegmentCount = other.GetSegmentCount();
    std::vector<Contact> contacts;
    const auto test = [&](int i, const CGeoSegment& segment, int j) {
        if (selfContacts && AreNeighbourSegments(i, j, segmentCount)) return;
        CGeoPoint point;
        const CGeoSegment receiver = other.GetSegment(j);
        if (receiver.Intersect(segment, point, false) != 1) return;
        if (onBoth && TakeParallelBranch(receiver, segment) && !LiesOnSegment(segment, point))
            return;
        contacts.push_back(Contact{i, point, j});
    };
    if (search == Search::kReference) {
        for (int i = 0; i < segmentCount; ++i) {
            const CGeoSegment segment = curve.GetSegment(i);
            for (int j = 0; j < otherSegmentCount; ++j) test(i, segment, j);
        }
        return contacts;
    }
    if (!selfContacts && FewReceivers::Usable(other)) {
        // A long curve against a short one: a pass over its segments, a block of
        // them at a time where the whole block lies far off, by the reaches of the
        // blocks when the caller keeps them (worked out first when they do not fit
        // the curve).
        const FewReceivers near(other);
        const CGeoPoint* points = curve.GetData();
        const auto testBlock = [&](int first, int end) {
            for (int i = first; i < end; ++i) {
                if (!near.Reach(points[i], points[i + 1])) continue;
                const CGeoSegment segment = curve.GetSegment(i);
                for (int j = 0; j < otherSegmentCount; ++j) test(i, segment, j);
            }
        };
        if (blocks != nullptr) {
            if (!blocks->Fit(curve)) *blocks = VertexBlocks(curve);
            blocks->ForEachSegmentBlock(
                [points](int i) { return points[i]; },
                [&near](const VerticesReach& reach) { return !near.Misses(reach); }, testBlock);
            return contacts;
        }
        for (int first = 0; first < segmentCount; first += VertexBlocks::kLength) {
            const int end = std::min(first + VertexBlocks::kLength, segmentCount);
            if (!near.MissesAll(points + first, end - first + 1)) testBlock(first, end);
        }
        return contacts;
    }
    if (blocks != nullptr && !blocks->Fit(curve)) *blocks = VertexBlocks(curve);
    const SegmentPairs pairs =
        selfContacts ? SegmentPairs::Within(curve) : SegmentPairs::Between(curve, other);
    for (int i = 0; i < segmentCount; ++i) {
        const CGeoSegment segment = curve.GetSegment(i);
        for (const int j : pairs.ReceiversOf(i)) test(i, segment, j);
    }
    return contacts;
}

// The contacts in the order they become vertices: by segment, and within one
// segment by their distance from its start.
std::vector<Contact> InInsertionOrder(const CGeoCurve& curve,
                                      const std::vector<Contact>& contacts) {
    std::vector<Contact> ordered;
    ordered.reserve(contacts.size());
    for (size_t next = 0; next < contacts.size();) {
        const int i = contacts[next].segment;
        if (next + 1 == contacts.size() || contacts[next + 1].segment != i) {
            ordered.push_back(contacts[next++]);  // one contact: nothing to sort
            continue;
        }
        CGrowArray<CGeoPoint> points;
        CIntArray otherSegments;
        CDoubleArray distances;
        const CGeoPoint start = curve.GetPoint(i);
        for (; next < contacts.size() && contacts[next].segment == i; ++next) {
            points.Add(contacts[next].point);
            otherSegments.Add(contacts[next].otherSegment);
            distances.Add(contacts[next].point.DistanceTo(start));
        }
        SortByDistance(otherSegments, points, distances, false);
        for (int k = 0; k < points.GetSize(); ++k)
            ordered.push_back(Contact{i, points.ElementAt(k), otherSegments.ElementAt(k)});
    }
    return ordered;
}

// Inserts the contacts after the start of their segments, ordered by their distance
// from that start. Appends each inserted vertex's index to vertexIndices and, when
// given, its other-curve segment to segmentIndices. Returns the number of contacts
// inserted. The curve ends with the capacity of its count, as one built by appending.
int InsertContacts(CGeoCurve& curve, const std::vector<Contact>& contacts, CIntArray& vertexIndices,
                   CIntArray* segmentIndices) {
    const std::vector<Contact> ordered = InInsertionOrder(curve, contacts);
    const int count = static_cast<int>(ordered.size());
    for (int k = 0; k < count; ++k) {
        // Contact k follows its segment's start and the k contacts before it.
        vertexIndices.Add(ordered[static_cast<size_t>(k)].segment + 1 + k);
        if (segmentIndices != nullptr)
            segmentIndices->Add(ordered[static_cast<size_t>(k)].otherSegment);
    }
    const int grownBy = curve.GetGrowBy();
    const int points = curve.GetPointCount();
    const bool appendCapacity = curve.GetCapacity() == (points + grownBy - 1) / grownBy * grownBy;
    // In place only where the curve has room: nothing is allocated, so nothing can
    // fail half way, and the capacity stays the one appending would give.
    if (appendCapacity && count <= kMostInsertedInPlace && points + count <= curve.GetCapacity()) {
        // Inserted the last first, so that each goes in at its segment's end.
        for (int k = count; k-- > 0;) {
            const Contact& contact = ordered[static_cast<size_t>(k)];
            curve.InsertAt(contact.segment + 1, contact.point);
        }
        return count;
    }
    // The vertices up to the first contact's segment stay where they are; those after
    // it are copied once and appended again with the contacts among them.
    const int kept = count > 0 ? ordered.front().segment + 1 : points;
    CGeoCurve after;
    after.Append(curve, kept, points - kept);
    curve.Truncate(kept);
    int copied = kept;  // the vertices before this one are back in place
    for (const Contact& contact : ordered) {
        curve.Append(after, copied - kept, contact.segment + 1 - copied);
        copied = contact.segment + 1;
        curve.AddPoint(contact.point);
    }
    curve.Append(after, copied - kept, points - copied);
    return count;
}

}  // namespace

namespace kestrelle::detail {

int InsertIntersections(CGeoCurve& curve, const CGeoCurve& other, CIntArray& vertexIndices,
                        CIntArray& segmentIndices, Search search) {
    // The search reads both curves before this one changes, so other may be this curve.
    return InsertContacts(curve, FindContacts(curve, other, false, false, search), vertexIndices,
                          &segmentIndices);
}

int InsertCommonPoints(CGeoCurve& curve, const CGeoCurve& other, CIntArray& vertexIndices,
                       CIntArray& segmentIndices, Search search) {
    return InsertContacts(curve, FindContacts(curve, other, false, true, search), vertexIndices,
                          &segmentIndices);
}

int InsertCommonPointsByBlocks(CGeoCurve& curve, const CGeoCurve& other, CIntArray& vertexIndices,
                               CIntArray& segmentIndices, VertexBlocks& blocks) {
    return InsertContacts(curve, FindContacts(curve, other, false, true, Search::kIndexed, &blocks),
                          vertexIndices, &segmentIndices);
}

int InsertSelfIntersections(CGeoCurve& curve, CIntArray& vertexIndices, Search search) {
    return InsertContacts(curve, FindContacts(curve, curve, true, false, search), vertexIndices,
                          nullptr);
}

std::vector<CurveContact> SelfContactsInInsertionOrder(const CGeoCurve& curve, Search search) {
    return InInsertionOrder(curve, FindContacts(curve, curve, true, false, search));
}

}  // namespace kestrelle::detail

// The members and free functions take the indexed search.

int CGeoCurve::InsertIntersections(const CGeoCurve& other, CIntArray& vertexIndices,
                                   CIntArray& segmentIndices) {
    return kestrelle::detail::InsertIntersections(*this, other, vertexIndices, segmentIndices,
                                                  Search::kIndexed);
}

int CGeoCurve::InsertSelfIntersections(CIntArray& vertexIndices) {
    return kestrelle::detail::InsertSelfIntersections(*this, vertexIndices, Search::kIndexed);
}
