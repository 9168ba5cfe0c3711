// The outward march: one trial potential, placed at the stage's start point,
// marched to the side surface by Newton's method at every grid point.
#include <cassert>
#include <cmath>
#include <cstdint>

#include "calculation/solver.h"
#include "numerics/numerics.h"

namespace mardovex {

namespace {

// Whether some electrode covers the radius of point p: [begin, end), and a
// radius that is no number lies on none.
bool covered_by_electrode(const Run& run, std::int64_t p) {
  const std::int64_t electrodes = floating_electrodes(run);
  for (std::int64_t j = 1; j <= electrodes; ++j) {
    if (run.FLOATINGBEGIN(j) <= run.R(p) && run.R(p) < run.FLOATINGEND(j)) return true;
  }
  return false;
}

// A floating electrode draws no net current: its voltage is whatever makes
// the two terms of the current density cancel at the present potential,
// this much above it. (Every covering electrode would set the same value,
// so one is enough.)
double floating_shift_at(const Run& run, std::int64_t p) {
  return run.CO3(p) * std::log(run.CO2(p) / run.CO1(p));
}

// Point p in the context's table of covered points.
inline bool in_floating_table(const MarchContext& context, std::int64_t p) {
  return !context.floating.empty() && context.floating[static_cast<std::size_t>(p)];
}

inline void floating_rule(Run& run, const MarchContext& context, std::int64_t p) {
  if (!context.options.literal) {
    if (in_floating_table(context, p)) {
      run.UELECTRODES(p) = run.UPLASMA(p) + context.floating_shift[static_cast<std::size_t>(p)];
    }
    return;
  }
  if (covered_by_electrode(run, p)) run.UELECTRODES(p) = run.UPLASMA(p) + floating_shift_at(run, p);
}

inline double current_density(const Run& run, std::int64_t p) {
  const double e = std::exp((run.UELECTRODES(p) - run.UPLASMA(p)) / run.CO3(p));
  return (((run.CO1(p) * e) - run.CO2(p)) * run.ELECTRONCONC(p)) * run.R(p);
}

}  // namespace

std::int64_t floating_electrodes(const Run& run) {
  if (run.ELENABLE != 1) return 0;
  assert(run.FLOATINGBEGIN.size() == run.FLOATINGEND.size() &&
         run.FLOATINGBEGIN.size() >= run.FLOATINGNUMBER);
  return run.FLOATINGNUMBER;
}

MarchContext::MarchContext(const Run& run, SolverOptions options_in) : options(options_in) {
  if (options.literal || floating_electrodes(run) <= 0) return;
  const std::int64_t last = static_cast<std::int64_t>(run.N) + 1;
  floating.assign(static_cast<std::size_t>(last + 1), 0);
  floating_shift.assign(static_cast<std::size_t>(last + 1), 0.0);
  for (std::int64_t p = 1; p <= last; ++p) {
    if (covered_by_electrode(run, p)) {
      floating[static_cast<std::size_t>(p)] = 1;
      floating_shift[static_cast<std::size_t>(p)] = floating_shift_at(run, p);
    }
  }
}

bool on_floating_electrode(const Run& run, const MarchContext& context, std::int64_t p) {
  return context.options.literal ? covered_by_electrode(run, p) : in_floating_table(context, p);
}

double evaluate_current_density(const Run& run, std::int64_t p) { return current_density(run, p); }

double open_unit(std::uint64_t draw) {
  // 52 random bits and half a unit more: never 0.0 and never 1.0.
  return (static_cast<double>(draw >> 12) + 0.5) * 0x1.0p-52;
}

double draw_open_unit(Run& run) { return open_unit(run.random()); }

MarchEnd march(Run& run, MarchContext& context, std::int64_t s, std::int64_t& K_out) {
  const std::int64_t last = static_cast<std::int64_t>(run.N) + 1;
  const double H = run.H;
  const bool literal = context.options.literal;
  context.marched = true;

  // Integral of the current density over the points 1..K-1, kept as the
  // same left-to-right sum of trapezoid terms that INTEG forms.
  double running = 0.0;
  if (!literal) {
    for (std::int64_t i = 1; i + 1 <= s - 1; ++i) {
      running = running + ((H * (run.CURRENTDEN(i) + run.CURRENTDEN(i + 1))) * 0.5);
    }
  }

  run.UPLASMA(s) = run.UTRIAL;
  for (std::int64_t K = s; K <= last; ++K) {
    floating_rule(run, context, K);
    run.CURRENTDEN(K) = current_density(run, K);
    double SUM;
    if (literal) {
      const std::int32_t points = static_cast<std::int32_t>(K);
      INTEG(H, run.CURRENTDEN, points, SUM);
    } else {
      if (K >= 2) running = running + ((H * (run.CURRENTDEN(K - 1) + run.CURRENTDEN(K))) * 0.5);
      SUM = running;
    }
    run.CURRENT(K) = SUM / run.CONST1(K);
    if (K == last) break;
    SUM = SUM / ((run.R(K) * run.ELECTRONCONC(K)) + 1e-15);

    // Newton's method for UPLASMA(K+1), with a random restart after every
    // 21st update.
    const std::int64_t next = K + 1;
    double RESIDUAL = run.NEWTONACCURACY + 1.0;
    run.UPLASMA(next) = run.UPLASMA(K);
    run.window.settextcolorrgb(kRgbBlack);
    std::int32_t NEWTONCOUNT = 0;
    std::int64_t restarts = 0;
    const double FIELDRATIO = run.CO4(next) / (run.CO5(K) * run.CO5(K));
    const double a = FIELDRATIO;
    while (std::fabs(RESIDUAL) > run.NEWTONACCURACY) {
      NEWTONCOUNT = NEWTONCOUNT + 1;
      floating_rule(run, context, next);
      const double e1 = std::exp((run.UELECTRODES(next) - run.UPLASMA(next)) / run.CO3(next));
      const double x = (SUM + 1.0) + H * ((run.CO1(next) * e1) - run.CO2(next));
      const double d = ((0.25 / (x * x)) + (a / x)) - a;
      if (d < 0.0) {
        K_out = K;
        return MarchEnd::Breakdown;
      }
      RESIDUAL = (run.UPLASMA(K) - run.UPLASMA(next)) +
                 (H * run.CO5(K)) * (((0.5 / x) - 1.0) + std::sqrt(d));
      const double q = std::sqrt((((4.0 * a) * (1.0 - x)) * x) + 1.0);
      const double SLOPE =
          ((((run.CO5(next) * (H * H)) / ((2.0 * run.CO3(next)) * (x * x))) * e1) *
           (((((a + a) * x) + 1.0) / q) + 1.0)) -
          1.0;
      run.UPLASMA(next) = run.UPLASMA(next) - (RESIDUAL / SLOPE);
      if (NEWTONCOUNT <= 20) continue;
      // A point that keeps failing is given up as a breakdown rather than
      // restarted without end.
      if (restarts >= context.options.restart_bound) {
        run.RESTARTBOUNDHITS = run.RESTARTBOUNDHITS + 1;
        K_out = K;
        return MarchEnd::Breakdown;
      }
      restarts = restarts + 1;
      const double RANDOMVALUE = draw_open_unit(run);
      run.UPLASMA(next) = run.UPLASMA(K) * ((0.05 * ((RANDOMVALUE + RANDOMVALUE) - 1.0)) + 1.0);
      RESIDUAL = run.NEWTONACCURACY + 1.0;
      NEWTONCOUNT = 0;
    }
  }
  K_out = last;
  return MarchEnd::Complete;
}

}  // namespace mardovex
