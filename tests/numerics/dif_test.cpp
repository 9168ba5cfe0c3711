#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "numerics/numerics.h"
#include "tests/numerics/test_support.h"

namespace mardovex {
namespace {

using testing::grid;

// Fewer than five points: nothing is read, nothing is written.
TEST(Dif, FewerThanFivePointsLeaveUdAsItWas) {
  for (std::int32_t count : {4, 3, 1, 0, -5}) {
    SCOPED_TRACE(count);
    const std::int32_t stored = count > 0 ? count : 0;
    const GridArray u(stored, 1.0);
    GridArray ud(stored, 42.0);
    DIF(0.1, u, count, ud);
    for (std::int64_t i = 1; i <= ud.size(); ++i) EXPECT_EQ(ud(i), 42.0);
  }
  // Count 0 with arrays of no elements: any access would fault.
  const GridArray none;
  GridArray none_out;
  DIF(0.1, none, 0, none_out);
  EXPECT_TRUE(none_out.empty());
}

// Every value written, and each by its own formula: bit-exact results for
// seven points computed independently with the operations in their order.
TEST(Dif, SevenPointsBitExact) {
  const GridArray u = grid({0.3, 1.7, -2.2, 0.9, 4.1, -0.6, 2.5});
  GridArray ud(7);
  DIF(0.1, u, 7, ud);
  testing::expect_elements(
      ud,
      {0x1.02fffffffffffp+7, -0x1.87fffffffffffp+5, -0x1.0ffffffffffffp+3, 0x1.5f55555555554p+5,
       -0x1.bd55555555554p+3, -0x1.af55555555553p+5, 0x1.6b2aaaaaaaaa9p+7},
      "UD");
}

double poly(const std::vector<double>& c, double x) {
  double v = 0.0;
  for (auto it = c.rbegin(); it != c.rend(); ++it) v = v * x + *it;
  return v;
}
double poly_derivative(const std::vector<double>& c, double x) {
  double v = 0.0;
  for (std::size_t k = c.size() - 1; k >= 1; --k) v = v * x + static_cast<double>(k) * c[k];
  return v;
}

// Polynomials of degree 4 or less are differentiated exactly (up to
// rounding) at every point, including with exactly five points, where the
// interior formula serves point 3 only.
TEST(Dif, ExactForPolynomialsUpToDegreeFour) {
  struct Case {
    std::vector<double> coefficients;  // c0 + c1 x + ...
    double x0, h;
    std::int32_t n;
  };
  const Case cases[] = {
      {{3.0}, 0.0, 0.5, 5},
      {{1.0, -2.0}, -1.0, 0.25, 6},
      {{0.5, 1.0, -3.0}, 0.3, 0.1, 9},
      {{2.0, -1.0, 0.5, 0.75}, -2.0, 0.25, 12},
      {{-1.0, 0.5, 2.0, -0.25, 0.125}, 0.0, 0.5, 5},
      {{-1.0, 0.5, 2.0, -0.25, 0.125}, 1.0, 0.125, 17},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "degree " << c.coefficients.size() - 1 << " n " << c.n);
    GridArray u(c.n), ud(c.n);
    for (std::int32_t i = 1; i <= c.n; ++i) u(i) = poly(c.coefficients, c.x0 + c.h * (i - 1));
    DIF(c.h, u, c.n, ud);
    for (std::int32_t i = 1; i <= c.n; ++i) {
      const double exact = poly_derivative(c.coefficients, c.x0 + c.h * (i - 1));
      EXPECT_NEAR(ud(i), exact, 1e-10 * (1.0 + std::fabs(exact))) << "point " << i;
    }
  }
}

// On x^5 the truncation error is 24h^4 at both ends, 6h^4 one point in and
// 4h^4 inside.
TEST(Dif, FifthPowerErrorsByPosition) {
  for (std::int32_t n : {5, 6, 11}) {
    SCOPED_TRACE(n);
    const double h = 0.5;
    GridArray u(n), ud(n);
    for (std::int32_t i = 1; i <= n; ++i) u(i) = std::pow(h * (i - 1), 5);
    DIF(h, u, n, ud);
    const double h4 = h * h * h * h;
    for (std::int32_t i = 1; i <= n; ++i) {
      const double x = h * (i - 1);
      const double error = std::fabs(ud(i) - 5.0 * std::pow(x, 4));
      const double expected = (i == 1 || i == n)       ? 24.0 * h4
                              : (i == 2 || i == n - 1) ? 6.0 * h4
                                                       : 4.0 * h4;
      EXPECT_NEAR(error, expected, 1e-9) << "point " << i;
    }
  }
}

TEST(Dif, ZeroSpacingGivesInfinitiesAndNaN) {
  const GridArray u = grid({1.0, 2.0, 3.0, 4.0, 5.0});
  GridArray ud(5);
  DIF(0.0, u, 5, ud);
  EXPECT_EQ(ud(1), std::numeric_limits<double>::infinity());  // (-25+96-108+64-15) / 0
  const GridArray flat(5, 2.0);
  DIF(0.0, flat, 5, ud);
  EXPECT_TRUE(std::isnan(ud(3)));  // 0 / 0
}

}  // namespace
}  // namespace mardovex
