// A small program for the end-to-end tests of the window: it draws a few
// coloured lines, writes a prompt, reads one line and writes it back, then
// ends with exit code 3 (0 when the read met the end of the input would
// hide a fault, so that ends with 4).
//
// Environment: MARDOVEX_DRIVER_OUT names a file that receives the line read
// (one line, LF); the window's own variables choose the front end and the
// snapshot.
#include <cstdlib>
#include <fstream>

#include "front_ends/front_ends.h"

int main() {
  return mardovex::run_in_window([](mardovex::Window& w) {
    // a blue frame near the window's border and a red diagonal: colours the
    // screenshot can be searched for
    w.setviewport(0, 0, static_cast<std::int16_t>(w.width() - 1), static_cast<std::int16_t>(w.height() - 1));
    w.setwindow(true, 0.0, 0.0, 1.0, 1.0);
    w.setcolorrgb(0xFF0000);  // blue: red in the lowest byte
    for (double inset : {0.02, 0.021, 0.022}) {
      w.f_moveto_w(inset, inset);
      w.lineto_w(1.0 - inset, inset);
      w.lineto_w(1.0 - inset, 1.0 - inset);
      w.lineto_w(inset, 1.0 - inset);
      w.lineto_w(inset, inset);
    }
    w.setcolorrgb(0x0000FF);  // red
    w.f_moveto_w(0.5, 0.1);
    w.lineto_w(0.9, 0.5);
    w.put_record(" Type an answer and press Enter");
    std::optional<std::string> line = w.get_record();
    if (const char* out = std::getenv("MARDOVEX_DRIVER_OUT")) {
      std::ofstream f(out, std::ios::binary);
      f << (line ? *line : std::string("<end of input>")) << '\n';
    }
    if (!line) return 4;
    w.put_record(" You typed: " + *line);
    return 3;
  });
}
