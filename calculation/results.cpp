#include "calculation/stages.h"

namespace mardovex {

// NOT BUILT YET: these stages are empty calls until their own work lands.
void write_result_files(Run&) {}
}  // namespace mardovex
