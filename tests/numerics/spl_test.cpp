/*
 * Tests SPL, which takes N points X, Y, an end mode and two end values, fills the per-point cubic
 * coefficients B, C, D, and writes the count back. The spline helper sizes the output arrays to
 * the data and makes the call, and expect_coefficients then compares its outputs bit for bit. The
 * cases cover counts below three, each end mode on points with known answers, bit-exact values,
 * reproduction of a cubic, periodic continuity, zero pivots and untouched memory. The broadest
 * check is reference_spline, which assembles the same conditions as a dense long-double system.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "numerics/numerics.h"
#include "tests/numerics/test_support.h"

namespace mardovex {
namespace {

using testing::grid;

// Outputs of one SPL call; count is passed by reference, so it holds whatever SPL writes back.
struct Result {
  GridArray b, c, d;
  std::int32_t count;
};

// The count starts as x.size(), and B, C, D have exactly that many elements, so every element SPL
// may write exists.
Result spline(const std::vector<double>& x, const std::vector<double>& y, std::int32_t mode,
              double left = 0.0, double right = 0.0) {
  const auto n = static_cast<std::int32_t>(x.size());
  Result r{GridArray(n), GridArray(n), GridArray(n), n};
  SPL(grid(x), grid(y), mode, left, right, r.b, r.c, r.d, r.count);
  return r;
}

// Each expected vector must be no longer than its array, or expect_elements fails its ASSERT_GE.
void expect_coefficients(const Result& r, const std::vector<double>& b,
                         const std::vector<double>& c, const std::vector<double>& d) {
  testing::expect_elements(r.b, b, "B");
  testing::expect_elements(r.c, c, "C");
  testing::expect_elements(r.d, d, "D");
}

// The three modes with their own end conditions, plus 0 and the out-of-range values 4 and -1, so
// that the one- and two-point results are shown to ignore the mode.
const std::int32_t kEveryEndKind[] = {1, 2, 3, 0, 4, -1};

// A count of 0 or less touches nothing (arrays of no elements would fault)
// and leaves 0 in the caller's count.
TEST(Spl, NoPointsTouchesNothing) {
  // Empty arrays are passed; SPL must return without indexing them and leave 0 in the count.
  for (std::int32_t count : {0, -1, -40}) {
    SCOPED_TRACE(count);
    const GridArray none;
    GridArray b, c, d;
    std::int32_t n = count;
    SPL(none, none, 1, 0.0, 0.0, b, c, d, n);
    EXPECT_EQ(n, 0);
  }
}

TEST(Spl, OnePointIsTheConstant) {
  for (std::int32_t mode : kEveryEndKind) {
    SCOPED_TRACE(mode);
    // The end values 1.0 and -1.0 are nonzero, so a zero result shows that they were not used.
    const Result r = spline({0.7}, {5.0}, mode, 1.0, -1.0);
    EXPECT_EQ(r.count, 1);
    expect_coefficients(r, {0.0}, {0.0}, {0.0});
  }
}

TEST(Spl, TwoPointsAreTheChordForEveryEndKind) {
  for (std::int32_t mode : kEveryEndKind) {
    SCOPED_TRACE(mode);
    // B(1) is the chord slope (6 - 2) / (3 - 1) = 2. Every other coefficient is zero, and the end
    // values 17 and -3 leave no trace.
    expect_coefficients(spline({1.0, 3.0}, {2.0, 6.0}, mode, 17.0, -3.0), {2.0, 0.0}, {0.0, 0.0},
                        {0.0, 0.0});
  }
}

// (0,0), (1,1), (2,0) with each end kind, end values 0.
TEST(Spl, ThreePointsByEndKind) {
  struct Case {
    std::int32_t mode;
    std::vector<double> b, c, d;
  };
  // Mode 1 with zero end slopes gives the piece 3t^2 - 2t^3 on [0,1], whose value at t = 1 is 1
  // and slope is 0. Mode 3 (periodic, where Y(3) = Y(1)) gives the same coefficients. Mode 2 has
  // zero C at both ends. Modes 0, 5 and -2 give the parabola 2x - x^2, so B(1) = 2, C = -1 and D =
  // 0. C(3) = 3 is half the second derivative at x = 2, and B(3) and D(3) repeat B(2) and D(2).
  const Case cases[] = {
      {1, {0, 0, 0}, {3, -3, 3}, {-2, 2, 2}},
      {2, {1.5, 0, 0}, {0, -1.5, 0}, {-0.5, 0.5, 0.5}},
      {3, {0, 0, 0}, {3, -3, 3}, {-2, 2, 2}},
      {0, {2, 0, 0}, {-1, -1, -1}, {0, 0, 0}},  // the parabola through the points
      {5, {2, 0, 0}, {-1, -1, -1}, {0, 0, 0}},
      {-2, {2, 0, 0}, {-1, -1, -1}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const Result r = spline({0.0, 1.0, 2.0}, {0.0, 1.0, 0.0}, c.mode);
    EXPECT_EQ(r.count, 3);
    expect_coefficients(r, c.b, c.c, c.d);
  }
}

// Six uneven points with each end kind, bit for bit against an independent
// computation in the same operation order.
TEST(Spl, SixPointsBitExact) {
  struct Case {
    std::int32_t mode;
    double left, right;
    std::vector<double> b, c, d;
  };
  // The interval from 1.2 to 1.25 is twenty times shorter than its neighbours. In the mode 2 case
  // C(1) = 1.5 / 2 = 0.75 and C(6) = -2 / 2 = -1, since C holds half the second derivative. In
  // every case B(6) and D(6) repeat B(5) and D(5), and in the mode 3 case C(6) equals C(1).
  const Case cases[] = {
      {1,
       0.5,
       -0.25,
       {0x1.0000000000008p-1, -0x1.775a2654d7160p-1, 0x1.8093d762faf0dp+1, 0x1.8de615f04d2edp+1,
        0x1.f348f284289e6p+1, 0x1.f348f284289e6p+1},
       {-0x1.971df8ab94cc2p+5, 0x1.763bf15729983p+5, -0x1.2b7b523061fbbp+5, 0x1.2d259a020c438p+5,
        -0x1.5cd40c9273f08p+4, 0x1.0447e42717d63p+4},
       {0x1.b21582018637cp+6, -0x1.18b706cdcf7dbp+6, 0x1.906b48219ed4dp+5, -0x1.8c4d05940fdc2p+8,
        0x1.0eb715a7cc585p+4, 0x1.0eb715a7cc585p+4}},
      {2,
       1.5,
       -2.0,
       {-0x1.143155b4522c2p+3, 0x1.04bde0d5c4940p+1, 0x1.203bafdc20e33p+1, 0x1.843942c9697d0p+1,
        0x1.091a304d3346ep+2, 0x1.091a304d3346ep+2},
       {0x1.8000000000000p-1, 0x1.167b5642cd6e5p+5, -0x1.122fade9cf020p+5, 0x1.1eaf604778154p+5,
        -0x1.b4d5ec08ef029p+3, -0x1.0000000000000p+0},
       {0x1.2ec1ee115608dp+5, -0x1.cc8e837a825dap+5, 0x1.75ea09762f64dp+5, -0x1.49e9616815dc8p+8,
        0x1.67da98eb7f1ecp+2, 0x1.67da98eb7f1ecp+2}},
      {3,
       0.0,
       0.0,
       {-0x1.f6b7492c88142p+2, 0x1.ccd629b6511b0p+0, 0x1.294a61cd584cbp+1, 0x1.815ea105332acp+1,
        0x1.0bc9f2f292a8cp+2, 0x1.0bc9f2f292a8cp+2},
       {-0x1.d12e75de1b75ep+1, 0x1.1e8aea336d87ep+5, -0x1.1418062d96122p+5, 0x1.1f1a8e14916dep+5,
        -0x1.8d5fdff28af5dp+3, -0x1.d12e75de1b75ep+1},
       {0x1.5eaf5aa1747f3p+5, -0x1.d4dd1da62dab1p+5, 0x1.77770d816faaap+5, -0x1.420a1a63ab791p+8,
        0x1.f3b23d4c790edp+1, 0x1.f3b23d4c790edp+1}},
      {0,
       0.0,
       0.0,
       {-0x1.0820c014c0203p+4, 0x1.1adfa61d5d268p+2, 0x1.a26be4ebe28a2p+0, 0x1.6a9150d70c9c6p+1,
        0x1.29466a501bd2bp+2, 0x1.29466a501bd2bp+2},
       {0x1.6a8ffb0e4445fp+5, 0x1.87079496702a5p+4, -0x1.f67280a3eefcdp+4, 0x1.0e64ac1e1ae95p+5,
        0x1.395b89d5ae15ep+1, -0x1.19ac8440a189fp+5},
       {-0x1.733788cde2338p+4, -0x1.74483382fcfb0p+5, 0x1.5bbe9da00c452p+5, -0x1.a20395d695622p+7,
        -0x1.0bc919a8e05f7p+4, -0x1.0bc919a8e05f7p+4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    expect_coefficients(spline({0.0, 0.3, 0.7, 1.2, 1.25, 2.0}, {1.1, -0.4, 2.3, 0.7, 0.9, -1.3},
                               c.mode, c.left, c.right),
                        c.b, c.c, c.d);
  }
}

// p(x) = 1 - 2x + x^2/2 + x^3/4 on uneven points: with exact end slopes, with
// exact end second derivatives, and with the end rows from the third divided
// differences, the spline is p itself.
TEST(Spl, ReproducesCubicPolynomials) {
  // p1 and p2 are p' and p''. Since p''' = 1.5, every interval must have 6 D = 1.5.
  auto p1 = [](double x) { return -2.0 + x + 0.75 * x * x; };
  auto p2 = [](double x) { return 1.0 + 1.5 * x; };
  const std::vector<double> x = {-1.0, -0.3, 0.4, 0.5, 1.7, 2.2, 3.0};
  std::vector<double> y;
  for (double v : x) y.push_back(1.0 - 2.0 * v + 0.5 * v * v + 0.25 * v * v * v);
  const double first = x.front(), last = x.back();
  struct Case {
    std::int32_t mode;
    double left, right;
    std::size_t points;
  };
  // Mode 7 must act like mode 0. With four points the first and last four-point windows used for
  // the end rows are the same window; with five they overlap.
  const Case cases[] = {
      {1, p1(first), p1(last), 7},
      {2, p2(first), p2(last), 7},
      {0, 0.0, 0.0, 7},
      {7, 0.0, 0.0, 7},
      {0, 0.0, 0.0, 4},
      {0, 0.0, 0.0, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " points " << c.points);
    const std::vector<double> xs(x.begin(), x.begin() + static_cast<long>(c.points));
    const std::vector<double> ys(y.begin(), y.begin() + static_cast<long>(c.points));
    // End values are taken at the ends of the truncated point set, not at the full set's ends.
    const double left = c.mode == 1 ? p1(xs.front()) : c.mode == 2 ? p2(xs.front()) : 0.0;
    const double right = c.mode == 1 ? p1(xs.back()) : c.mode == 2 ? p2(xs.back()) : 0.0;
    const Result r = spline(xs, ys, c.mode, left, right);
    const auto n = static_cast<std::int32_t>(c.points);
    // On interval i, B(i) is the slope at X(i), 2 C(i) is the second derivative and 6 D(i) is the
    // third.
    for (std::int32_t i = 1; i < n; ++i) {
      const double at = xs[static_cast<std::size_t>(i - 1)];
      EXPECT_NEAR(r.b(i), p1(at), 1e-12) << "slope at point " << i;
      EXPECT_NEAR(2.0 * r.c(i), p2(at), 1e-12) << "second derivative at point " << i;
      EXPECT_NEAR(6.0 * r.d(i), 1.5, 1e-12) << "third derivative on interval " << i;
    }
    // At the last point C(N) still carries half of p'' at X(N). B(N) and D(N) are exact copies of
    // the last interval's values, not values at X(N).
    EXPECT_NEAR(2.0 * r.c(n), p2(xs.back()), 1e-12);
    EXPECT_EQ(r.d(n), r.d(n - 1));
    EXPECT_EQ(r.b(n), r.b(n - 1));
  }
}

// Periodic ends: at X(N) the last piece continues into the first one.
TEST(Spl, PeriodicEndsJoinSmoothly) {
  std::mt19937_64 rng(77);
  std::uniform_real_distribution<double> step(0.1, 1.0), value(-1.0, 1.0);
  for (std::size_t n : {4u, 5u, 9u}) {
    SCOPED_TRACE(n);
    std::vector<double> x = {0.0}, y = {value(rng)};
    for (std::size_t i = 1; i < n; ++i) {
      x.push_back(x.back() + step(rng));
      y.push_back(value(rng));
    }
    // Periodic ends need Y(N) = Y(1), so the last value is overwritten with the first.
    y.back() = y.front();
    const Result r = spline(x, y, 3);
    const auto big_n = static_cast<std::int32_t>(n), m = big_n - 1;
    const double h = x[n - 1] - x[n - 2];
    // The last piece is evaluated at its right end, t = h, and must meet the first piece at X(1).
    // The tolerances widen with each derivative because rounding grows with differentiation.
    const double slope_end = r.b(m) + 2.0 * r.c(m) * h + 3.0 * r.d(m) * h * h;
    const double second_end = 2.0 * r.c(m) + 6.0 * r.d(m) * h;
    const double value_end = y[n - 2] + r.b(m) * h + r.c(m) * h * h + r.d(m) * h * h * h;
    EXPECT_NEAR(value_end, y.back(), 1e-12);
    EXPECT_NEAR(slope_end, r.b(1), 1e-11);
    EXPECT_NEAR(second_end, 2.0 * r.c(1), 1e-10);
    // C(N) must equal C(1) bit for bit, not merely come close.
    EXPECT_SAME_BITS(r.c(big_n), r.c(1));
  }
}

// Independent reference: the spline's conditions assembled as a dense system
// in the second derivatives / 6, solved in long double.
struct Reference {
  std::vector<long double> b, c, d;
};

// Newton's table built in place: after pass k, t[i] holds the k-th divided difference of the
// points from+i through from+i+k, and t[0] is returned. With count 4 this is the third divided
// difference, which equals p'''/6 for any cubic.
long double divided_difference(const std::vector<double>& x, const std::vector<double>& y,
                               std::size_t from, std::size_t count) {
  std::vector<long double> t(y.begin() + static_cast<long>(from),
                             y.begin() + static_cast<long>(from + count));
  for (std::size_t level = 1; level < count; ++level) {
    for (std::size_t i = 0; i + level < count; ++i) {
      t[i] = (t[i + 1] - t[i]) / (static_cast<long double>(x[from + i + level]) -
                                  static_cast<long double>(x[from + i]));
    }
  }
  return t[0];
}

// Unknowns are s = second derivative / 6, so C = 3 s. Each interior row reads h(i-1) s(i-1) + 2
// (h(i-1) + h(i)) s(i) + h(i) s(i+1) = delta(i) - delta(i-1).
Reference reference_spline(const std::vector<double>& x, const std::vector<double>& y, int mode,
                           double left, double right) {
  const std::size_t n = x.size(), m = n - 1;
  std::vector<long double> h(m), delta(m);
  for (std::size_t i = 0; i < m; ++i) {
    h[i] = static_cast<long double>(x[i + 1]) - x[i];
    delta[i] = (static_cast<long double>(y[i + 1]) - y[i]) / h[i];
  }
  std::vector<long double> s(n);
  // Only M unknowns are used because s(N) repeats s(1). The indices wrap modulo M, so row 0
  // couples to s(M-1).
  if (mode == 3) {
    // Unknowns s(1..M), s(N) = s(1); every row is an interior row, wrapping.
    std::vector<long double> a(m * m, 0.0L), rhs(m);
    for (std::size_t i = 0; i < m; ++i) {
      const std::size_t prev = (i + m - 1) % m, next = (i + 1) % m;
      a[i * m + prev] += h[prev];
      a[i * m + i] += 2.0L * (h[prev] + h[i]);
      a[i * m + next] += h[i];
      rhs[i] = delta[i] - delta[prev];
    }
    const auto sol = testing::dense_solve(a, rhs);
    for (std::size_t i = 0; i < m; ++i) s[i] = sol[i];
    s[n - 1] = s[0];
  } else {
    std::vector<long double> a(n * n, 0.0L), rhs(n);
    for (std::size_t i = 1; i + 1 < n; ++i) {
      a[i * n + i - 1] = h[i - 1];
      a[i * n + i] = 2.0L * (h[i - 1] + h[i]);
      a[i * n + i + 1] = h[i];
      rhs[i] = delta[i] - delta[i - 1];
    }
    const std::size_t last = n - 1;
    // From B(1) = delta(1) - h(1) (2 s(1) + s(2)) = left, which rearranges to 2 h s(1) + h s(2) =
    // delta(1) - left, and likewise at the right end.
    if (mode == 1) {  // slope of the spline at the ends
      a[0] = 2.0L * h[0];
      a[1] = h[0];
      rhs[0] = delta[0] - left;
      a[last * n + last - 1] = h[m - 1];
      a[last * n + last] = 2.0L * h[m - 1];
      rhs[last] = right - delta[m - 1];
    } else if (mode == 2) {  // second derivative 6 s at the ends
      a[0] = 6.0L;
      rhs[0] = left;
      a[last * n + last] = 6.0L;
      rhs[last] = right;
    } else {  // third derivative (s(i+1) - s(i)) / h equal to that of the end cubics
      const long double f1 = n >= 4 ? divided_difference(x, y, 0, 4) : 0.0L;
      const long double fn = n >= 4 ? divided_difference(x, y, n - 4, 4) : 0.0L;
      a[0] = -1.0L;
      a[1] = 1.0L;
      rhs[0] = h[0] * f1;
      a[last * n + last - 1] = -1.0L;
      a[last * n + last] = 1.0L;
      rhs[last] = h[m - 1] * fn;
    }
    s = testing::dense_solve(a, rhs);
  }
  // Coefficients follow from s: B = delta - h (2 s(i) + s(i+1)), C = 3 s(i) and D = (s(i+1) -
  // s(i)) / h. The last point copies B and D from the last interval.
  Reference r{std::vector<long double>(n), std::vector<long double>(n),
              std::vector<long double>(n)};
  for (std::size_t i = 0; i < m; ++i) {
    r.b[i] = delta[i] - h[i] * (2.0L * s[i] + s[i + 1]);
    r.c[i] = 3.0L * s[i];
    r.d[i] = (s[i + 1] - s[i]) / h[i];
  }
  r.b[n - 1] = r.b[m - 1];
  r.c[n - 1] = 3.0L * s[n - 1];
  r.d[n - 1] = r.d[m - 1];
  return r;
}

TEST(Spl, MatchesDenseReferenceOnRandomData) {
  std::mt19937_64 rng(1234567);
  std::uniform_real_distribution<double> step(0.05, 1.0), value(-2.0, 2.0);
  for (int mode : {1, 2, 3, 0}) {
    for (std::size_t n : {3u, 4u, 5u, 6u, 11u, 40u}) {
      for (int trial = 0; trial < 5; ++trial) {
        SCOPED_TRACE(::testing::Message() << "mode " << mode << " n " << n << " trial " << trial);
        // Steps of at least 0.05 keep X strictly increasing.
        std::vector<double> x = {value(rng)}, y = {value(rng)};
        for (std::size_t i = 1; i < n; ++i) {
          x.push_back(x.back() + step(rng));
          y.push_back(value(rng));
        }
        // End values are drawn for every mode; the reference reads them only for modes 1 and 2.
        const double left = value(rng), right = value(rng);
        const Result r = spline(x, y, mode, left, right);
        const Reference ref = reference_spline(x, y, mode, left, right);
        for (std::size_t i = 0; i < n; ++i) {
          const auto k = static_cast<std::int64_t>(i) + 1;
          // The tolerance mixes absolute and relative error: 1e-9 for values near zero, 1e-9 |v|
          // for large ones.
          const auto tol = [](long double v) {
            return 1e-9 * (1.0 + std::fabs(static_cast<double>(v)));
          };
          EXPECT_NEAR(r.b(k), static_cast<double>(ref.b[i]), tol(ref.b[i])) << "B(" << k << ")";
          EXPECT_NEAR(r.c(k), static_cast<double>(ref.c[i]), tol(ref.c[i])) << "C(" << k << ")";
          EXPECT_NEAR(r.d(k), static_cast<double>(ref.d[i]), tol(ref.d[i])) << "D(" << k << ")";
        }
      }
    }
  }
}

// A zero pivot leaves no solution: each interval gets its chord instead of
// coefficients formed from unset values.
TEST(Spl, ZeroPivotGivesChords) {
  // With given end slopes the first pivot is 2*h(1) = 2e-17.
  const Result r = spline({0.0, 1e-17, 1.0, 2.0}, {0.0, 1.0, 3.0, 2.0}, 1);
  // Each interval gets the chord slope: 1 / 1e-17, then 2 / (1 - 1e-17), then -1. The last point
  // repeats -1, and all C and D are zero.
  expect_coefficients(r, {1.0 / 1e-17, 2.0 / (1.0 - 1e-17), -1.0, -1.0}, {0.0, 0.0, 0.0, 0.0},
                      {0.0, 0.0, 0.0, 0.0});
  // Periodic with three points: a diagonal system with pivot X(3) - X(1).
  const Result p = spline({0.0, 2e-17, 4e-17}, {1.0, 3.0, 1.0}, 3);
  // Here the chords are (3 - 1) / 2e-17 and (1 - 3) / 2e-17, with the last point repeating the
  // second.
  expect_coefficients(p, {2.0 / 2e-17, -2.0 / 2e-17, -2.0 / 2e-17}, {0.0, 0.0, 0.0},
                      {0.0, 0.0, 0.0});
}

// X and Y are inputs only, and only the first N elements of the outputs change.
TEST(Spl, WritesOnlyItsOutputs) {
  // The fifth elements lie beyond N = 4; 9.0 would distort the spline if SPL read them.
  const GridArray x = grid({0.0, 0.5, 1.5, 2.0, 9.0});
  const GridArray y = grid({1.0, -1.0, 2.0, 0.5, 9.0});
  // A fill of 7.0 reveals any write past N.
  GridArray b(5, 7.0), c(5, 7.0), d(5, 7.0);
  std::int32_t n = 4;
  SPL(x, y, 1, 0.0, 0.0, b, c, d, n);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(b(5), 7.0);
  EXPECT_EQ(c(5), 7.0);
  EXPECT_EQ(d(5), 7.0);
  EXPECT_EQ(x(2), 0.5);
  EXPECT_EQ(y(2), -1.0);
}

}  // namespace
}  // namespace mardovex
