/*
 * Compares, measures and shifts points, and finds where two segments or the lines through them
 * meet. Intersect asks GetLineCoefs for each line's a, b and c and solves the pair when their
 * determinant exceeds GEO_EPS. For smaller determinants it works from the distances between the
 * four ends.
 */
#include "kestrelle/geo_point.h"

#include <cmath>
#include <initializer_list>

#include "segment_line.h"

bool CGeoPoint::IsEqual(const CGeoPoint& other) const {
    // Each axis is held to GEO_EPS on its own, so equal points may lie up to about 1.41 GEO_EPS
    // apart.
    if (std::fabs(x - other.x) > GEO_EPS) return false;
    return std::fabs(y - other.y) <= GEO_EPS;
}

double CGeoPoint::DistanceTo(const CGeoPoint& other) const {
    return kestrelle::detail::Distance(*this, other);
}

void CGeoPoint::Offset(double dx, double dy) {
    x = x + dx;
    y = y + dy;
}

CGeoPoint CGeoSegment::GetCenter() const {
    return CGeoPoint((m_start.x + m_end.x) * 0.5, (m_start.y + m_end.y) * 0.5);
}

void CGeoSegment::GetLineCoefs(double& a, double& b, double& c) const {
    const kestrelle::detail::LineCoefs line = kestrelle::detail::LineThrough(m_start, m_end);
    a = line.a;
    b = line.b;
    c = line.c;
}

bool CGeoSegment::GetXAtY(double& x, double y, bool asLine) const {
    return kestrelle::detail::SegmentXAtY(m_start, m_end, x, y, asLine);
}

namespace {

// True when v lies strictly outside the span of s and e and more than GEO_EPS
// from each of its ends.
bool IsOutsideSpan(double v, double s, double e) {
    // The product is positive only when both ends lie on the same side of v: for v = 5 and a span
    // of 0 to 3, (-5) * (-2) = 10. The order of s and e does not matter.
    return (s - v) * (e - v) > 0.0 && std::fabs(s - v) > GEO_EPS && std::fabs(e - v) > GEO_EPS;
}

}  // namespace

int CGeoSegment::Intersect(const CGeoSegment& other, CGeoPoint& point, bool linesOnly) const {
    double a1 = 0.0, b1 = 0.0, c1 = 0.0;
    double a2 = 0.0, b2 = 0.0, c2 = 0.0;
    GetLineCoefs(a1, b1, c1);
    other.GetLineCoefs(a2, b2, c2);
    const double det = a1 * b2 - b1 * a2;

    const CGeoPoint& A = m_start;
    const CGeoPoint& B = m_end;
    const CGeoPoint& P = other.m_start;
    const CGeoPoint& Q = other.m_end;

    if (std::fabs(det) > GEO_EPS) {
        const double r = 1.0 / det;
        // Cramer's rule for a * x + b * y + c = 0: coefficients 1, 0, -2 and 0, 1, -3 have det 1
        // and meet at x = 2, y = 3.
        const double x = (b1 * c2 - c1 * b2) * r;
        const double y = (a2 * c1 - a1 * c2) * r;
        // Stored before the span tests, so the caller's point changes even when the answer is 0.
        point = CGeoPoint(x, y);
        if (linesOnly) return 1;
        if (IsOutsideSpan(x, A.x, B.x)) return 0;
        if (IsOutsideSpan(y, A.y, B.y)) return 0;
        if (IsOutsideSpan(x, P.x, Q.x)) return 0;
        if (IsOutsideSpan(y, P.y, Q.y)) return 0;
        return 1;
    }

    if (linesOnly) return 2;

    const double ab = A.DistanceTo(B);
    const double ap = A.DistanceTo(P);
    const double aq = A.DistanceTo(Q);
    const double bp = B.DistanceTo(P);
    const double bq = B.DistanceTo(Q);
    const double pq = P.DistanceTo(Q);

    const double sumA = (aq + ap) + ab;
    const double sumB = (bq + bp) + ab;
    const double sumP = (pq + bp) + ap;
    const double sumQ = (pq + bq) + aq;

    double maxSum = sumA;
    double minSum = sumA;
    for (const double s : {sumB, sumP, sumQ}) {
        if (s > maxSum) maxSum = s;
        if (s < minSum) minSum = s;
    }
    if (maxSum == minSum) return 2;

    const bool aOuter = sumA == maxSum;
    const bool bOuter = sumB == maxSum;
    const bool pOuter = sumP == maxSum;
    // Both or neither end of this segment outermost: one segment encloses the other.
    if (aOuter == bOuter) return 2;

    const double t = aOuter ? (pOuter ? aq : ap) : (pOuter ? bq : bp);
    if (t > ab) return 0;
    if (t < ab) return 2;
    point = aOuter ? B : A;
    return 1;
}
