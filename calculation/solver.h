#pragma once
// Internals of the shooting solver: the outward march, the breakdown
// continuation and the outer iteration with its options. The main program
// only sees outer_iteration(Run&) of stages.h; tests and benchmarks come
// here to choose the literal integrals or to drive one march.
#include <cstdint>
#include <functional>
#include <vector>

#include "calculation/stages.h"

namespace mardovex {

struct SolverOptions {
  // true: the integral of the current density is taken afresh from the axis
  // at every point (INTEG), and the breakdown continuation recomputes every
  // current density at every filled point. false: a running sum of the same
  // terms in the same order and one evaluation per current density, which
  // gives the same bits at a fraction of the cost.
  bool literal = false;
  // Restarts of the Newton iteration allowed at one point; one more and the
  // point is treated as a breakdown.
  std::int64_t restart_bound = 1000;
  // Called after every march (and its continuation) with the start point
  // and whether the march reached the side surface; for tests and tools.
  std::function<void(const Run&, std::int64_t s, bool complete)> after_march;
};

// What a march or a continuation needs beyond the run data: the options and,
// for the fast path, per-point facts that do not change during a
// calculation (R, the coefficients and the floating-electrode lists are
// fixed once the set-up is done).
struct MarchContext {
  explicit MarchContext(const Run& run, SolverOptions options = {});
  SolverOptions options;
  // Fast path only: 1 where the point lies on a floating electrode (with
  // ELENABLE 1), and the shift CO3*log(CO2/CO1) the rule adds there.
  std::vector<std::uint8_t> floating;
  std::vector<double> floating_shift;
  // Whether any march (or continuation) has written the profiles yet.
  bool marched = false;
};

enum class MarchEnd { Complete, Breakdown };

// One march of UTRIAL from start point s to the side surface. On a
// breakdown (negative discriminant, or the restart bound reached) the
// settled point is returned in `K` and nothing more is computed; the caller
// hands it to breakdown_continuation.
MarchEnd march(Run& run, MarchContext& context, std::int64_t s, std::int64_t& K);

// The trial counts as too low; the profile is continued flat from K to the
// side surface with every current density and the radial currents from K on.
void breakdown_continuation(Run& run, MarchContext& context, std::int64_t K);

// Whether point p lies on a floating electrode (always false unless
// ELENABLE is 1), and its current density from the potential and the
// electrode voltage it holds.
bool on_floating_electrode(const Run& run, const MarchContext& context, std::int64_t p);
double evaluate_current_density(const Run& run, std::int64_t p);

// STAGESTART of a stage, in single precision, and the start point s, its
// integer part (kept within 1..N+1).
float stage_start_value(std::int32_t N, float STAGE);
std::int64_t start_point(std::int32_t N, float STAGESTART);

// The whole outer iteration with the given options.
Outcome outer_iteration(Run& run, const SolverOptions& options);

// The uniform number in the open interval (0, 1) drawn for a restart: the
// top 52 bits of one draw of run.random, plus one half, times 2^-52. It is
// never 0.0 and never 1.0.
double open_unit(std::uint64_t draw);
double draw_open_unit(Run& run);

}  // namespace mardovex
