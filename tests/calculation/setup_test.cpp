// The coefficient set-up: worked values, invariants of the coefficient
// arrays, the first bracket and the starting state of the outer iteration.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "calculation_case.h"

namespace mardovex::testing {
namespace {
using namespace calc;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string six_digits(double x) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.5e", x);
  return buffer;
}

// Default parameters on N grid intervals with the profiles of the default
// case; a test changes what it needs before calling the set-up.
struct SetupCase {
  Session session{{}};
  Run& run = session.run;
  explicit SetupCase(std::int32_t N = 4) {
    set_default_values(run);
    run.N = N;
    load_in_memory(run);
  }
};

TEST(CoefficientSetup, ReproducesTheWorkedValuesToSixDigits) {
  SetupCase c;
  coefficient_setup(c.run);
  const mardovex::Run& run = c.run;
  struct Expected {
    const char* name;
    double value;
    const char* digits;
  };
  const double log_term = std::log((80.0 * run.PMASS) / (run.PI * run.EMASS));
  const std::vector<Expected> table = {
      {"MAGNETICFIELD", run.MAGNETICFIELD, "1.40000e-01"},
      {"BFIELD", run.BFIELD, "1.40000e-01"},
      {"CONST1", run.CONST1(2), "2.24274e+13"},
      {"CONST2", run.CONST2(2), "1.24675e-13"},
      {"CONST3", run.CONST3(2), "5.76580e-16"},
      {"CONST5", run.CONST5(2), "1.93624e+10"},
      {"VTHERMAL", run.VTHERMAL, "3.50712e+02"},
      {"CO1", run.CO1(2), "2.79614e+00"},
      {"CO2", run.CO2(2), "1.29312e-02"},
      {"CO4", run.CO4(2), "3.79504e+08"},
      {"CO5", run.CO5(2), "4.23858e+02"},
      {"UEDGE", run.UEDGE, "2.68818e+01"},
      {"logarithm", log_term, "1.07527e+01"},
  };
  for (const auto& e : table) EXPECT_EQ(six_digits(e.value), e.digits) << e.name;
}

// Every coefficient to the last bit, the expected values worked out apart
// from the program in the formulas' own grouping: a regrouped product, a
// hoisted factor that changes a rounding, or the Bohr radius squared in
// double instead of single precision shows here (the six-digit values above
// cannot see them).
TEST(CoefficientSetup, CoefficientsKeepTheirGroupingToTheLastBit) {
  SetupCase c(2);
  const double te[] = {5.0, 0.7, 13.3};
  const double gas[] = {9.63756e18, 1.3e17, 7.7e20};
  for (std::int64_t i = 1; i <= 3; ++i) {
    c.run.ELECTRONTEMP(i) = te[i - 1];
    c.run.NEUTRALCONC(i) = gas[i - 1];
  }
  coefficient_setup(c.run);
  const mardovex::Run& run = c.run;
  struct Point {
    double CONST1, CONST2, CONST3, CONST5, CO1, CO2, CO4;
  };
  const Point expected[] = {
      {0x1.465c8064072cfp+44, 0x1.18be7731bf6c5p-43, 0x1.4c6020bbab790p-51, 0x1.2085e291bd956p+34,
       0x1.65e7fd091d82ap+1, 0x1.a7ba82ecaf095p-7, 0x1.69ec593d2a6f4p+28},
      {0x1.19be81a13e7ccp+38, 0x1.a42ddd0824920p-45, 0x1.f1743fb53a40dp-53, 0x1.8323d1f7a7ae5p+46,
       0x1.ce6f066bbff86p-7, 0x1.11bd650d0e8abp-14, 0x1.e5a0d982065bcp+40},
      {0x1.976b85d6703ecp+50, 0x1.c9e12e9d70383p-43, 0x1.0f0b44b79c915p-50, 0x1.72461e8d885ecp+21,
       0x1.6c5aa8ce28b76p+8, 0x1.af5cc1a9879fbp+0, 0x1.d078b9c8110dbp+15},
  };
  for (std::int64_t i = 1; i <= 3; ++i) {
    const Point& e = expected[i - 1];
    EXPECT_TRUE(same_bits(run.CONST1(i), e.CONST1)) << "CONST1 " << i;
    EXPECT_TRUE(same_bits(run.CONST2(i), e.CONST2)) << "CONST2 " << i;
    EXPECT_TRUE(same_bits(run.CONST3(i), e.CONST3)) << "CONST3 " << i;
    EXPECT_TRUE(same_bits(run.CONST5(i), e.CONST5)) << "CONST5 " << i;
    EXPECT_TRUE(same_bits(run.CO1(i), e.CO1)) << "CO1 " << i;
    EXPECT_TRUE(same_bits(run.CO2(i), e.CO2)) << "CO2 " << i;
    EXPECT_TRUE(same_bits(run.CO4(i), e.CO4)) << "CO4 " << i;
    // With the Bohr radius squared in double precision this would be
    // 0x1.a7dbb4cd4a56bp+8.
    EXPECT_TRUE(same_bits(run.CO5(i), 0x1.a7dbb5a7eb2acp+8)) << "CO5 " << i;
  }
  EXPECT_TRUE(same_bits(run.VTHERMAL, 0x1.5eb642e72778fp+8));
  // ELECTRONTEMP 13.3 at the side surface.
  EXPECT_TRUE(same_bits(run.UEDGE, 0x1.1e05a899fd32cp+6));
}

TEST(CoefficientSetup, FieldIsConvertedOnceAndTheGaussValueKept) {
  SetupCase c;
  coefficient_setup(c.run);
  EXPECT_TRUE(same_bits(c.run.MAGNETICFIELD, 1400.0 * 0.0001));
  EXPECT_TRUE(c.run.FIELDINTESLA);
  EXPECT_EQ(c.run.MAGNETICFIELDGAUSS, 1400.0);
}

TEST(CoefficientSetup, CO5IsOneValueAndCO3CopiesTheTemperatureBitForBit) {
  SetupCase c(6);
  // Temperatures chosen to expose any arithmetic on the way to CO3.
  const std::vector<double> te = {5.0, 0.1, 1e-300, 3.3333333333333335, -2.0, 7.0e5, 0.0};
  const std::vector<double> gas = {9.63756e18, 1e17, 2e20, 5e18, 1e19, 3e18, 9e18};
  for (std::int64_t i = 1; i <= 7; ++i) {
    c.run.ELECTRONTEMP(i) = te[static_cast<std::size_t>(i - 1)];
    c.run.NEUTRALCONC(i) = gas[static_cast<std::size_t>(i - 1)];
  }
  coefficient_setup(c.run);
  for (std::int64_t i = 1; i <= 7; ++i) {
    EXPECT_TRUE(same_bits(c.run.CO3(i), te[static_cast<std::size_t>(i - 1)])) << i;
    EXPECT_TRUE(same_bits(c.run.CONST4(i), te[static_cast<std::size_t>(i - 1)])) << i;
    EXPECT_TRUE(same_bits(c.run.CO5(i), c.run.CO5(1))) << i;
  }
  // A negative temperature has no sound speed: NaN flows on, nothing stops.
  EXPECT_TRUE(std::isnan(c.run.CONST3(5)));
}

TEST(CoefficientSetup, FirstBracketIsTheVoltageRangeShiftedByTheEdgeTarget) {
  struct Case {
    const char* name;
    std::vector<double> voltages;  // N+1 = 4 points
    double low_before_shift;
    double high_before_shift;
  };
  const std::vector<Case> cases = {
      {"step", {-100.0, -100.0, 0.0, 0.0}, -100.0, 0.0},
      {"constant", {-37.5, -37.5, -37.5, -37.5}, -37.5, -37.5},
      {"NaN passed over", {kNaN, -20.0, kNaN, 5.0}, -20.0, 5.0},
      {"all NaN", {kNaN, kNaN, kNaN, kNaN}, 1e10, -1e10},
      {"all above 1e10", {2e10, 3e10, 5e10, 4e10}, 1e10, 5e10},
      {"all below -1e10", {-2e10, -3e10, -5e10, -4e10}, -5e10, -1e10},
  };
  for (const auto& k : cases) {
    SetupCase c(3);
    for (std::int64_t i = 1; i <= 4; ++i) c.run.UELECTRODES(i) = k.voltages[static_cast<std::size_t>(i - 1)];
    coefficient_setup(c.run);
    EXPECT_TRUE(same_bits(c.run.ULOW, k.low_before_shift + c.run.UEDGE)) << k.name;
    EXPECT_TRUE(same_bits(c.run.UHIGH, k.high_before_shift + c.run.UEDGE)) << k.name;
  }
}

TEST(CoefficientSetup, ZeroTemperatureAtTheSideSurfaceGivesZeroTarget) {
  SetupCase c(3);
  c.run.ELECTRONTEMP(4) = 0.0;
  coefficient_setup(c.run);
  EXPECT_EQ(c.run.UEDGE, 0.0);
  EXPECT_EQ(c.run.ULOW, -100.0);
  EXPECT_EQ(c.run.UHIGH, 0.0);
}

TEST(CoefficientSetup, LeavesTheOuterIterationInItsStartingState) {
  SetupCase c(5);
  c.run.ITERCOUNT = 17;
  c.run.STAGE = 3.0f;
  c.run.UTRIAL = 42.0;
  c.run.RESTARTBOUNDHITS = 3;
  std::uint64_t seed_asked = 0;
  c.run.seed_source = [&] {
    ++seed_asked;
    return std::uint64_t{777};
  };
  coefficient_setup(c.run);
  const mardovex::Run& run = c.run;
  EXPECT_EQ(run.ITERCOUNT, 0);
  EXPECT_EQ(run.STAGE, 0.0f);
  EXPECT_TRUE(same_bits(run.UTRIAL, 0.0));
  EXPECT_EQ(run.RESTARTBOUNDHITS, 0);
  EXPECT_EQ(run.UPLASMA(6), 1e10);
  for (std::int64_t i = 1; i <= 5; ++i) EXPECT_TRUE(std::isnan(run.UPLASMA(i))) << i;
  for (std::int64_t i = 1; i <= 6; ++i) {
    EXPECT_TRUE(std::isnan(run.CURRENT(i))) << i;
    EXPECT_TRUE(std::isnan(run.CURRENTDEN(i))) << i;
  }
  for (const GridArray* a : {&run.CO1, &run.CO2, &run.CO3, &run.CO4, &run.CO5, &run.UPLASMA,
                             &run.CURRENT, &run.CURRENTDEN}) {
    EXPECT_EQ(a->size(), 6);
  }
  // Seeded once, from the seed source.
  EXPECT_EQ(seed_asked, 1u);
  std::mt19937_64 expected(777);
  EXPECT_EQ(c.run.random(), expected());
}

TEST(CoefficientSetup, ZeroAtomNumberGivesInfiniteTargetWithoutStopping) {
  SetupCase c(2);
  c.run.ATOMNUMBER = 0;
  coefficient_setup(c.run);
  EXPECT_TRUE(std::isinf(c.run.UEDGE));
  EXPECT_LT(c.run.UEDGE, 0.0);
}

}  // namespace
}  // namespace mardovex::testing
