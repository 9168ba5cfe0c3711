#include "calculation/stages.h"

namespace mardovex {

// NOT BUILT YET: these stages are empty calls until their own work lands.
void set_physical_constants(Run&) {}
int MARDOVEX(Run&) { return 0; }
int run_main_program(Window& window, std::function<std::uint64_t()> seed_source) {
  Run run(window);
  run.seed_source = std::move(seed_source);
  return MARDOVEX(run);
}
}  // namespace mardovex
