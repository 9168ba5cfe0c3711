#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "numerics/numerics.h"
#include "tests/numerics/test_support.h"

namespace mardovex {
namespace {

using testing::grid;

struct System {
  GridArray a, b, c, d;
};

System uniform_system(std::int32_t n, double a, double b, double c, double d) {
  return {GridArray(n, a), GridArray(n, b), GridArray(n, c), GridArray(n, d)};
}

void expect_untouched(const GridArray& x) {
  for (std::int64_t i = 1; i <= x.size(); ++i) EXPECT_EQ(x(i), -123.0) << "X(" << i << ")";
}

TEST(La30, SmallestCyclicSystemSolvesExactly) {
  System s = uniform_system(3, 4.0, 1.0, 1.0, 6.0);
  GridArray x(3);
  std::int64_t status = -1;
  std::int32_t n = 3;
  LA30(s.a, s.b, s.c, s.d, x, status, n);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(n, 3);
  testing::expect_elements(x, {1.0, 1.0, 1.0}, "X");
}

// Fewer than three equations: status 1, X as it was, a negative count
// written back as 0 and any other left alone.
TEST(La30, FewerThanThreeEquationsReportOne) {
  struct Case {
    std::int32_t count, written_back;
  };
  const Case cases[] = {{2, 2},  {1, 1},   {0, 0},
                        {-1, 0}, {-50, 0}, {std::numeric_limits<std::int32_t>::min(), 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    System s = uniform_system(3, 4.0, 1.0, 1.0, 6.0);
    GridArray x(3, -123.0);
    std::int64_t status = 0;
    std::int32_t n = c.count;
    LA30(s.a, s.b, s.c, s.d, x, status, n);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(n, c.written_back);
    expect_untouched(x);
  }
}

// The zero test is absolute: e + 1 == 1 exactly for e in [-2^-54, 2^-53].
// The first pivot is A(1) itself.
TEST(La30, ZeroPivotTestBoundaries) {
  struct Case {
    double a1;
    std::int64_t status;
  };
  const Case cases[] = {
      {1e-17, 65},
      {0.0, 65},
      {-0x1p-54, 65},
      {0x1p-53, 65},
      {std::nextafter(-0x1p-54, -1.0), 0},
      {std::nextafter(0x1p-53, 1.0), 0},
      {std::numeric_limits<double>::quiet_NaN(), 0},  // NaN is no zero: computation goes on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::hex(c.a1));
    System s = uniform_system(4, 1e300, 1.0, 1.0, 1.0);
    s.a(1) = c.a1;
    GridArray x(4, -123.0);
    std::int64_t status = -1;
    std::int32_t n = 4;
    LA30(s.a, s.b, s.c, s.d, x, status, n);
    EXPECT_EQ(status, c.status);
    if (c.status != 0) expect_untouched(x);
  }
}

// Rows summing to zero: the sweep passes, the last equation has a zero pivot.
TEST(La30, SingularCyclicSystemFailsAtLastEquation) {
  for (std::int32_t n = 3; n <= 11; ++n) {
    SCOPED_TRACE(n);
    System s = uniform_system(n, 2.0, -1.0, -1.0, 1.0);
    GridArray x(n, -123.0);
    std::int64_t status = 0;
    std::int32_t count = n;
    LA30(s.a, s.b, s.c, s.d, x, status, count);
    EXPECT_EQ(status, 65);
    EXPECT_EQ(count, n);
    expect_untouched(x);
  }
}

TEST(La30, DiagonalSystemDividesOnly) {
  const GridArray a = grid({3.0, 7.0, 0.1, -9.0, 11.0});
  const GridArray d = grid({1.0, 0.3, 2.5, 4.0, -0.7});
  const GridArray zero(5, 0.0);
  GridArray x(5);
  std::int64_t status = -1;
  std::int32_t n = 5;
  LA30(a, zero, zero, d, x, status, n);
  ASSERT_EQ(status, 0);
  for (std::int32_t i = 1; i <= 5; ++i) EXPECT_SAME_BITS(x(i), d(i) / a(i));
}

// Five cyclic equations, compared bit for bit with an independent
// computation in the same operation order: catches regrouping and fused
// multiply-add.
TEST(La30, CyclicSystemBitExact) {
  const GridArray a = grid({4.1, 3.3, 5.7, 2.9, 4.4});
  const GridArray b = grid({0.7, -1.3, 0.9, 1.1, -0.6});
  const GridArray c = grid({-0.8, 1.2, 0.5, -1.4, 0.3});
  const GridArray d = grid({1.3, -2.7, 0.4, 3.1, -1.9});
  GridArray x(5);
  std::int64_t status = -1;
  std::int32_t n = 5;
  LA30(a, b, c, d, x, status, n);
  ASSERT_EQ(status, 0);
  testing::expect_elements(x,
                           {0x1.9318d3a5e74adp-2, -0x1.f3d061efe38e1p-1, -0x1.354482811f736p-5,
                            0x1.39d2ffb34d6f2p+0, -0x1.d8cd6eb18cd9ep-2},
                           "X");
}

// Random diagonally dominant systems, plain and cyclic, against a dense
// long-double solve: a wrong index or a misplaced corner shows at once.
TEST(La30, MatchesDenseSolve) {
  std::mt19937_64 rng(20240607);
  std::uniform_real_distribution<double> off(-1.0, 1.0);
  for (std::int32_t n : {3, 4, 5, 8, 31}) {
    for (bool cyclic : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "n " << n << " cyclic " << cyclic);
      GridArray a(n), b(n), c(n), d(n);
      for (std::int32_t i = 1; i <= n; ++i) {
        b(i) = off(rng);
        c(i) = off(rng);
        a(i) = 2.5 + off(rng);
        d(i) = 10.0 * off(rng);
      }
      if (!cyclic) {
        c(1) = 0.0;
        b(n) = 0.0;
      }
      std::vector<long double> m(static_cast<std::size_t>(n) * n, 0.0L), rhs(n);
      for (std::int32_t i = 0; i < n; ++i) {
        m[i * n + i] += a(i + 1);
        m[i * n + (i + 1) % n] += b(i + 1);
        m[i * n + (i + n - 1) % n] += c(i + 1);
        rhs[i] = d(i + 1);
      }
      const auto expected = testing::dense_solve(m, rhs);
      GridArray x(n);
      std::int64_t status = -1;
      std::int32_t count = n;
      LA30(a, b, c, d, x, status, count);
      ASSERT_EQ(status, 0);
      for (std::int32_t i = 1; i <= n; ++i) {
        EXPECT_NEAR(x(i), static_cast<double>(expected[i - 1]), 1e-13) << "X(" << i << ")";
      }
    }
  }
}

// Only the first n elements take part: longer arrays are fine and the rest of
// X stays as it was.
TEST(La30, UsesOnlyTheFirstNElements) {
  System s = uniform_system(6, 4.0, 1.0, 1.0, 6.0);
  s.a(4) = std::nan("");
  GridArray x(6, -123.0);
  std::int64_t status = -1;
  std::int32_t n = 3;
  LA30(s.a, s.b, s.c, s.d, x, status, n);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(x(3), 1.0);
  EXPECT_EQ(x(4), -123.0);
}

}  // namespace
}  // namespace mardovex
