// The process: opens the window (desktop or terminal), runs the main
// program in it (on a thread of its own in the desktop window) and ends with
// the program's exit code.
#include "calculation/stages.h"
#include "front_ends/case_lock.h"
#include "front_ends/clock.h"
#include "front_ends/front_ends.h"
#include "text/temporary_files.h"

int main() {
  // Before any thread starts, so that every thread inherits it.
  mardovex::install_process_signal_handling();
  mardovex::read_standard_input_from_descriptor();
  return mardovex::run_in_window([](mardovex::Window& window) {
    // One program per case folder, turned away before any file is touched.
    if (!mardovex::lock_case_folder(window)) return 1;
    return mardovex::run_main_program(window, mardovex::clock_seed);
  });
}
