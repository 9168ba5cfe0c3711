// The process: opens the window (desktop or terminal), runs the main
// program in it (on a thread of its own in the desktop window) and ends with
// the program's exit code.
#include "calculation/stages.h"
#include "platform/clock.h"
#include "platform/front_ends.h"

int main() {
  return mardovex::run_in_window(
      [](mardovex::Window& window) { return mardovex::run_main_program(window, mardovex::clock_seed); });
}
