// Exact predicates by floating-point expansions: a value is held as a sum of doubles
// of increasing magnitude that do not overlap, so the sign of the largest component
// is the sign of the whole. Each predicate first evaluates in plain doubles with a
// proven error bound and falls back to expansions only when the estimate is too
// close to zero to trust.
#include "kestrelle/regions/predicates.h"

#include <cmath>
#include <vector>

#include "orientation.h"

namespace kestrelle::regions {
namespace {

// Half an ulp of 1: the relative rounding error of one operation.
constexpr double kEpsilon = 0x1p-53;
// Splits a double into two halves of 26 bits for exact products.
constexpr double kSplitter = 0x1p27 + 1.0;
// Error bound of the plain double evaluation of the in-circle test.
constexpr double kInCircleBound = (10.0 + 96.0 * kEpsilon) * kEpsilon;

int SignOf(double value) { return (value > 0.0) - (value < 0.0); }

// a + b = sum + error exactly.
void TwoSum(double a, double b, double& sum, double& error) {
    sum = a + b;
    const double bVirtual = sum - a;
    const double aVirtual = sum - bVirtual;
    error = (a - aVirtual) + (b - bVirtual);
}

// a - b = difference + error exactly.
void TwoDiff(double a, double b, double& difference, double& error) {
    difference = a - b;
    const double bVirtual = a - difference;
    const double aVirtual = difference + bVirtual;
    error = (a - aVirtual) + (bVirtual - b);
}

void Split(double a, double& high, double& low) {
    const double c = kSplitter * a;
    const double big = c - a;
    high = c - big;
    low = a - high;
}

// a * b = product + error exactly (Dekker).
void TwoProduct(double a, double b, double& product, double& error) {
    product = a * b;
    double aHigh = 0.0, aLow = 0.0, bHigh = 0.0, bLow = 0.0;
    Split(a, aHigh, aLow);
    Split(b, bHigh, bLow);
    const double err1 = product - aHigh * bHigh;
    const double err2 = err1 - aLow * bHigh;
    const double err3 = err2 - aHigh * bLow;
    error = aLow * bLow - err3;
}

// An exact value as a nonoverlapping sum of doubles, smallest first, without zeros.
class Expansion {
  public:
    Expansion() = default;
    explicit Expansion(double value) {
        if (value != 0.0) m_parts.push_back(value);
    }
    static Expansion Difference(double a, double b) {
        double high = 0.0, low = 0.0;
        TwoDiff(a, b, high, low);
        Expansion result;
        if (low != 0.0) result.m_parts.push_back(low);
        if (high != 0.0) result.m_parts.push_back(high);
        return result;
    }

    int Sign() const { return m_parts.empty() ? 0 : SignOf(m_parts.back()); }

    Expansion operator-() const {
        Expansion result = *this;
        for (double& part : result.m_parts) part = -part;
        return result;
    }
    Expansion operator-(const Expansion& other) const { return *this + -other; }

    // Merges the two lists by magnitude and accumulates (Shewchuk's fast sum).
    Expansion operator+(const Expansion& other) const {
        const std::vector<double>& e = m_parts;
        const std::vector<double>& f = other.m_parts;
        if (e.empty()) return other;
        if (f.empty()) return *this;
        std::vector<double> merged;
        merged.reserve(e.size() + f.size());
        size_t i = 0, j = 0;
        while (i < e.size() && j < f.size()) {
            merged.push_back(std::fabs(f[j]) > std::fabs(e[i]) ? e[i++] : f[j++]);
        }
        while (i < e.size()) merged.push_back(e[i++]);
        while (j < f.size()) merged.push_back(f[j++]);

        Expansion result;
        double q = merged[0];
        for (size_t k = 1; k < merged.size(); ++k) {
            double sum = 0.0, error = 0.0;
            TwoSum(q, merged[k], sum, error);
            if (error != 0.0) result.m_parts.push_back(error);
            q = sum;
        }
        if (q != 0.0 || result.m_parts.empty()) result.m_parts.push_back(q);
        result.DropZeros();
        return result;
    }

    Expansion operator*(double b) const {
        Expansion result;
        if (m_parts.empty() || b == 0.0) return result;
        double q = 0.0, error = 0.0;
        TwoProduct(m_parts[0], b, q, error);
        result.Append(error);
        for (size_t k = 1; k < m_parts.size(); ++k) {
            double product = 0.0, productError = 0.0, sum = 0.0;
            TwoProduct(m_parts[k], b, product, productError);
            TwoSum(q, productError, sum, error);
            result.Append(error);
            TwoSum(product, sum, q, error);
            result.Append(error);
        }
        result.Append(q);
        return result;
    }

    Expansion operator*(const Expansion& other) const {
        Expansion result;
        for (double part : other.m_parts) result = result + *this * part;
        return result;
    }

  private:
    void Append(double part) {
        if (part != 0.0) m_parts.push_back(part);
    }
    void DropZeros() {
        std::vector<double> kept;
        kept.reserve(m_parts.size());
        for (double part : m_parts) {
            if (part != 0.0) kept.push_back(part);
        }
        m_parts.swap(kept);
    }

