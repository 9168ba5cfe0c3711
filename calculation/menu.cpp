#include "calculation/stages.h"

namespace mardovex {

// NOT BUILT YET: these stages are empty calls until their own work lands.
std::int32_t menu_head(Run&) { return 1; }
}  // namespace mardovex
