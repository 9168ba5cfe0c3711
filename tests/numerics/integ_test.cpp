#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "numerics/numerics.h"
#include "tests/numerics/test_support.h"

namespace mardovex {
namespace {

using testing::grid;

// Counts of 1 or less: the result is +0.0 and U is never read (an empty
// array would fault on any read).
TEST(Integ, CountOfOneOrLessGivesPositiveZeroWithoutReading) {
  for (std::int32_t count : {1, 0, -1, -1000, std::numeric_limits<std::int32_t>::min()}) {
    SCOPED_TRACE(count);
    const GridArray empty;
    double integral = -7.0;
    INTEG(0.5, empty, count, integral);
    EXPECT_SAME_BITS(integral, 0.0);
  }
}

struct TwoPointCase {
  double h, u1, u2, expected;
};

// A single term: the values are added, then multiplied by the step, then
// halved. The third case tells that grouping apart from h*u1 + h*u2.
TEST(Integ, TwoPointsGiveOneTrapezoid) {
  const TwoPointCase cases[] = {
      {1.0, 1.0, 3.0, 2.0},
      {0.1, 1.0, 2.0, 0x1.3333333333334p-3},
      {0.3, 0.1, 0.7, 0x1.eb851eb851eb7p-4},
      {2.0, -4.0, 4.0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.h);
    double integral = 99.0;
    INTEG(c.h, grid({c.u1, c.u2}), 2, integral);
    EXPECT_SAME_BITS(integral, c.expected);
  }
}

// Terms 2^53, 1, 1, ..., 1: summed from point 1 upward each 1 is lost to
// round-to-even, so the total stays 2^53; any other order keeps some of them.
TEST(Integ, SumsLeftToRight) {
  std::vector<double> u = {0x1p54, 0.0};
  for (int k = 0; k < 7; ++k) u.push_back(k % 2 == 0 ? 2.0 : 0.0);
  double integral = 0.0;
  INTEG(1.0, grid(u), static_cast<std::int32_t>(u.size()), integral);
  EXPECT_SAME_BITS(integral, 0x1p53);

  // Only the first POINTNUMBER values count.
  INTEG(1.0, grid(u), 3, integral);
  EXPECT_SAME_BITS(integral, 0x1p53 + 1.0);
}

// Linear data: the trapezoid rule is exact up to rounding.
TEST(Integ, LinearDataGivesExactIntegral) {
  struct Case {
    double a, b, h;
    std::int32_t n;
  };
  const Case cases[] = {{1.0, 2.0, 0.01, 101}, {-3.5, 0.25, 0.125, 9}, {0.0, 1.0, 1e-4, 10001}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    GridArray u(c.n);
    for (std::int32_t i = 1; i <= c.n; ++i) u(i) = c.a + c.b * i;
    // The integral over x = h*(i-1) of a + b*(x/h + 1).
    const double length = c.h * (c.n - 1);
    const double exact = (c.a + c.b) * length + c.b * (c.n - 1) * length / 2.0;
    double integral = 0.0;
    INTEG(c.h, u, c.n, integral);
    EXPECT_NEAR(integral, exact, 1e-12 * std::fabs(exact) + 1e-15);
  }
}

TEST(Integ, InfinityAndNaNPassThrough) {
  double integral = 0.0;
  const double inf = std::numeric_limits<double>::infinity();
  INTEG(1.0, grid({1.0, inf, 1.0}), 3, integral);
  EXPECT_EQ(integral, inf);
  INTEG(1.0, grid({1.0, inf, -inf}), 3, integral);
  EXPECT_TRUE(std::isnan(integral));
  INTEG(1.0, grid({1.0, 2.0, std::nan("")}), 3, integral);
  EXPECT_TRUE(std::isnan(integral));
}

}  // namespace
}  // namespace mardovex
