// The outer iteration: staged bisection on the trial potential at the
// stage's start point until the potential at the side surface meets its
// target, with the progress records on the console.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "calculation/dialogue.h"
#include "calculation/solver.h"

namespace mardovex {

namespace {

constexpr std::int32_t kRgbWhite = 0xFFFFFF;

double edge_error(const Run& run, std::int64_t last) {
  return std::fabs(run.UPLASMA(last) - run.UEDGE);
}

// Runs the march of UTRIAL from s and, when it breaks down, its
// continuation. True when the march reached the side surface.
bool march_pass(Run& run, MarchContext& context, std::int64_t s) {
  std::int64_t K = 0;
  const bool complete = march(run, context, s, K) == MarchEnd::Complete;
  if (!complete) breakdown_continuation(run, context, K);
  if (context.options.after_march) context.options.after_march(run, s, complete);
  return complete;
}

// The lines that close the calculation on the console, whatever its end.
Outcome finish(Run& run, const MarchContext& context, Outcome outcome) {
  if (run.RESTARTBOUNDHITS > 0) {
    console_write_free(run.window,
                       {std::string_view("Points where Newton's method hit its restart bound:"),
                        clamp_to_int32(run.RESTARTBOUNDHITS)});
  }
  if (outcome == Outcome::Converged && !context.marched) {
    say(run, "Converged before the first march: no profile has been computed");
  }
  return outcome;
}

}  // namespace

float stage_start_value(std::int32_t N, float STAGE) {
  return ((static_cast<float>(N) * STAGE) / 10.0f) + 1.0f;
}

std::int64_t start_point(std::int32_t N, float STAGESTART) {
  const std::int64_t last = static_cast<std::int64_t>(N) + 1;
  // Only a grid far beyond the integers of single precision could round
  // past either end.
  if (!(STAGESTART >= 1.0f)) return 1;
  if (STAGESTART >= static_cast<float>(last)) return last;
  return static_cast<std::int64_t>(STAGESTART);
}

Outcome outer_iteration(Run& run, const SolverOptions& options) {
  MarchContext context(run, options);
  const std::int64_t last = static_cast<std::int64_t>(run.N) + 1;
  std::int64_t last_start = 0;  // start point of the last march; none yet

  for (;;) {
    // ---- stage start ----
    if (run.STAGE > 10.0f) {
      // Stage 10 starts at the side surface; a later stage would start
      // beyond the grid. The last march gets its edge test, and that is
      // the end of the calculation.
      const double error = edge_error(run, last);
      return finish(run, context,
                    error > run.EDGEACCURACY ? Outcome::NotConverged : Outcome::Converged);
    }
    run.STAGESTART = stage_start_value(run.N, run.STAGE);
    const std::int64_t s = start_point(run.N, run.STAGESTART);
    if (run.STAGE != 0.0f) {
      run.ULOW = run.UPLASMA(s) - run.EDGEACCURACY;
      run.UHIGH = run.UPLASMA(s) + run.EDGEACCURACY;
    }
    run.UBEST = (run.ULOW + run.UHIGH) * 0.5;
    run.ERRBEST = 1e10;
    run.STAGEDONE = 0;
    if (run.STAGE == 10.0f) run.STAGEDONE = 1;
    display_setup(run);
    say(run, "Wait please");
    // Every later stage start follows a march: only the first has none.
    if (!context.marched) report_voltage_range(run);
    say(run, "Number of iterations:");

    // ---- passes of this stage ----
    for (;;) {
      const double error = edge_error(run, last);
      if (!(error > run.EDGEACCURACY)) return finish(run, context, Outcome::Converged);
      if (error < run.ERRBEST) {
        run.ERRBEST = error;
        run.UBEST = run.UTRIAL;
      }
      run.ITERCOUNT = run.ITERCOUNT + 1;
      if (run.ITERENABLE == 1) live_frame(run);
      run.window.settextcolorrgb(run.ITERENABLE == 1 ? kRgbBlack : kRgbWhite);
      run.UPREV = run.UTRIAL;
      run.UTRIAL = (run.ULOW + run.UHIGH) * 0.5;

      // A trial of exactly 0.0 that repeats gives the quotient 0/0, which is
      // no number and never stalls. When it was just marched from this same
      // start point and the bracket cannot move away from 0.0 (both ends
      // zero or so small that their halves round to zero, or a stage that
      // ends after its march) every later pass would repeat it: that counts
      // as a stall too. So does a repeated infinite trial (infinity over
      // infinity): the march can only set an end to that same infinity.
      const bool repeated = last_start == s && run.UTRIAL == run.UPREV;
      const bool stuck_at_zero =
          repeated && run.UTRIAL == 0.0 &&
          ((run.ULOW * 0.5 == 0.0 && run.UHIGH * 0.5 == 0.0) || run.STAGEDONE == 1);
      const bool stuck_at_infinity = repeated && std::isinf(run.UTRIAL);
      if (std::fabs(run.UTRIAL - run.UPREV) / std::fabs(run.UPREV) < 2e-13 || stuck_at_zero ||
          stuck_at_infinity) {
        run.UTRIAL = run.UBEST;
        run.STAGEDONE = 1;
        run.STAGE = run.STAGE + 1.0f;
        march_pass(run, context, s);
        last_start = s;
        break;  // next stage start
      }

      if (run.ITERENABLE == 1) {
        console_write_free(run.window, {std::string_view("Number of iterations:"), run.ITERCOUNT,
                                        std::string_view("stage number"), run.STAGE + 1.0f});
        console_write_free(run.window,
                           {std::string_view("Plasma potential in the center"), run.UPLASMA(1)});
        console_write_free(run.window, {std::string_view("Error on the end of integration"),
                                        run.UPLASMA(last) - run.UEDGE});
      } else {
        console_write_free(run.window, {run.ITERCOUNT});
      }

      const bool complete = march_pass(run, context, s);
      last_start = s;
      if (run.STAGEDONE == 1) break;  // next stage start
      if (complete) {
        if (run.UPLASMA(last) > run.UEDGE) {
          run.UHIGH = run.UTRIAL;
        } else {
          run.ULOW = run.UTRIAL;
        }
      }
    }
  }
}

Outcome outer_iteration(Run& run) { return outer_iteration(run, SolverOptions{}); }

void report_not_converged(Run& run) {
  const std::int64_t last = static_cast<std::int64_t>(run.N) + 1;
  console_write_free(run.window, {std::string_view("Not converged, edge error"), edge_error(run, last),
                                  std::string_view("above"), run.EDGEACCURACY});
}

}  // namespace mardovex
