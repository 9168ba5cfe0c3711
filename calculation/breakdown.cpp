// The breakdown continuation: the point equation had no real root, so the
// trial counts as too low and the profile is continued flat to the side
// surface, with every current density and the radial currents from the
// breakdown point on.
#include <cstdint>

#include "calculation/solver.h"
#include "numerics/numerics.h"

namespace mardovex {

void breakdown_continuation(Run& run, MarchContext& context, std::int64_t K) {
  const std::int64_t last = static_cast<std::int64_t>(run.N) + 1;
  const double H = run.H;
  context.marched = true;
  run.ULOW = run.UTRIAL;

  if (context.options.literal) {
    for (std::int64_t I = K; I <= last; ++I) {
      run.UPLASMA(I) = run.UPLASMA(K);
      for (std::int64_t p = 1; p <= I; ++p) {
        run.CURRENTDEN(p) = evaluate_current_density(run, p);
        if (on_floating_electrode(run, context, p)) run.CURRENTDEN(p) = 0.0;
      }
      double SUM;
      const std::int32_t points = static_cast<std::int32_t>(I);
      INTEG(H, run.CURRENTDEN, points, SUM);
      run.CURRENT(I) = SUM / run.CONST1(I);
    }
    return;
  }

  // Nothing a filled point reads changes while later points are filled, so
  // each current density is evaluated once after the flat fill, and the
  // integral grows by one trapezoid term per point, in INTEG's order.
  const double flat = run.UPLASMA(K);
  for (std::int64_t I = K + 1; I <= last; ++I) run.UPLASMA(I) = flat;
  for (std::int64_t p = 1; p <= last; ++p) {
    run.CURRENTDEN(p) = evaluate_current_density(run, p);
    if (on_floating_electrode(run, context, p)) run.CURRENTDEN(p) = 0.0;
  }
  double SUM = 0.0;
  for (std::int64_t i = 1; i <= K - 1; ++i) {
    SUM = SUM + ((H * (run.CURRENTDEN(i) + run.CURRENTDEN(i + 1))) * 0.5);
  }
  run.CURRENT(K) = SUM / run.CONST1(K);
  for (std::int64_t I = K + 1; I <= last; ++I) {
    SUM = SUM + ((H * (run.CURRENTDEN(I - 1) + run.CURRENTDEN(I))) * 0.5);
    run.CURRENT(I) = SUM / run.CONST1(I);
  }
}

}  // namespace mardovex
