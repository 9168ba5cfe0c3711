// The coefficient set-up: the field in tesla, the per-point coefficients of
// the current density and of the point equation, the side-surface target,
// the first bracket of the trial potential and the starting state of the
// outer iteration. Every formula keeps its grouping: the results depend on
// it in their last bits.
#include <cmath>
#include <cstdint>

#include "calculation/stages.h"

namespace mardovex {

namespace {

// 2*ATOMNUMBER as a 32-bit integer product: a huge atom number wraps, as
// integer arithmetic of that width does, instead of overflowing.
double twice_atom_number(const Run& run) {
  const auto product = static_cast<std::uint32_t>(2) * static_cast<std::uint32_t>(run.ATOMNUMBER);
  return static_cast<double>(static_cast<std::int32_t>(product));
}

}  // namespace

void coefficient_setup(Run& run) {
  const std::int64_t last = static_cast<std::int64_t>(run.N) + 1;
  const double ECHARGE = run.ECHARGE;
  const double M = static_cast<double>(run.ATOMNUMBER) * run.PMASS;  // the ion mass
  const double two_atom = twice_atom_number(run);

  // The result headers state the field in gauss, as it was read.
  run.MAGNETICFIELDGAUSS = run.MAGNETICFIELD;
  run.MAGNETICFIELD = run.MAGNETICFIELD * 0.0001;
  run.FIELDINTESLA = true;
  const double B = run.MAGNETICFIELD;

  const double mass_root = std::sqrt((two_atom * run.PMASS) / (run.PI * run.EMASS));
  for (std::int64_t K = 1; K <= last; ++K) {
    run.CONST1(K) = ((M * run.NEUTRALCONC(K)) * run.INTERACTSECTION) /
                    ((run.LENGTH * B) * (ECHARGE * ECHARGE));
    const double cs = std::sqrt((ECHARGE * run.ELECTRONTEMP(K)) / M);
    run.CONST3(K) = ((0.52 * ECHARGE) * static_cast<double>(run.FACESNUMBER)) * cs;
    run.CONST2(K) = run.CONST3(K) * mass_root;
    run.CONST4(K) = run.ELECTRONTEMP(K);
    const double z = (ECHARGE * B) / ((M * run.NEUTRALCONC(K)) * run.INTERACTSECTION);
    run.CONST5(K) = z * z;
  }
  run.BFIELD = B;
  run.VTHERMAL = std::sqrt(((ECHARGE + ECHARGE) * run.NEUTRALTEMP) / M);

  run.CO1 = create_array(last);
  run.CO2 = create_array(last);
  run.CO3 = create_array(last);
  run.CO4 = create_array(last);
  run.CO5 = create_array(last);
  const double g = std::sqrt(((run.RYDBERG * ECHARGE) * run.POLARIZATION) / M);
  const float a2_single = run.BOHRRADIUS * run.BOHRRADIUS;
  const double a2 = static_cast<double>(a2_single);
  for (std::int64_t K = 1; K <= last; ++K) {
    run.CO1(K) = run.CONST1(K) * run.CONST2(K);
    run.CO2(K) = run.CONST1(K) * run.CONST3(K);
    run.CO3(K) = run.CONST4(K);
    run.CO4(K) = run.CONST5(K) * (run.BFIELD * run.BFIELD);
    run.CO5(K) = (run.VTHERMAL * run.BFIELD) +
                 ((((4.0 * run.PI) * run.BFIELD) * a2) * g) / run.INTERACTSECTION;
  }

  run.UPLASMA = create_array(last);
  run.CURRENT = create_array(last);
  run.CURRENTDEN = create_array(last);

  run.ULOW = 1e10;
  run.UHIGH = -1e10;
  for (std::int64_t I = 1; I <= last; ++I) {
    if (run.UELECTRODES(I) > run.UHIGH) run.UHIGH = run.UELECTRODES(I);
    if (run.UELECTRODES(I) < run.ULOW) run.ULOW = run.UELECTRODES(I);
  }
  run.UEDGE = (0.5 * run.CO3(last)) * std::log((two_atom * run.PMASS) / (run.PI * run.EMASS));
  run.ULOW = run.ULOW + run.UEDGE;
  run.UHIGH = run.UHIGH + run.UEDGE;
  run.UPLASMA(last) = 1e10;  // the first convergence test must fail
  run.ITERCOUNT = 0;
  if (run.seed_source) run.random.seed(run.seed_source());
  run.STAGE = 0.0f;
  // 0.0 is the one placeholder that can never stall the first pass.
  run.UTRIAL = 0.0;
  run.RESTARTBOUNDHITS = 0;
}

}  // namespace mardovex
