/*
 * Computes the signs of the orientation and in-circle determinants without rounding, as a
 * reference for tests. The coordinates of one call are first turned into integers that share a
 * power of two as their unit, then subtracted and multiplied as BigInt values. A BigInt holds a
 * sign and a magnitude in 32-bit limbs, lowest first, and grows as needed. The common unit is
 * positive and scales the whole determinant, so it leaves the sign as it is.
 */
#include "exact_reference.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace regions_test {

// Builds mantissa * 2^shift; shift must not be negative. Whole multiples of 32 become zero limbs
// and the rest is a bit shift: a shift of 40 gives one zero limb and 8 bits.
BigInt::BigInt(int64_t mantissa, int shift) {
    m_negative = mantissa < 0;
    // Adding 1 before negating keeps the lowest int64_t value from overflowing.
    uint64_t magnitude =
        m_negative ? static_cast<uint64_t>(-(mantissa + 1)) + 1 : static_cast<uint64_t>(mantissa);
    m_limbs.assign(static_cast<size_t>(shift / 32), 0u);
    const int bitShift = shift % 32;
    // The 53-bit magnitude shifted by under 32 bits spans at most three limbs.
    m_limbs.push_back(static_cast<uint32_t>(magnitude << bitShift));
    m_limbs.push_back(static_cast<uint32_t>((magnitude >> (32 - bitShift)) & 0xffffffffu));
    // Without a bit shift this would shift a 64-bit value by 64, which is undefined, so that case
    // is handled apart.
    m_limbs.push_back(static_cast<uint32_t>(bitShift == 0 ? 0 : magnitude >> (64 - bitShift)));
    Trim();
}

// Brings a number into its single valid form: no zero limb at the top, and zero never negative.
// CompareMagnitude relies on this.
void BigInt::Trim() {
    while (!m_limbs.empty() && m_limbs.back() == 0) m_limbs.pop_back();
    if (m_limbs.empty()) m_negative = false;
}

int BigInt::CompareMagnitude(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    // With no zero limbs at the top, the longer number is the larger one.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

std::vector<uint32_t> BigInt::AddMagnitude(const std::vector<uint32_t>& a,
                                           const std::vector<uint32_t>& b) {
    // The extra limb takes the last carry; the caller trims it if it stays zero.
    std::vector<uint32_t> sum(std::max(a.size(), b.size()) + 1, 0u);
    uint64_t carry = 0;
    for (size_t i = 0; i < sum.size(); ++i) {
        const uint64_t total = carry + (i < a.size() ? a[i] : 0u) + (i < b.size() ? b[i] : 0u);
        sum[i] = static_cast<uint32_t>(total);
        carry = total >> 32;
    }
    return sum;
}

// Needs a to be at least as large as b, or the final borrow would be lost. operator+ compares
// first and swaps the operands if necessary.
std::vector<uint32_t> BigInt::SubtractMagnitude(const std::vector<uint32_t>& a,
                                                const std::vector<uint32_t>& b) {
    std::vector<uint32_t> difference(a.size(), 0u);
    int64_t borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int64_t value = static_cast<int64_t>(a[i]) - borrow - (i < b.size() ? b[i] : 0u);
        borrow = value < 0 ? 1 : 0;
        // Borrows 2^32 from the next limb. For 2^32 - 1 the low limb is 0 - 1, which becomes
        // 4294967295, and the next limb drops from 1 to 0.
        if (value < 0) value += int64_t{1} << 32;
        difference[i] = static_cast<uint32_t>(value);
    }
    return difference;
}

BigInt BigInt::operator+(const BigInt& other) const {
    BigInt result;
    if (m_negative == other.m_negative) {
        result.m_limbs = AddMagnitude(m_limbs, other.m_limbs);
        result.m_negative = m_negative;
    } else if (CompareMagnitude(m_limbs, other.m_limbs) >= 0) {
        // Equal magnitudes also come here and leave only zero limbs; the Trim below then clears
        // the sign.
        result.m_limbs = SubtractMagnitude(m_limbs, other.m_limbs);
        result.m_negative = m_negative;
    } else {
        result.m_limbs = SubtractMagnitude(other.m_limbs, m_limbs);
        result.m_negative = other.m_negative;
    }
    result.Trim();
    return result;
}

