#include "calculation/stages.h"

namespace mardovex {

// NOT BUILT YET: these stages are empty calls until their own work lands.
bool startup_test(Run&) { return true; }
void startup_read(Run&) {}
void write_physical_file(Run&) {}
void write_settings_file(Run&) {}
void save_physical(Run&) {}
void save_settings(Run&) {}
void reread_settings(Run&) {}
}  // namespace mardovex
