#include "calculation/stages.h"

namespace mardovex {

// NOT BUILT YET: these stages are empty calls until their own work lands.
void edit_physical(Run&) {}
void edit_settings(Run&) {}
}  // namespace mardovex
