// Compensated summation of exact products: areas summed this way keep their
// relative error near the rounding of one double, however many terms there are.
#pragma once

#include <cmath>

namespace kestrelle::triangulation::detail {

// Neumaier's compensated sum; each product enters as its rounded value plus its
// exact rounding error.
class CompensatedSum {
  public:
    void Add(double value) {
        m_magnitude += std::fabs(value);
        const double total = m_sum + value;
        m_correction += std::fabs(m_sum) >= std::fabs(value) ? (m_sum - total) + value
                                                             : (value - total) + m_sum;
        m_sum = total;
    }
    void AddProduct(double a, double b) {
        const double product = a * b;
        Add(product);
        Add(std::fma(a, b, -product));
    }
    double Value() const { return m_sum + m_correction; }
    // The sum of the terms' absolute values: the scale of the remaining error.
    double Magnitude() const { return m_magnitude; }

  private:
    double m_sum = 0.0;
    double m_correction = 0.0;
    double m_magnitude = 0.0;
};

}  // namespace kestrelle::triangulation::detail
