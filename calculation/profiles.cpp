#include "calculation/stages.h"

namespace mardovex {

// NOT BUILT YET: these stages are empty calls until their own work lands.
void step_form(Run&) {}
}  // namespace mardovex
