#pragma once
// Helpers shared by the numerics tests: bitwise comparison of doubles and a
// dense long-double solver used as an independent reference.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "numerics/numerics.h"

namespace mardovex::testing {

inline std::string hex(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a", v);
  return buf;
}

// Same bits, or both NaN (the payload of a NaN carries no meaning here).
inline bool same_value(double a, double b) {
  if (std::isnan(a) && std::isnan(b)) return true;
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

inline ::testing::AssertionResult SameBits(const char* ae, const char* be, double a, double b) {
  if (same_value(a, b)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << ae << " = " << hex(a) << " (" << a << ")\n"
                                       << be << " = " << hex(b) << " (" << b << ")";
}

#define EXPECT_SAME_BITS(a, b) EXPECT_PRED_FORMAT2(::mardovex::testing::SameBits, a, b)

inline GridArray grid(const std::vector<double>& v) {
  GridArray g(static_cast<std::int64_t>(v.size()));
  for (std::size_t i = 0; i < v.size(); ++i) g.values()[i] = v[i];
  return g;
}

// Elements 1..n of a compared bit for bit with the expected values.
inline void expect_elements(const GridArray& a, const std::vector<double>& expected,
                            const std::string& what) {
  ASSERT_GE(a.size(), static_cast<std::int64_t>(expected.size())) << what;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_SAME_BITS(a(static_cast<std::int64_t>(i) + 1), expected[i])
        << what << " element " << i + 1;
  }
}

// Gaussian elimination with partial pivoting in long double; m is n x n,
// row-major, and is destroyed.
inline std::vector<long double> dense_solve(std::vector<long double> m,
                                            std::vector<long double> rhs) {
  const std::size_t n = rhs.size();
  for (std::size_t col = 0; col < n; ++col) {
    std::size_t pivot = col;
    for (std::size_t r = col + 1; r < n; ++r) {
      if (std::fabs(m[r * n + col]) > std::fabs(m[pivot * n + col])) pivot = r;
    }
    if (pivot != col) {
      for (std::size_t c = 0; c < n; ++c) std::swap(m[col * n + c], m[pivot * n + c]);
      std::swap(rhs[col], rhs[pivot]);
    }
    for (std::size_t r = col + 1; r < n; ++r) {
      const long double f = m[r * n + col] / m[col * n + col];
      for (std::size_t c = col; c < n; ++c) m[r * n + c] -= f * m[col * n + c];
      rhs[r] -= f * rhs[col];
    }
  }
  std::vector<long double> x(n);
  for (std::size_t i = n; i-- > 0;) {
    long double s = rhs[i];
    for (std::size_t c = i + 1; c < n; ++c) s -= m[i * n + c] * x[c];
    x[i] = s / m[i * n + i];
  }
  return x;
}

}  // namespace mardovex::testing
