// A program for the end-to-end test of what the desktop window shows while
// a picture is drawn. It makes pictures in steps; each step ends by giving
// the window a new title, "step-N", and the program then waits (without a
// sleep or a read of the window, which would finish the picture) until the
// test has looked: a file "go-N" in the folder MARDOVEX_STEPS_DIR names.
// The window reads the title before the pixels when it redraws, so once the
// test sees a step's title, the window shows what the program had drawn by
// then.
//
//   1. picture A, whole: the new window's black, and a line of text
//   2. a clear to white alone: A stays on the screen
//   3. red bands drawn on the white: A stays
//   4. a legend line makes B whole (white, the red bands, the line), and at
//      once a clear and blue bands begin C: B is on the screen
//   5. a legend line makes C whole; the program ends with exit code 0
//
// Exit code 5 when the test's word does not come within a minute.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "front_ends/front_ends.h"

namespace {

using mardovex::Window;

bool step_done(Window& w, int step) {
  mardovex::WindowConfig config;
  w.f_getwindowconfig(config);
  config.title = "step-" + std::to_string(step);
  w.f_setwindowconfig(config);
  const char* dir = std::getenv("MARDOVEX_STEPS_DIR");
  const std::filesystem::path go = std::filesystem::path(dir ? dir : ".") / ("go-" + std::to_string(step));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!std::filesystem::exists(go)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void clear_to_white(Window& w) {
  w.setbkcolor(mardovex::kPaletteBrightWhite);
  w.FQclearscreen(0);
  w.settextcolorrgb(mardovex::kRgbBlack);
}

// Horizontal bands, 40 pixels high, across the whole width.
void bands(Window& w, std::int32_t rgb, int first_y) {
  w.setcolorrgb(rgb);
  for (int y = first_y; y < w.height(); y += 200) {
    for (int k = 0; k < 40; ++k) {
      w.f_moveto(0, static_cast<std::int16_t>(y + k));
      w.lineto_w(w.width() - 1, y + k);
    }
  }
}

}  // namespace

int main() {
  return mardovex::run_in_window([](Window& w) {
    w.put_record(" picture A");
    if (!step_done(w, 1)) return 5;
    clear_to_white(w);
    if (!step_done(w, 2)) return 5;
    bands(w, 0x0000FF, 100);  // red: red in the lowest byte
    if (!step_done(w, 3)) return 5;
    w.put_record(" picture B");
    clear_to_white(w);
    bands(w, 0xFF0000, 200);  // blue
    if (!step_done(w, 4)) return 5;
    w.put_record(" picture C");
    return step_done(w, 5) ? 0 : 5;
  });
}
