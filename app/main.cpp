// NOT BUILT YET: the window thread and the front ends land with the
// window's own work; until then the program runs without a front end.
#include <chrono>

#include "calculation/stages.h"

int main() {
  mardovex::Window window;
  return mardovex::run_main_program(window, [] {
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  });
}
