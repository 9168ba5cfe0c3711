#include "calculation/stages.h"

namespace mardovex {

// NOT BUILT YET: these stages are empty calls until their own work lands.
Outcome outer_iteration(Run&) { return Outcome::NotConverged; }
}  // namespace mardovex
