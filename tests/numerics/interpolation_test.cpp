#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "numerics/numerics.h"
#include "tests/numerics/test_support.h"

namespace mardovex {
namespace {

using testing::grid;

struct Table {
  std::vector<double> x, y;
};

struct Outcome {
  GridArray x, y, r, z;
  std::int32_t count;
};

constexpr double kUnset = -777.0;  // what R and Z hold before the call

Outcome interpolate(const Table& t, std::int32_t intervals, double spacing, std::int32_t degree) {
  const auto n = static_cast<std::int32_t>(t.x.size());
  Outcome o{grid(t.x), grid(t.y), GridArray(intervals + 1, kUnset),
            GridArray(intervals + 1, kUnset), n};
  INTERPOLATION(o.x, o.y, o.r, o.z, o.count, intervals, spacing, degree);
  return o;
}

const std::int32_t kDegrees[] = {1, 2, 3};

// Sorting and merging do not depend on the degree, a bad one included.
TEST(Interpolation, SortsAndMergesTheTable) {
  struct Case {
    const char* name;
    Table in, out;
  };
  const Case cases[] = {
      {"sort", {{0.2, 0.0, 0.1}, {2, 1, 4}}, {{0.0, 0.1, 0.2}, {1, 4, 2}}},
      {"merge inside", {{0.0, 0.1, 0.1, 0.2}, {1, 3, 5, 2}}, {{0.0, 0.1, 0.2}, {1, 4, 2}}},
      {"merge at the end", {{0.0, 0.1, 0.1}, {1, 2, 4}}, {{0.0, 0.1}, {1, 3}}},
      {"scattered repeats",
       {{0.3, 0.1, 0.3, 0.1, 0.2, 0.3}, {1, 2, 5, 4, 0, 6}},
       {{0.1, 0.2, 0.3}, {3, 0, 4}}},
      {"signed zeros are one radius", {{0.0, -0.0, 0.5}, {1, 3, 0}}, {{0.0, 0.5}, {2, 0}}},
      {"already sorted", {{0.0, 0.1, 0.2}, {5, 6, 7}}, {{0.0, 0.1, 0.2}, {5, 6, 7}}},
  };
  for (const auto& c : cases) {
    for (std::int32_t degree : {1, 2, 3, 0, 4}) {
      SCOPED_TRACE(::testing::Message() << c.name << ", degree " << degree);
      const Outcome o = interpolate(c.in, 2, 0.1, degree);
      EXPECT_EQ(o.count, static_cast<std::int32_t>(c.out.x.size()));
      testing::expect_elements(o.x, c.out.x, "X");
      testing::expect_elements(o.y, c.out.y, "Y");
    }
  }
}

// The worked grids: 5 points of spacing 0.5 over tables on [0, 2].
TEST(Interpolation, GridValuesByDegree) {
  struct Case {
    Table table;
    std::int32_t degree;
    std::vector<double> z;
  };
  const Table line = {{0, 1, 2}, {0, 1, 2}};
  const Table tent = {{0, 1, 2}, {0, 1, 0}};
  const Case cases[] = {
      {line, 1, {0, 0.5, 1, 1.5, 2}},
      {line, 2, {0, 0.25, 1, 1.75, 2}},  // zero slope at the first point bends it
      {tent, 1, {0, 0.5, 1, 0.5, 0}},
      {tent, 2, {0, 0.25, 1, 1.25, 0}},
      {tent, 3, {0, 0.5, 1, 0.5, 0}},
      {{{2, 0, 1}, {0, 0, 1}}, 3, {0, 0.5, 1, 0.5, 0}},  // order of the records does not matter
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "degree " << c.degree);
    const Outcome o = interpolate(c.table, 4, 0.5, c.degree);
    testing::expect_elements(o.r, {0, 0.5, 1, 1.5, 2}, "R");
    testing::expect_elements(o.z, c.z, "Z");
  }
}

// Eight unsorted records with repeats onto 13 points, bit for bit against an
// independent computation in the same operation order. The table's tail
// beyond the merged count is as the element-by-element merging leaves it.
TEST(Interpolation, UnsortedTableBitExact) {
  const Table table = {{0.9, 0.1, 0.45, 0.1, 0.7, 0.0, 0.9, 0.3},
                       {0.2, 1.3, -0.7, 1.9, 0.35, 0.8, 0.6, 2.2}};
  const std::vector<double> x = {0x0.0p+0,
                                 0x1.999999999999ap-4,
                                 0x1.3333333333333p-2,
                                 0x1.ccccccccccccdp-2,
                                 0x1.6666666666666p-1,
                                 0x1.ccccccccccccdp-1,
                                 0x1.ccccccccccccdp-1,
                                 0x1.ccccccccccccdp-1};
  const std::vector<double> y = {0x1.999999999999ap-1,  0x1.999999999999ap+0, 0x1.199999999999ap+1,
                                 -0x1.6666666666666p-1, 0x1.6666666666666p-2, 0x1.999999999999ap-2,
                                 0x1.3333333333333p-1,  0x1.3333333333333p-1};
  const std::vector<double> r = {0x0.0p+0,
                                 0x1.3333333333333p-4,
                                 0x1.3333333333333p-3,
                                 0x1.cccccccccccccp-3,
                                 0x1.3333333333333p-2,
                                 0x1.8000000000000p-2,
                                 0x1.cccccccccccccp-2,
                                 0x1.0cccccccccccdp-1,
                                 0x1.3333333333333p-1,
                                 0x1.5999999999999p-1,
                                 0x1.8000000000000p-1,
                                 0x1.a666666666666p-1,
                                 0x1.cccccccccccccp-1};
  struct Case {
    std::int32_t degree;
    std::vector<double> z;
  };
  const Case cases[] = {
      {1,
       {0x1.999999999999bp-1, 0x1.6666666666667p+0, 0x1.bffffffffffffp+0, 0x1.f999999999999p+0,
        0x1.1999999999998p+1, 0x1.7fffffffffffdp-1, -0x1.666666666665cp-1, -0x1.8a3d70a3d70a8p-2,
        -0x1.1eb851eb851f9p-4, 0x1.f5c28f5c28f46p-3, 0x1.7333333333337p-2, 0x1.866666666666dp-2,
        0x1.999999999999ep-2}},
      {2,
       {0x1.999999999999ap-1, 0x1.4000000000000p+0, 0x1.1e66666666667p+1, 0x1.4accccccccccdp+1,
        0x1.199999999999ap+1, 0x1.199999999999bp+0, -0x1.6666666666658p-1, -0x1.0e24dd2f1a9fap+1,
        -0x1.05604189374bap+1, -0x1.fa5e353f7cee4p-2, 0x1.be3d70a3d70a8p+0, 0x1.0db3333333334p+1,
        0x1.99999999999e3p-2}},
      {3,
       {0x1.999999999999ap-1, 0x1.4f43d1c87958cp+0, 0x1.1367bdd9c728ep+1, 0x1.4e9a8a8a8a8a9p+1,
        0x1.199999999999ap+1, 0x1.76f1c33794abfp-1, -0x1.6666666666662p-1, -0x1.07416bc701a74p+0,
        -0x1.102bfb93504a0p-1, 0x1.656f5e9cfbed0p-3, 0x1.0ae3786a73c30p-1, 0x1.f202bceb771a3p-2,
        0x1.99999999999a0p-2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "degree " << c.degree);
    const Outcome o = interpolate(table, 12, 0.9 / 12, c.degree);
    EXPECT_EQ(o.count, 6);
    testing::expect_elements(o.x, x, "X");
    testing::expect_elements(o.y, y, "Y");
    testing::expect_elements(o.r, r, "R");
    testing::expect_elements(o.z, c.z, "Z");
  }
}

// The linear formula rounds the product (Y(j+1) - Y(j))*R before adding
// X(j+1)*Y(j). Were the two fused into one multiply-add, these points would
// come out different, so this fails if contraction is ever switched on.
TEST(Interpolation, NoFusedMultiplyAdd) {
  const Table table = {{0.9, 0.1, 0.45, 0.1, 0.7, 0.0, 0.9, 0.3},
                       {0.2, 1.3, -0.7, 1.9, 0.35, 0.8, 0.6, 2.2}};
  const Outcome o = interpolate(table, 12, 0.9 / 12, 1);
  struct Point {
    std::int64_t i, j;
    double expected;
  };
  const Point points[] = {{5, 3, 0x1.1999999999998p+1},  {7, 3, -0x1.666666666665cp-1},
                          {8, 4, -0x1.8a3d70a3d70a8p-2}, {9, 4, -0x1.1eb851eb851f9p-4},
                          {10, 4, 0x1.f5c28f5c28f46p-3}, {12, 5, 0x1.866666666666dp-2}};
  for (const auto& p : points) {
    SCOPED_TRACE(p.i);
    const std::int64_t j = p.j;
    const double fused =
        (std::fma(o.y(j + 1) - o.y(j), o.r(p.i), o.x(j + 1) * o.y(j)) - o.x(j) * o.y(j + 1)) /
        (o.x(j + 1) - o.x(j));
    ASSERT_NE(fused, p.expected) << "this point does not tell the two apart";
    EXPECT_SAME_BITS(o.z(p.i), p.expected);
  }
}

// The cube of t is formed in extended precision and rounded once: on the tent
// table at r = 1.6 that gives one unit in the last place more than the cube
// in double would.
TEST(Interpolation, CubeRoundedOnceFromExtendedPrecision) {
  const Outcome o = interpolate({{0, 1, 2}, {0, 1, 0}}, 10, 0.2, 3);
  const double t = o.r(9) - 1.0;
  const double double_cube = ((1.0 + 0.0 * t) + (-3.0) * (t * t)) + 2.0 * ((t * t) * t);
  ASSERT_NE(double_cube, 0x1.6872b020c49b9p-2);
  EXPECT_SAME_BITS(o.z(9), 0x1.6872b020c49b9p-2);
}

// A grid point on an inner abscissa takes the value of the interval to its
// right. The two pieces differ there in the last bits, for every degree.
TEST(Interpolation, InnerAbscissaTakesTheRightInterval) {
  struct Case {
    std::int32_t degree;
    double left_piece, right_piece;
  };
  const Case cases[] = {
      {1, 0x1.70a3d70a3d708p-3, 0x1.70a3d70a3d70bp-3},
      {2, 0x1.70a3d70a3d70ap-3, 0x1.70a3d70a3d710p-3},
      {3, 0x1.70a3d70a3d708p-3, 0x1.70a3d70a3d70ap-3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.degree);
    const Outcome o =
        interpolate({{0.0, 0.1 * 3, 0.1 * 7, 1.0}, {-1.05, 0.18, -0.52, 0.42}}, 10, 0.1, c.degree);
    ASSERT_EQ(o.r(4), o.x(2));
    EXPECT_SAME_BITS(o.z(4), c.right_piece);
  }
}

// Grid points outside the table take the value of the nearest end point; the
// last point of a grid for another spacing can lie outside by a rounding
// error alone (37 * (0.3/37) is 0.30000000000000004).
TEST(Interpolation, PointsOutsideTakeTheNearestEndValue) {
  for (std::int32_t degree : kDegrees) {
    SCOPED_TRACE(degree);
    const Outcome o = interpolate({{0.75, 0.25, 0.5}, {3, 2, 5}}, 4, 0.25, degree);
    EXPECT_EQ(o.z(1), 2.0);
    EXPECT_EQ(o.z(2), 2.0);
    EXPECT_EQ(o.z(4), 3.0);
    EXPECT_EQ(o.z(5), 3.0);

    const Outcome g = interpolate({{0.0, 0.1, 0.2, 0.3}, {1, 2, 4, 3}}, 37, 0.3 / 37, degree);
    ASSERT_GT(g.r(38), 0.3);
    EXPECT_EQ(g.z(38), 3.0);
    EXPECT_EQ(g.z(1), 1.0);
    for (std::int64_t i = 1; i <= 38; ++i) EXPECT_FALSE(std::isnan(g.z(i))) << i;
  }
}

TEST(Interpolation, OneDistinctAbscissaFillsTheGrid) {
  const Table tables[] = {{{0.1, 0.1, 0.1}, {1, 2, 6}}, {{0.4}, {3}}};
  for (const auto& t : tables) {
    for (std::int32_t degree : kDegrees) {
      SCOPED_TRACE(::testing::Message() << t.x.size() << " records, degree " << degree);
      const Outcome o = interpolate(t, 5, 0.2, degree);
      EXPECT_EQ(o.count, 1);
      testing::expect_elements(o.r, {0.0, 0.2, 0.4, 0.2 * 3, 0.8, 1.0}, "R");
      testing::expect_elements(o.z, std::vector<double>(6, 3.0), "Z");
    }
  }
}

// An empty table writes the radii and no value; its work arrays have no
// element and are never written.
TEST(Interpolation, EmptyTableWritesRadiiOnly) {
  for (std::int32_t count : {0, -3}) {
    for (std::int32_t degree : kDegrees) {
      SCOPED_TRACE(::testing::Message() << "count " << count << ", degree " << degree);
      GridArray x, y, r(4, kUnset), z(4, kUnset);
      std::int32_t n = count;
      INTERPOLATION(x, y, r, z, n, 3, 0.5, degree);
      testing::expect_elements(r, {0.0, 0.5, 1.0, 1.5}, "R");
      testing::expect_elements(z, std::vector<double>(4, kUnset), "Z");
    }
  }
}

// A degree other than 1, 2 or 3 sorts and merges, then writes neither R nor Z.
TEST(Interpolation, UnknownDegreeWritesNoGrid) {
  for (std::int32_t degree : {0, 4, -1, 1000}) {
    SCOPED_TRACE(degree);
    const Outcome o = interpolate({{0.2, 0.1, 0.2}, {1, 2, 3}}, 3, 0.1, degree);
    EXPECT_EQ(o.count, 2);
    testing::expect_elements(o.x, {0.1, 0.2}, "X");
    testing::expect_elements(o.y, {2.0, 2.0}, "Y");
    testing::expect_elements(o.r, std::vector<double>(4, kUnset), "R");
    testing::expect_elements(o.z, std::vector<double>(4, kUnset), "Z");
  }
}

TEST(Interpolation, ConstantTableStaysConstant) {
  const Table table = {{0.7, 0.0, 0.35, 0.9, 0.1}, std::vector<double>(5, 0.3)};
  for (std::int32_t degree : kDegrees) {
    SCOPED_TRACE(degree);
    const Outcome o = interpolate(table, 30, 0.03, degree);
    for (std::int64_t i = 1; i <= 31; ++i) {
      if (degree == 1) {
        EXPECT_NEAR(o.z(i), 0.3, 1e-15) << i;
      } else {
        EXPECT_EQ(o.z(i), 0.3) << i;
      }
    }
  }
}

// Two distinct abscissae: the cubic is the straight line between them.
TEST(Interpolation, TwoAbscissaeGiveTheLineForDegreeThree) {
  const Outcome o = interpolate({{2.0, 0.0}, {3.0, 1.0}}, 4, 0.5, 3);
  testing::expect_elements(o.z, {1.0, 1.5, 2.0, 2.5, 3.0}, "Z");
}

// ---------------------------------------------------------------------------
// The literal procedure: exchange sort, merging by shifting, every interval
// tested for every grid point. The routine must agree with it bit for bit,
// the table's tail included.

struct Literal {
  std::vector<double> x, y;  // 1-based, element 0 unused
  std::int32_t count;
  std::vector<double> r, z;
};

double literal_cube(double t) {
  const long double lt = t;
  return static_cast<double>(lt * lt * lt);
}

Literal literal_interpolation(const Table& t, std::int32_t intervals, double spacing,
                              std::int32_t degree, double unset) {
  Literal l;
  const auto p0 = static_cast<std::int32_t>(t.x.size());
  l.x = {0.0};
  l.y = {0.0};
  l.x.insert(l.x.end(), t.x.begin(), t.x.end());
  l.y.insert(l.y.end(), t.y.begin(), t.y.end());
  auto& X = l.x;
  auto& Y = l.y;
  for (std::int32_t i = 1; i <= p0; ++i) {
    for (std::int32_t j = 1; j <= p0 - i; ++j) {
      if (X[j] > X[j + 1]) {
        std::swap(X[j], X[j + 1]);
        std::swap(Y[j], Y[j + 1]);
      }
    }
  }
  std::int32_t count = p0;
  for (std::int32_t i = 1; i <= p0; ++i) {
    std::int32_t m = 1;
    double s = Y[i];
    std::int32_t j = i + 1;
    while (j <= count && X[j] == X[i]) {
      m = m + 1;
      s = s + Y[j];
      ++j;
    }
    if (i > count) continue;
    Y[i] = s / static_cast<double>(m);
    for (std::int32_t k = j; k <= count; ++k) {
      X[k - m + 1] = X[k];
      Y[k - m + 1] = Y[k];
    }
    count = count - m + 1;
  }
  l.count = count;
  l.r.assign(intervals + 1, unset);
  l.z.assign(intervals + 1, unset);
  if (degree < 1 || degree > 3) return l;

  const std::int32_t p = count;
  std::vector<double> b(p0 + 1), c(p0 + 1), d(p0 + 1);
  if (degree == 3 && p >= 1) {
    GridArray gx(p), gy(p), gb(p), gc(p), gd(p);
    for (std::int32_t i = 1; i <= p; ++i) {
      gx(i) = X[i];
      gy(i) = Y[i];
    }
    std::int32_t n = p;
    SPL(gx, gy, 1, 0.0, 0.0, gb, gc, gd, n);
    for (std::int32_t i = 1; i <= p; ++i) {
      b[i] = gb(i);
      c[i] = gc(i);
      d[i] = gd(i);
    }
  } else if (degree == 2 && p0 >= 1) {
    b[1] = 0.0;
    for (std::int32_t j = 1; j <= p - 1; ++j) {
      const double dx = X[j + 1] - X[j];
      b[j + 1] = (2.0 * (Y[j + 1] - Y[j])) / dx - b[j];
      c[j + 1] = (2.0 * ((Y[j + 1] - Y[j]) / dx - b[j])) / dx;
    }
  }
  for (std::int32_t i = 1; i <= intervals + 1; ++i) {
    const double r = static_cast<double>(i - 1) * spacing;
    l.r[i - 1] = r;
    bool found = false;
    double z = 0.0;
    for (std::int32_t j = 1; j <= p - 1; ++j) {
      if (X[j] <= r && r <= X[j + 1]) {
        found = true;
        if (degree == 1) {
          z = (((Y[j + 1] - Y[j]) * r + X[j + 1] * Y[j]) - X[j] * Y[j + 1]) / (X[j + 1] - X[j]);
        } else if (degree == 2) {
          const double dd = r - X[j + 1];
          z = (Y[j + 1] + b[j + 1] * dd) + ((c[j + 1] * dd) * dd) * 0.5;
        } else {
          const double tt = r - X[j];
          z = ((Y[j] + b[j] * tt) + c[j] * (tt * tt)) + d[j] * literal_cube(tt);
        }
      }
    }
    if (p <= 0) continue;
    if (!found) {
      if (p == 1 || r < X[1]) {
        z = Y[1];
      } else if (r > X[p]) {
        z = Y[p];
      } else {
        z = std::numeric_limits<double>::quiet_NaN();
      }
    }
    l.z[i - 1] = z;
  }
  return l;
}

void expect_same_as_literal(const Table& t, std::int32_t intervals, double spacing,
                            std::int32_t degree) {
  const Outcome o = interpolate(t, intervals, spacing, degree);
  const Literal l = literal_interpolation(t, intervals, spacing, degree, kUnset);
  ASSERT_EQ(o.count, l.count);
  for (std::size_t i = 1; i < l.x.size(); ++i) {
    const auto k = static_cast<std::int64_t>(i);
    ASSERT_TRUE(testing::same_value(o.x(k), l.x[i])) << "X(" << k << ")";
    ASSERT_TRUE(testing::same_value(o.y(k), l.y[i])) << "Y(" << k << ")";
  }
  for (std::size_t i = 0; i < l.r.size(); ++i) {
    const auto k = static_cast<std::int64_t>(i) + 1;
    ASSERT_TRUE(testing::same_value(o.r(k), l.r[i])) << "R(" << k << ")";
    ASSERT_TRUE(testing::same_value(o.z(k), l.z[i]))
        << "Z(" << k << ") = " << testing::hex(o.z(k)) << ", literal " << testing::hex(l.z[i]);
  }
}

// Random tables whose radii fall on grid points and repeat, some with NaN
// radii or values and signed zeros: the sort, the merge, the interval search
// and the values all agree with the literal procedure.
TEST(Interpolation, AgreesWithTheLiteralProcedure) {
  std::mt19937_64 rng(99);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int trial = 0; trial < 400; ++trial) {
    std::uniform_int_distribution<int> size_dist(0, 40), slot(0, 24), coin(0, 19);
    std::uniform_real_distribution<double> value(-5.0, 5.0);
    const std::int32_t intervals = 20;
    const double spacing = 1.0 / intervals;
    const int size = size_dist(rng);
    const bool with_nan = trial % 4 == 3;
    Table t;
    for (int k = 0; k < size; ++k) {
      // Radii on the grid, a little beyond it, and repeated.
      double x = static_cast<double>(slot(rng) - 2) * spacing;
      if (coin(rng) == 0) x = -0.0;
      if (coin(rng) == 1) x = std::nextafter(x, 2.0);
      if (with_nan && coin(rng) < 2) x = nan;
      double y = value(rng);
      if (with_nan && coin(rng) == 2) y = nan;
      t.x.push_back(x);
      t.y.push_back(y);
    }
    for (std::int32_t degree : {1, 2, 3, 0}) {
      SCOPED_TRACE(::testing::Message() << "trial " << trial << ", degree " << degree);
      expect_same_as_literal(t, intervals, spacing, degree);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

// Larger unsorted tables, with and without a NaN radius, onto a finer grid.
TEST(Interpolation, AgreesWithTheLiteralProcedureOnLargeTables) {
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> radius(0.0, 0.25), value(0.0, 10.0);
  for (bool with_nan : {false, true}) {
    Table t;
    for (int k = 0; k < 1500; ++k) {
      t.x.push_back(k % 7 == 0 ? 0.25 * (k % 5) / 4.0 : radius(rng));
      t.y.push_back(value(rng));
    }
    if (with_nan) t.x[700] = std::numeric_limits<double>::quiet_NaN();
    for (std::int32_t degree : kDegrees) {
      SCOPED_TRACE(::testing::Message() << "nan " << with_nan << ", degree " << degree);
      expect_same_as_literal(t, 1000, 0.25 / 1000, degree);
    }
  }
}

}  // namespace
}  // namespace mardovex
