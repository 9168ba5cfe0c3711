#pragma once
// Shared pieces of the plot tests: a run on a small grid and pixel probes
// that find world points through the window's own mapping.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "calculation/plot.h"
#include "calculation/stages.h"
#include "scenario.h"

namespace mardovex::testing {

// The plot's colours as the framebuffer holds them (0x00BBGGRR: red in the
// lowest byte), written out rather than taken from the program's constants,
// so that a wrong colour there is caught.
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kGrey = 0xC0C0C0;     // red 192, green 192, blue 192
constexpr std::uint32_t kBlue = 0xFF0000;     // red 0, green 0, blue 255
constexpr std::uint32_t kRed = 0x0000FF;      // red 255, green 0, blue 0
constexpr std::uint32_t kGreen = 0x32CD32;    // red 50, green 205, blue 50
constexpr std::uint32_t kMagenta = 0xFF00FF;  // red 255, green 0, blue 255

// A session whose run has a grid of n intervals over `radius`, the radii
// written as a file would give them back (three decimals), every profile
// NaN, the default display settings and all four curves switched off.
struct PlotRun : Session {
  PlotRun(std::int32_t n, double radius) : Session({}) {
    run.N = n;
    run.RADIUS = radius;
    run.H = radius / n;
    for (GridArray* a : {&run.R, &run.UELECTRODES, &run.UPLASMA, &run.CURRENT, &run.CURRENTDEN,
                         &run.CONST1}) {
      *a = create_array(std::int64_t{n} + 1);
    }
    for (std::int32_t i = 1; i <= n + 1; ++i) {
      char text[32];
      std::snprintf(text, sizeof text, "%.6f", (i - 1) * run.H);
      run.R(i) = std::strtod(text, nullptr);
    }
    run.SCROLLING = 0;
    run.UMIN = -200.0f;
    run.UMAX = 0.0f;
    run.IMULTI = 1.0f;
    run.IDENMULTI = 1.0f;
  }
  void fill(GridArray& a, double value) {
    for (std::int64_t k = 1; k <= a.size(); ++k) a(k) = value;
  }
  void frame() {
    AXIS(run, run.RMIN, run.RMAX, run.UFRAMEMIN, run.UFRAMEMAX, run.RSTEP, run.USTEP, 0.0f, 0.0f);
  }
  // The viewport pixel of a world point, by the window's own mapping.
  ViewCoord at(double x, double y) { return window.f_getviewcoord_w(x, y); }
  std::uint32_t pixel_at(double x, double y) {
    const ViewCoord p = at(x, y);
    return window.pixel(p.xcoord, p.ycoord);
  }
  std::uint32_t pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= window.width() || y >= window.height()) return kWhite;
    return window.pixel(x, y);
  }
  // Pixels of a colour in a rectangle of pixels (bounds included).
  int count(std::uint32_t colour, int x1, int y1, int x2, int y2) const {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += pixel(x, y) == colour ? 1 : 0;
    return n;
  }
  int count_all(std::uint32_t colour) const {
    return count(colour, 0, 0, window.width() - 1, window.height() - 1);
  }
  // Pixels of a colour within `d` pixels of a world point.
  int near(double x, double y, std::uint32_t colour, int d = 1) {
    const ViewCoord p = at(x, y);
    return count(colour, p.xcoord - d, p.ycoord - d, p.xcoord + d, p.ycoord + d);
  }
};

inline bool dark(std::uint32_t c) {
  return (c & 0xFF) < 128 && ((c >> 8) & 0xFF) < 128 && ((c >> 16) & 0xFF) < 128;
}

// Bounding box of the dark (text or line) pixels in a rectangle.
struct Ink {
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
  bool empty() const { return right < 0; }
  double centre_x() const { return (left + right) / 2.0; }
  double centre_y() const { return (top + bottom) / 2.0; }
};
inline Ink ink(const PlotRun& s, int x1, int y1, int x2, int y2) {
  Ink box;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (dark(s.pixel(x, y))) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
  return box;
}

}  // namespace mardovex::testing
