#pragma once
// The constant profile writers that the physical-parameter editor calls for
// items 10 to 12. Each asks for its value, replaces its profile file in
// "Input files" by N+1 records on the grid of the RADIUS and N held now, and
// sets the matching constant-mode value. The editor saves afterwards.
#include "calculation/run.h"

namespace mardovex {

void constant_temperature_profile(Run& run);  // "Electron temperature.txt", TECONST
void constant_density_profile(Run& run);      // "Electron density.txt", NECONST
void constant_gas_density_profile(Run& run);  // "Background gas density.txt", PCONST

}  // namespace mardovex
