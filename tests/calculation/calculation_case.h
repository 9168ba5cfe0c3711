#pragma once
// In-memory calculation cases: the default values (default_case.h) with
// profiles on the grid and the step electrode voltage, and bit-level
// comparison helpers, for the loading, set-up, march and solver tests.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "calculation/solver.h"
#include "default_case.h"
#include "scenario.h"

namespace mardovex::testing::calc {

// The grid arrays of the loading step, filled with constant plasma profiles
// and the step electrode voltage (depth 100 V out to `rise` metres), as the
// program's own writers would leave them.
inline void load_in_memory(Run& run, double te = 5.0, double ne = 1.0, double gas = 9.63756e18,
                           double depth = 100.0, double rise = 0.1) {
  const std::int64_t points = std::int64_t{run.N} + 1;
  run.H = run.RADIUS / static_cast<double>(run.N);
  run.R = create_array(points);
  run.ELECTRONCONC = create_array(points);
  run.UELECTRODES = create_array(points);
  run.ELECTRONTEMP = create_array(points);
  run.NEUTRALCONC = create_array(points);
  run.X = create_array(points);
  run.Y = create_array(points);
  const auto KSTEP = static_cast<std::int64_t>((static_cast<double>(run.N) * rise) / run.RADIUS);
  for (std::int64_t i = 1; i <= points; ++i) {
    const std::int64_t k = i - 1;
    run.R(i) = static_cast<double>(k) * run.H;
    run.ELECTRONCONC(i) = ne;
    run.ELECTRONTEMP(i) = te;
    run.NEUTRALCONC(i) = gas;
    run.UELECTRODES(i) = k < KSTEP ? -std::fabs(depth) : 0.0;
  }
  run.CONST1 = create_array(points);
  run.CONST2 = create_array(points);
  run.CONST3 = create_array(points);
  run.CONST4 = create_array(points);
  run.CONST5 = create_array(points);
}

// Default parameters and settings with N grid intervals, loaded and set up.
inline void default_case(Run& run, std::int32_t N) {
  set_default_values(run);
  run.N = N;
  load_in_memory(run);
  coefficient_setup(run);
}

inline void enable_floating(Run& run, std::initializer_list<std::pair<double, double>> electrodes) {
  run.ELENABLE = 1;
  run.FLOATINGNUMBER = static_cast<std::int32_t>(electrodes.size());
  run.FLOATINGBEGIN = GridArray(run.FLOATINGNUMBER);
  run.FLOATINGEND = GridArray(run.FLOATINGNUMBER);
  std::int64_t j = 1;
  for (const auto& [begin, end] : electrodes) {
    run.FLOATINGBEGIN(j) = begin;
    run.FLOATINGEND(j) = end;
    ++j;
  }
}

// A grid with hand-made coefficients on which the march's arithmetic is
// exact: the huge CO3 makes every Boltzmann factor exactly 1.0, so the
// current density at point i is R(i) = i-1 and, with CO4 zero, the point
// equation is linear. CO4(T+1) set large forces a breakdown at K = T.
struct Synthetic {
  Session session{{}};
  Run& run = session.run;
  explicit Synthetic(std::int32_t N, double newton_accuracy = 0.01) {
    run.N = N;
    run.H = 1.0;
    run.NEWTONACCURACY = newton_accuracy;
    const std::int64_t points = std::int64_t{N} + 1;
    for (GridArray* a : {&run.R, &run.ELECTRONCONC, &run.UELECTRODES, &run.CONST1, &run.CO1, &run.CO2,
                         &run.CO3, &run.CO4, &run.CO5, &run.UPLASMA, &run.CURRENT, &run.CURRENTDEN}) {
      *a = create_array(points);
    }
    for (std::int64_t i = 1; i <= points; ++i) {
      run.R(i) = static_cast<double>(i - 1);
      run.ELECTRONCONC(i) = 1.0;
      run.UELECTRODES(i) = 0.0;
      run.CONST1(i) = 1.0;
      run.CO1(i) = 1.5;
      run.CO2(i) = 0.5;
      run.CO3(i) = 1e300;
      run.CO4(i) = 0.0;
      run.CO5(i) = 1.0;
    }
  }
  void force_breakdown_at(std::int64_t T) { run.CO4(T + 1) = 1e6; }
  // The state the set-up hands to the outer iteration.
  void ready(double target, double low, double high, double edge_accuracy) {
    run.RADIUS = static_cast<double>(run.N) * run.H;
    run.UEDGE = target;
    run.ULOW = low;
    run.UHIGH = high;
    run.EDGEACCURACY = edge_accuracy;
    run.UPLASMA(std::int64_t{run.N} + 1) = 1e10;
    run.ITERCOUNT = 0;
    run.STAGE = 0.0f;
    run.UTRIAL = 0.0;
    run.UENABLE = run.UEENABLE = run.IENABLE = run.IDENENABLE = 1;
    run.IMULTI = run.IDENMULTI = 10.0f;
    run.SCROLLING = 1;
  }
  MarchEnd march_from(std::int64_t s, double trial, MarchContext& context, std::int64_t& K) {
    run.UTRIAL = trial;
    const MarchEnd end = march(run, context, s, K);
    if (end == MarchEnd::Breakdown) breakdown_continuation(run, context, K);
    return end;
  }
};

inline std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// Equal bit for bit (NaN payloads included), reporting the first difference.
inline ::testing::AssertionResult same_bits(const GridArray& a, const GridArray& b) {
  if (a.size() != b.size()) {
    return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size();
  }
  for (std::int64_t i = 1; i <= a.size(); ++i) {
    if (bits(a(i)) != bits(b(i))) {
      return ::testing::AssertionFailure()
             << "element " << i << ": " << a(i) << " vs " << b(i) << " (bits " << std::hex
             << bits(a(i)) << " vs " << bits(b(i)) << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult same_bits(double a, double b) {
  if (bits(a) == bits(b)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " vs " << b;
}

// Within `digits` significant digits of the expected value.
inline ::testing::AssertionResult near_digits(double actual, double expected, int digits = 6) {
  const double tolerance = 0.5 * std::pow(10.0, 1 - digits) * std::fabs(expected);
  if (std::fabs(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual << " is not " << expected << " to " << digits
                                       << " digits";
}

}  // namespace mardovex::testing::calc