BigInt BigInt::operator-(const BigInt& other) const {
    BigInt negated = other;
    negated.m_negative = !negated.m_negative;
    // Negating zero would leave a negative zero, which Trim undoes.
    negated.Trim();
    return *this + negated;
}

BigInt BigInt::operator*(const BigInt& other) const {
    BigInt result;
    result.m_limbs.assign(m_limbs.size() + other.m_limbs.size() + 1, 0u);
    for (size_t i = 0; i < m_limbs.size(); ++i) {
        uint64_t carry = 0;
        for (size_t j = 0; j < other.m_limbs.size(); ++j) {
            // The sum cannot overflow: with B = 2^32 the largest case is (B - 1)^2 + 2(B - 1) =
            // B^2 - 1, just the largest 64-bit value.
            const uint64_t total =
                uint64_t{result.m_limbs[i + j]} + uint64_t{m_limbs[i]} * other.m_limbs[j] + carry;
            result.m_limbs[i + j] = static_cast<uint32_t>(total);
            carry = total >> 32;
        }
        for (size_t k = i + other.m_limbs.size(); carry != 0; ++k) {
            const uint64_t total = uint64_t{result.m_limbs[k]} + carry;
            result.m_limbs[k] = static_cast<uint32_t>(total);
            carry = total >> 32;
        }
    }
    result.m_negative = m_negative != other.m_negative;
    result.Trim();
    return result;
}

namespace {

// Every coordinate as an exact integer multiple of one common power of two.
std::vector<BigInt> ToCommonScale(const std::vector<double>& values) {
    int lowest = INT_MAX;
    for (double value : values) {
        // Zero fits any unit, so it must not influence the choice. If all values are zero, lowest
        // stays at INT_MAX and is not used.
        if (value == 0.0) continue;
        int exponent = 0;
        std::frexp(value, &exponent);
        lowest = std::min(lowest, exponent - 53);
    }
    std::vector<BigInt> scaled;
    for (double value : values) {
        if (value == 0.0) {
            scaled.emplace_back();
            continue;
        }
        int exponent = 0;
        const double fraction = std::frexp(value, &exponent);
        // The fraction has at most 53 bits, so this is a whole number and the cast loses nothing.
        const auto mantissa = static_cast<int64_t>(std::ldexp(fraction, 53));
        // The shift is never negative, since lowest is the minimum. For 1.0 and 8.0 the units are
        // 2^-52 and 2^-49, so 8.0 is shifted by 3.
        scaled.emplace_back(mantissa, exponent - 53 - lowest);
    }
    return scaled;
}

}  // namespace

// The determinant is positive when a, b, c turn counterclockwise: (0, 0), (1, 0), (0, 1) gives 0 *
// -1 - (-1 * 1) = 1 before scaling.
int ReferenceOrient(const CGeoPoint& a, const CGeoPoint& b, const CGeoPoint& c) {
    const std::vector<BigInt> v = ToCommonScale({a.x, a.y, b.x, b.y, c.x, c.y});
    const BigInt acx = v[0] - v[4], acy = v[1] - v[5];
    const BigInt bcx = v[2] - v[4], bcy = v[3] - v[5];
    return (acx * bcy - acy * bcx).Sign();
}

// For counterclockwise a, b, c the determinant is positive when d lies inside their circle: (1,
// 0), (0, 1), (-1, 0) with d at the origin gives 1 + 0 + 1 = 2. Clockwise order flips the sign.
int ReferenceInCircle(const CGeoPoint& a, const CGeoPoint& b, const CGeoPoint& c,
                      const CGeoPoint& d) {
    const std::vector<BigInt> v = ToCommonScale({a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y});
    const BigInt adx = v[0] - v[6], ady = v[1] - v[7];
    const BigInt bdx = v[2] - v[6], bdy = v[3] - v[7];
    const BigInt cdx = v[4] - v[6], cdy = v[5] - v[7];
    const BigInt aLift = adx * adx + ady * ady;
    const BigInt bLift = bdx * bdx + bdy * bdy;
    const BigInt cLift = cdx * cdx + cdy * cdy;
    return (aLift * (bdx * cdy - cdx * bdy) + bLift * (cdx * ady - adx * cdy) +
            cLift * (adx * bdy - bdx * ady))
        .Sign();
}

}  // namespace regions_test
