// The outward march and the breakdown continuation: the Newton iteration
// with its restarts, breakdowns at either end of the march, the floating
// electrodes, and the fast path compared with the literal one bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "calculation_case.h"
#include "numerics/numerics.h"

namespace mardovex::testing {
namespace {
using namespace calc;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double integ(const mardovex::Run& run, std::int64_t points) {
  double sum = 0.0;
  const std::int32_t n = static_cast<std::int32_t>(points);
  INTEG(run.H, run.CURRENTDEN, n, sum);
  return sum;
}

TEST(OutwardMarch, FromTheAxisStartsWithZeroIntegralAndZeroCurrent) {
  Synthetic c(4);
  MarchContext context(c.run);
  std::int64_t K = 0;
  ASSERT_EQ(c.march_from(1, -3.0, context, K), MarchEnd::Complete);
  EXPECT_EQ(K, 5);
  EXPECT_EQ(c.run.UPLASMA(1), -3.0);
  EXPECT_TRUE(same_bits(c.run.CURRENT(1), 0.0));
  EXPECT_TRUE(same_bits(c.run.CURRENTDEN(1), 0.0));
  // Every point has its current and current density; the radial current is
  // the integral from the axis over CONST1.
  for (std::int64_t i = 1; i <= 5; ++i) {
    EXPECT_TRUE(same_bits(c.run.CURRENTDEN(i), static_cast<double>(i - 1))) << i;
    EXPECT_TRUE(same_bits(c.run.CURRENT(i), integ(c.run, i))) << i;
    EXPECT_FALSE(std::isnan(c.run.UPLASMA(i))) << i;
  }
}

TEST(OutwardMarch, FromTheSideSurfaceOnlyPlacesTheTrialAndItsCurrents) {
  Synthetic c(4);
  for (std::int64_t i = 1; i <= 4; ++i) c.run.CURRENTDEN(i) = 2.0;  // left by earlier passes
  c.run.window.settextcolorrgb(0xFFFFFF);
  MarchContext context(c.run);
  std::int64_t K = 0;
  ASSERT_EQ(c.march_from(5, 7.25, context, K), MarchEnd::Complete);
  EXPECT_EQ(c.run.UPLASMA(5), 7.25);
  for (std::int64_t i = 1; i <= 4; ++i) {
    EXPECT_TRUE(std::isnan(c.run.UPLASMA(i))) << i;
    EXPECT_TRUE(std::isnan(c.run.CURRENT(i))) << i;
    EXPECT_EQ(c.run.CURRENTDEN(i), 2.0) << i;
  }
  EXPECT_EQ(c.run.CURRENTDEN(5), 4.0);
  // The integral runs from the axis over what earlier passes left.
  EXPECT_EQ(c.run.CURRENT(5), 2.0 + 2.0 + 2.0 + 3.0);
  // No point equation was solved, so no colour was set.
  EXPECT_EQ(c.run.window.text_rgb(), 0xFFFFFF);
}

// Every coefficient differs from point to point, so each formula of the
// point equation must take its values at the right point: CO4 of the new
// point over CO5 of the present one squared, CO5 of the present point in the
// residual and of the new point in the slope, CO1, CO2, CO3 of the new point
// in the Boltzmann factor. The tolerance lets the start residual pass, so
// each point takes exactly one update, worked out here term by term.
TEST(OutwardMarch, OneUpdatePerPointTakesEachCoefficientAtItsPoint) {
  struct Point {
    double R, n, UEL, CONST1, CO1, CO2, CO3, CO4, CO5;
  };
  const Point table[] = {
      {0.0, 1.0, -1.0, 2.0, 1.5, 0.5, 2.0, 0.01, 1.0},
      {0.25, 2.0, -2.0, 3.0, 1.25, 0.75, 3.0, 0.02, 2.0},
      {0.5, 3.0, -3.0, 4.0, 1.75, 0.6, 5.0, 0.03, 4.0},
  };
  for (const bool floating : {false, true}) {
    Synthetic c(2, 1e6);
    mardovex::Run& run = c.run;
    run.H = 0.25;
    for (std::int64_t i = 1; i <= 3; ++i) {
      const Point& p = table[i - 1];
      run.R(i) = p.R;
      run.ELECTRONCONC(i) = p.n;
      run.UELECTRODES(i) = p.UEL;
      run.CONST1(i) = p.CONST1;
      run.CO1(i) = p.CO1;
      run.CO2(i) = p.CO2;
      run.CO3(i) = p.CO3;
      run.CO4(i) = p.CO4;
      run.CO5(i) = p.CO5;
    }
    if (floating) enable_floating(run, {{0.2, 0.3}});  // point 2 only
    MarchContext context(run);
    std::int64_t K = 0;
    ASSERT_EQ(c.march_from(1, 0.5, context, K), MarchEnd::Complete) << floating;

    const double H = 0.25;
    double U[4] = {0.0, 0.5, 0.0, 0.0};
    double UEL[4] = {0.0, -1.0, -2.0, -3.0};
    double CD[4] = {};
    double SUM = 0.0;
    const auto on_electrode = [&](std::int64_t p) { return floating && p == 2; };
    const auto rule = [&](std::int64_t p) {
      const Point& t = table[p - 1];
      if (on_electrode(p)) UEL[p] = U[p] + t.CO3 * std::log(t.CO2 / t.CO1);
    };
    for (std::int64_t k = 1; k <= 3; ++k) {
      const Point& t = table[k - 1];
      rule(k);
      const double e = std::exp((UEL[k] - U[k]) / t.CO3);
      CD[k] = (((t.CO1 * e) - t.CO2) * t.n) * t.R;
      if (k >= 2) SUM = SUM + ((H * (CD[k - 1] + CD[k])) * 0.5);
      EXPECT_TRUE(same_bits(run.CURRENTDEN(k), CD[k])) << floating << " point " << k;
      EXPECT_TRUE(same_bits(run.CURRENT(k), SUM / t.CONST1)) << floating << " point " << k;
      EXPECT_TRUE(same_bits(run.UELECTRODES(k), UEL[k])) << floating << " point " << k;
      if (k == 3) break;
      const double normalised = SUM / ((t.R * t.n) + 1e-15);
      const Point& u = table[k];  // the new point
      U[k + 1] = U[k];
      rule(k + 1);
      const double a = u.CO4 / (t.CO5 * t.CO5);
      const double e1 = std::exp((UEL[k + 1] - U[k + 1]) / u.CO3);
      const double x = (normalised + 1.0) + H * ((u.CO1 * e1) - u.CO2);
      const double d = ((0.25 / (x * x)) + (a / x)) - a;
      ASSERT_GE(d, 0.0);
      const double residual = (U[k] - U[k + 1]) + (H * t.CO5) * (((0.5 / x) - 1.0) + std::sqrt(d));
      ASSERT_LE(std::fabs(residual), 1e6);  // the next test ends the iteration
      const double q = std::sqrt((((4.0 * a) * (1.0 - x)) * x) + 1.0);
      const double slope =
          ((((u.CO5 * (H * H)) / ((2.0 * u.CO3) * (x * x))) * e1) * (((((a + a) * x) + 1.0) / q) + 1.0)) -
          1.0;
      U[k + 1] = U[k + 1] - (residual / slope);
      EXPECT_TRUE(same_bits(run.UPLASMA(k + 1), U[k + 1])) << floating << " point " << k + 1;
    }
  }
}

TEST(OutwardMarch, DiscriminantOfExactlyZeroIsNoBreakdown) {
  // a = -1 and x = 0.5 give ((0.25/0.25) + (-1/0.5)) - (-1) = 0.0 exactly.
  Synthetic c(1);
  c.run.H = 0.5;
  c.run.CO1(2) = 0.0;
  c.run.CO2(2) = 1.0;
  c.run.CO4(2) = -1.0;
  MarchContext context(c.run);
  std::int64_t K = 0;
  EXPECT_EQ(c.march_from(1, 0.0, context, K), MarchEnd::Complete);
  EXPECT_EQ(c.run.ULOW, 0.0);  // untouched: no continuation ran
}

// The linear point equation of this case halves its residual at every
// update: the n-th update since a start computes the residual 2^-(n-1).
// With the tolerance 2^-19 the 20th update is the last; with 2^-20 it
// would be the 21st, and the 21st is always followed by a restart, which
// from UPLASMA(1) = 0.0 starts from 0.0 again and repeats itself until the
// restart bound gives the point up as a breakdown.
TEST(OutwardMarch, TwentyFirstUpdateIsAlwaysFollowedByARestart) {
  struct Case {
    double tolerance;
    bool completes;
  };
  for (const Case k : {Case{0x1p-19, true}, Case{0x1p-20, false}}) {
    Synthetic c(1, k.tolerance);
    c.run.CO5(1) = -2.0;    // residual at the start 1.0
    c.run.CO5(2) = -4e300;  // slope -2.0
    c.run.ULOW = -99.0;
    MarchContext context(c.run);
    std::int64_t K = 0;
    const MarchEnd end = c.march_from(1, 0.0, context, K);
    if (k.completes) {
      EXPECT_EQ(end, MarchEnd::Complete);
      EXPECT_EQ(c.run.UPLASMA(2), 1.0 - 0x1p-20);
      EXPECT_EQ(c.run.RESTARTBOUNDHITS, 0);
    } else {
      EXPECT_EQ(end, MarchEnd::Breakdown);
      EXPECT_EQ(K, 1);
      EXPECT_EQ(c.run.RESTARTBOUNDHITS, 1);
      EXPECT_EQ(c.run.UPLASMA(2), 0.0);  // continued flat from the axis
      EXPECT_EQ(c.run.ULOW, 0.0);
    }
  }
}

// The same case from a potential V other than zero: the point equation's
// root is V + 1, and the start at V needs a restart. The restart begins at V
// times 1 + 0.05*(2u - 1), u the next draw; V is chosen (from a copy of the
// generator) so that this is the root, where one update settles the point.
// Any other factor restarts 9 or more away from the root (0.5), or near V
// again (0.005), and with one restart allowed the point breaks down.
TEST(OutwardMarch, RestartBeginsWithinFivePercentOfThePotentialBefore) {
  for (const std::uint64_t seed : {12345u, 1u, 2u}) {
    Synthetic c(1, 0x1p-20);
    c.run.CO5(1) = -2.0;
    c.run.CO5(2) = -4e300;
    c.run.random.seed(seed);
    std::mt19937_64 next_draws = c.run.random;
    const double u = open_unit(next_draws());
    const double V = 1.0 / (0.05 * ((u + u) - 1.0));
    SolverOptions options;
    options.restart_bound = 1;
    MarchContext context(c.run, options);
    std::int64_t K = 0;
    ASSERT_EQ(c.march_from(1, V, context, K), MarchEnd::Complete) << "seed " << seed << ", V " << V;
    EXPECT_NEAR(c.run.UPLASMA(2), V + 1.0, 1e-12 * std::fabs(V)) << "seed " << seed;
    EXPECT_EQ(c.run.RESTARTBOUNDHITS, 0);
  }
}

TEST(OutwardMarch, RestartBoundIsCountedPerPointOverTheCalculation) {
  Synthetic c(1, 0x1p-20);
  c.run.CO5(1) = -2.0;
  c.run.CO5(2) = -4e300;
  SolverOptions options;
  options.restart_bound = 3;
  MarchContext context(c.run, options);
  std::int64_t K = 0;
  const std::uint64_t before = c.run.random();  // the generator's state moves on
  (void)before;
  EXPECT_EQ(c.march_from(1, 0.0, context, K), MarchEnd::Breakdown);
  EXPECT_EQ(c.march_from(1, 0.0, context, K), MarchEnd::Breakdown);
  EXPECT_EQ(c.run.RESTARTBOUNDHITS, 2);
}

TEST(OutwardMarch, ToleranceThatAbsorbsOneGivesEveryPointThePotentialBefore) {
  Synthetic c(5, 0x1p54);
  MarchContext context(c.run);
  std::int64_t K = 0;
  ASSERT_EQ(c.march_from(2, -12.5, context, K), MarchEnd::Complete);
  for (std::int64_t i = 2; i <= 6; ++i) EXPECT_EQ(c.run.UPLASMA(i), -12.5) << i;
  EXPECT_TRUE(std::isnan(c.run.UPLASMA(1)));
}

TEST(BreakdownContinuation, AtTheFirstPointOfTheMarchTheWholeProfileIsTheTrial) {
  Synthetic c(6);
  c.force_breakdown_at(3);
  c.run.ULOW = -50.0;
  // Points below the start keep what an earlier pass left.
  for (std::int64_t i = 1; i <= 2; ++i) {
    c.run.UPLASMA(i) = -1.0;
    c.run.CURRENT(i) = 123.0;
    c.run.CURRENTDEN(i) = 99.0;
  }
  MarchContext context(c.run);
  std::int64_t K = 0;
  ASSERT_EQ(c.march_from(3, -8.0, context, K), MarchEnd::Breakdown);
  EXPECT_EQ(K, 3);
  EXPECT_EQ(c.run.ULOW, -8.0);
  for (std::int64_t i = 3; i <= 7; ++i) EXPECT_EQ(c.run.UPLASMA(i), -8.0) << i;
  EXPECT_EQ(c.run.UPLASMA(2), -1.0);
  EXPECT_EQ(c.run.CURRENT(2), 123.0);  // below K: not recomputed
  // Every current density is recomputed, the ones below the start included.
  for (std::int64_t i = 1; i <= 7; ++i) {
    EXPECT_EQ(c.run.CURRENTDEN(i), static_cast<double>(i - 1)) << i;
  }
  for (std::int64_t i = 3; i <= 7; ++i) EXPECT_TRUE(same_bits(c.run.CURRENT(i), integ(c.run, i))) << i;
}

TEST(BreakdownContinuation, AtTheLastInnerPointOnlyTheSideSurfaceIsFilled) {
  Synthetic c(6);
  c.force_breakdown_at(6);
  MarchContext context(c.run);
  std::int64_t K = 0;
  ASSERT_EQ(c.march_from(1, 4.0, context, K), MarchEnd::Breakdown);
  EXPECT_EQ(K, 6);
  Synthetic reference(6);  // the same march without the breakdown
  MarchContext reference_context(reference.run);
  ASSERT_EQ(reference.march_from(1, 4.0, reference_context, K), MarchEnd::Complete);
  for (std::int64_t i = 1; i <= 6; ++i) {
    EXPECT_TRUE(same_bits(c.run.UPLASMA(i), reference.run.UPLASMA(i))) << i;
  }
  EXPECT_TRUE(same_bits(c.run.UPLASMA(7), c.run.UPLASMA(6)));
  for (std::int64_t i = 1; i <= 5; ++i) {
    EXPECT_TRUE(same_bits(c.run.CURRENT(i), reference.run.CURRENT(i))) << i;
  }
  EXPECT_TRUE(same_bits(c.run.CURRENT(6), integ(c.run, 6)));
  EXPECT_TRUE(same_bits(c.run.CURRENT(7), integ(c.run, 7)));
}

// ---- floating electrodes on the default physics --------------------------

TEST(FloatingElectrodes, BeginIsOnTheElectrodeAndEndIsNot) {
  Session session{{}};
  mardovex::Run& run = session.run;
  default_case(run, 100);  // the step's edge at point 41 breaks the march down there
  enable_floating(run, {{run.R(11), run.R(21)}});
  const GridArray before = run.UELECTRODES;
  MarchContext context(run);
  run.UTRIAL = -23.1;
  std::int64_t K = 0;
  march(run, context, 1, K);
  ASSERT_GT(K, 21);
  for (std::int64_t p = 11; p <= 20; ++p) EXPECT_NE(bits(run.UELECTRODES(p)), bits(before(p))) << p;
  EXPECT_EQ(bits(run.UELECTRODES(10)), bits(before(10)));
  EXPECT_EQ(bits(run.UELECTRODES(21)), bits(before(21)));
  // The rule makes the two terms cancel: what is left is rounding.
  for (std::int64_t p = 11; p <= 20; ++p) EXPECT_LT(std::fabs(run.CURRENTDEN(p)), 1e-15) << p;
  EXPECT_GT(std::fabs(run.CURRENTDEN(21)), 1e-6);
}

TEST(FloatingElectrodes, IgnoredUnlessEnabled) {
  Session session{{}};
  mardovex::Run& run = session.run;
  default_case(run, 8);
  enable_floating(run, {{0.0, 1.0}});
  run.ELENABLE = 0;
  run.FLOATINGNUMBER = 3;  // longer than the lists: they must not be read
  const GridArray before = run.UELECTRODES;
  for (bool literal : {false, true}) {
    SolverOptions options;
    options.literal = literal;
    MarchContext context(run, options);
    run.UTRIAL = -20.0;
    std::int64_t K = 0;
    march(run, context, 1, K);
    EXPECT_TRUE(same_bits(run.UELECTRODES, before)) << literal;
  }
}

TEST(FloatingElectrodes, CurrentDensityIsExactlyZeroAfterABreakdown) {
  Session session{{}};
  mardovex::Run& run = session.run;
  default_case(run, 100);
  enable_floating(run, {{run.R(5), run.R(9)}, {run.R(60), run.R(70)}});
  MarchContext context(run);
  run.UTRIAL = -23.1;
  std::int64_t K = 0;
  ASSERT_EQ(march(run, context, 1, K), MarchEnd::Breakdown);
  ASSERT_GT(K, 9);
  ASSERT_LT(K, 60);
  // The march left its rounding residue below K; the continuation clears it.
  bool residue = false;
  for (std::int64_t p = 5; p <= 8; ++p) residue = residue || run.CURRENTDEN(p) != 0.0;
  EXPECT_TRUE(residue);
  breakdown_continuation(run, context, K);
  for (std::int64_t p = 1; p <= 101; ++p) {
    const bool floating = (p >= 5 && p <= 8) || (p >= 60 && p <= 69);
    if (floating) {
      EXPECT_TRUE(same_bits(run.CURRENTDEN(p), 0.0)) << p;
    } else if (p > 1) {
      EXPECT_NE(run.CURRENTDEN(p), 0.0) << p;
    }
  }
}

// ---- fast path against the literal one --------------------------------------

struct Scenario {
  const char* name;
  std::int32_t N;
  bool floating;
  double force_breakdown_fraction;  // 0: none forced
};

// The same sequence of marches (various trials and start points, with the
// breakdowns they meet) on two copies of one case, one with the running sums
// and one integrating from the axis at every point; every array and the
// bracket must agree bit for bit after every pass.
TEST(FastPath, AgreesWithTheLiteralPathBitForBit) {
  const std::vector<Scenario> scenarios = {
      {"one interval", 1, false, 0.0},         {"two intervals", 2, false, 0.0},
      {"small grid", 7, false, 0.0},           {"floating electrodes", 13, true, 0.0},
      {"forced breakdown", 20, false, 0.5},    {"floating and breakdown", 33, true, 0.6},
      {"floating at the edge", 16, true, 0.9},
  };
  const std::vector<double> trials = {-23.1, -80.0, 10.0, -40.5, 0.0, -150.0, 26.0, -5.0};
  std::int64_t breakdowns = 0;
  for (const auto& sc : scenarios) {
    Session fast_session{{}};
    Session literal_session{{}};
    mardovex::Run& fast = fast_session.run;
    mardovex::Run& literal = literal_session.run;
    for (mardovex::Run* run : {&fast, &literal}) {
      default_case(*run, sc.N);
      if (sc.floating) {
        const double radius = run->RADIUS;
        const double side = run->R(std::int64_t{sc.N} + 1);
        // The last electrode covers the side surface alone.
        enable_floating(*run, {{0.2 * radius, 0.45 * radius}, {0.3 * radius, 0.35 * radius},
                               {0.8 * radius, radius}, {side, 2.0 * radius}});
      }
      if (sc.force_breakdown_fraction > 0.0) {
        const auto T = static_cast<std::int64_t>(sc.force_breakdown_fraction * sc.N);
        run->CO4(T + 1) = 1e30;
      }
    }
    SolverOptions literal_options;
    literal_options.literal = true;
    MarchContext fast_context(fast);
    MarchContext literal_context(literal, literal_options);
    std::int64_t pass = 0;
    for (double trial : trials) {
      for (float stage : {0.0f, 3.0f, 10.0f}) {
        const auto s = static_cast<std::int64_t>((static_cast<float>(sc.N) * stage) / 10.0f + 1.0f);
        if (stage > 0.0f && pass == 0) continue;
        ++pass;
        std::int64_t K_fast = 0, K_literal = 0;
        fast.UTRIAL = literal.UTRIAL = trial;
        const MarchEnd end_fast = march(fast, fast_context, s, K_fast);
        const MarchEnd end_literal = march(literal, literal_context, s, K_literal);
        ASSERT_EQ(end_fast, end_literal) << sc.name << " pass " << pass;
        ASSERT_EQ(K_fast, K_literal) << sc.name << " pass " << pass;
        if (end_fast == MarchEnd::Breakdown) {
          ++breakdowns;
          breakdown_continuation(fast, fast_context, K_fast);
          breakdown_continuation(literal, literal_context, K_literal);
        }
        ASSERT_TRUE(same_bits(fast.UPLASMA, literal.UPLASMA)) << sc.name << " pass " << pass;
        ASSERT_TRUE(same_bits(fast.CURRENT, literal.CURRENT)) << sc.name << " pass " << pass;
        ASSERT_TRUE(same_bits(fast.CURRENTDEN, literal.CURRENTDEN)) << sc.name << " pass " << pass;
        ASSERT_TRUE(same_bits(fast.UELECTRODES, literal.UELECTRODES)) << sc.name << " pass " << pass;
        ASSERT_TRUE(same_bits(fast.ULOW, literal.ULOW)) << sc.name << " pass " << pass;
      }
    }
  }
  EXPECT_GT(breakdowns, 3);  // the comparison must have met breakdowns
}

TEST(RestartDraw, LiesInTheOpenUnitInterval) {
  EXPECT_GT(open_unit(0), 0.0);
  EXPECT_LT(open_unit(~std::uint64_t{0}), 1.0);
  EXPECT_EQ(open_unit(std::uint64_t{1} << 63), 0.5 + 0x1p-53);
  Session session{{}};
  for (int i = 0; i < 1000; ++i) {
    const double u = draw_open_unit(session.run);
    ASSERT_GT(u, 0.0);
    ASSERT_LT(u, 1.0);
  }
}

}  // namespace
}  // namespace mardovex::testing
