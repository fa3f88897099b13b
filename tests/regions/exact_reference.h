// Exact reference arithmetic for the predicate tests: signed big integers, and the
// determinants of the predicates evaluated on the doubles' exact values.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrelle/geo_point.h"

namespace regions_test {

// A signed integer of any size, magnitude in 32-bit limbs, least significant first.
class BigInt {
  public:
    BigInt() = default;
    // mantissa * 2^shift.
    BigInt(int64_t mantissa, int shift);

    int Sign() const { return m_limbs.empty() ? 0 : (m_negative ? -1 : 1); }
    BigInt operator+(const BigInt& other) const;
    BigInt operator-(const BigInt& other) const;
    BigInt operator*(const BigInt& other) const;

  private:
    static int CompareMagnitude(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b);
    static std::vector<uint32_t> AddMagnitude(const std::vector<uint32_t>& a,
                                              const std::vector<uint32_t>& b);
    // a - b for |a| >= |b|.
    static std::vector<uint32_t> SubtractMagnitude(const std::vector<uint32_t>& a,
                                                   const std::vector<uint32_t>& b);
    void Trim();

    std::vector<uint32_t> m_limbs;
    bool m_negative = false;
};

// Exact signs of the orientation and in-circle determinants of finite doubles.
int ReferenceOrient(const CGeoPoint& a, const CGeoPoint& b, const CGeoPoint& c);
int ReferenceInCircle(const CGeoPoint& a, const CGeoPoint& b, const CGeoPoint& c,
                      const CGeoPoint& d);

}  // namespace regions_test
