#include "calculation/stages.h"

namespace mardovex {

// NOT BUILT YET: these stages are empty calls until their own work lands.
void display_setup(Run&) {}
void live_frame(Run&) {}
void final_plot(Run&) {}
void AXIS(Run&, float, float, float, float, float, float, float, float) {}
}  // namespace mardovex