    std::vector<double> m_parts;
};

int ExactOrient(const CGeoPoint& a, const CGeoPoint& b, const CGeoPoint& c) {
    const Expansion acx = Expansion::Difference(a.x, c.x);
    const Expansion acy = Expansion::Difference(a.y, c.y);
    const Expansion bcx = Expansion::Difference(b.x, c.x);
    const Expansion bcy = Expansion::Difference(b.y, c.y);
    return (acx * bcy - acy * bcx).Sign();
}

// The orientation when all four coordinate differences are exact doubles: the two
// products are exact as pairs, and their difference is decided by a short sum.
int OrientOfExactDifferences(double acx, double bcy, double acy, double bcx) {
    double left = 0.0, leftError = 0.0, right = 0.0, rightError = 0.0;
    TwoProduct(acx, bcy, left, leftError);
    TwoProduct(acy, bcx, right, rightError);
    Expansion leftSum = Expansion(leftError) + Expansion(left);
    Expansion rightSum = Expansion(rightError) + Expansion(right);
    return (leftSum - rightSum).Sign();
}

bool DifferenceIsExact(double a, double b, double difference) {
    double high = 0.0, low = 0.0;
    TwoDiff(a, b, high, low);
    return high == difference && low == 0.0;
}

int ExactInCircle(const CGeoPoint& a, const CGeoPoint& b, const CGeoPoint& c, const CGeoPoint& d) {
    const Expansion adx = Expansion::Difference(a.x, d.x);
    const Expansion ady = Expansion::Difference(a.y, d.y);
    const Expansion bdx = Expansion::Difference(b.x, d.x);
    const Expansion bdy = Expansion::Difference(b.y, d.y);
    const Expansion cdx = Expansion::Difference(c.x, d.x);
    const Expansion cdy = Expansion::Difference(c.y, d.y);
    const Expansion aLift = adx * adx + ady * ady;
    const Expansion bLift = bdx * bdx + bdy * bdy;
    const Expansion cLift = cdx * cdx + cdy * cdy;
    const Expansion det = aLift * (bdx * cdy - cdx * bdy) + bLift * (cdx * ady - adx * cdy) +
                          cLift * (adx * bdy - bdx * ady);
    return det.Sign();
}

}  // namespace

int OrientNearlyCollinear(const CGeoPoint& a, const CGeoPoint& b, const CGeoPoint& c) {
    const double acx = a.x - c.x;
    const double bcy = b.y - c.y;
    const double acy = a.y - c.y;
    const double bcx = b.x - c.x;
    if (DifferenceIsExact(a.x, c.x, acx) && DifferenceIsExact(b.y, c.y, bcy) &&
        DifferenceIsExact(a.y, c.y, acy) && DifferenceIsExact(b.x, c.x, bcx)) {
        return OrientOfExactDifferences(acx, bcy, acy, bcx);
    }
    return ExactOrient(a, b, c);
}

int Orient2D(const CGeoPoint& a, const CGeoPoint& b, const CGeoPoint& c) {
    return OrientFiltered(a, b, c);
}

int InCircle(const CGeoPoint& a, const CGeoPoint& b, const CGeoPoint& c, const CGeoPoint& d) {
    const double adx = a.x - d.x, ady = a.y - d.y;
    const double bdx = b.x - d.x, bdy = b.y - d.y;
    const double cdx = c.x - d.x, cdy = c.y - d.y;
    const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy;
    const double cdxady = cdx * ady, adxcdy = adx * cdy;
    const double adxbdy = adx * bdy, bdxady = bdx * ady;
    const double aLift = adx * adx + ady * ady;
    const double bLift = bdx * bdx + bdy * bdy;
    const double cLift = cdx * cdx + cdy * cdy;
    const double det =
        aLift * (bdxcdy - cdxbdy) + bLift * (cdxady - adxcdy) + cLift * (adxbdy - bdxady);
    const double permanent = (std::fabs(bdxcdy) + std::fabs(cdxbdy)) * aLift +
                             (std::fabs(cdxady) + std::fabs(adxcdy)) * bLift +
                             (std::fabs(adxbdy) + std::fabs(bdxady)) * cLift;
    const double bound = kInCircleBound * permanent;
    if (det > bound || -det > bound) return SignOf(det);
    return ExactInCircle(a, b, c, d);
}

int CompareAngles(const CGeoPoint& center, const CGeoPoint& a, const CGeoPoint& b) {
    // Upper half: angles in [0, pi); lower half: [pi, 2 pi). Decided by exact compares.
    const auto lowerHalf = [&center](const CGeoPoint& p) {
        return p.y < center.y || (p.y == center.y && p.x < center.x);
    };
    const bool aLower = lowerHalf(a);
    const bool bLower = lowerHalf(b);
    if (aLower != bLower) return aLower ? 1 : -1;
    return -Orient2D(center, a, b);
}

}  // namespace kestrelle::regions
