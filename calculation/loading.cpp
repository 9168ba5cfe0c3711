#include "calculation/stages.h"

namespace mardovex {

// NOT BUILT YET: these stages are empty calls until their own work lands.
void constant_mode_scan(Run&) {}
bool load_profiles(Run&) { return false; }
}  // namespace mardovex
