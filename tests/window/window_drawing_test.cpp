// The window model's graphics: colours, lines and their clipping, the world
// mapping and its rounding, clearing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "window/window.h"

namespace mardovex {
namespace {

using Pixels = std::set<std::pair<int, int>>;

// Every pixel that is not the given background colour.
Pixels lit(const Window& w, std::uint32_t background = 0) {
  Pixels out;
  std::vector<std::uint32_t> p = w.pixels();
  for (int y = 0; y < w.height(); ++y)
    for (int x = 0; x < w.width(); ++x)
      if (p[static_cast<std::size_t>(y) * w.width() + x] != background) out.insert({x, y});
  return out;
}

TEST(WindowDrawing, NewWindowIsBlackWithBrightWhiteText) {
  Window w;
  // 16:10, at least 1600 pixels across
  EXPECT_EQ(w.width(), 1600);
  EXPECT_EQ(w.height(), 1000);
  EXPECT_EQ(w.background_palette(), kPaletteBlack);
  EXPECT_EQ(w.text_rgb(), 0xFFFFFF);
  EXPECT_TRUE(lit(w).empty());
  WindowConfig c;
  w.f_getwindowconfig(c);
  EXPECT_EQ(c.numxpixels, 1600);
  EXPECT_EQ(c.numypixels, 1000);
  // Applying the record just read keeps the size.
  w.f_setwindowconfig(c);
  w.f_getwindowconfig(c);
  EXPECT_EQ(c.numxpixels, 1600);
  EXPECT_EQ(c.numypixels, 1000);
}

TEST(WindowDrawing, ColoursKeepRedInTheLowestByte) {
  struct Case {
    const char* name;
    void (*set)(Window&);
    std::uint32_t expected;
  };
  const Case cases[] = {
      {"rgb red", [](Window& w) { w.setcolorrgb(0x0000FF); }, 0x0000FF},
      {"rgb light grey", [](Window& w) { w.setcolorrgb(192 | 192 << 8 | 192 << 16); }, 0xC0C0C0},
      {"rgb lime green", [](Window& w) { w.setcolorrgb(50 | 205 << 8 | 50 << 16); }, 0x32CD32},
      {"high byte ignored", [](Window& w) { w.setcolorrgb(0x7F0000FF); }, 0x0000FF},
      {"palette black", [](Window& w) { w.setcolor(0); }, 0x000000},
      {"palette bright white", [](Window& w) { w.setcolor(15); }, 0xFFFFFF},
      {"palette out of range keeps", [](Window& w) { w.setcolorrgb(0x123456); w.setcolor(16); }, 0x123456},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window w(64, 32);
    c.set(w);
    EXPECT_EQ(static_cast<std::uint32_t>(w.drawing_rgb()), c.expected);
    w.f_moveto(0, 5);
    w.lineto_w(63, 5);
    EXPECT_EQ(w.pixel(10, 5), c.expected);
  }
}

struct LineCase {
  const char* name;
  double x0, y0, x1, y1;  // viewport pixels (no world window)
  std::size_t count;      // pixels lit
  std::pair<int, int> first, last;  // two pixels that must be lit
};

// Viewport (100,100)-(199,199): a line is cut at the viewport's edges, both
// edge pixels included, nothing outside.
TEST(WindowDrawing, LinesAreClippedToTheViewport) {
  const double inf = std::numeric_limits<double>::infinity();
  const LineCase cases[] = {
      {"horizontal across", -50, 50, 300, 50, 100, {100, 150}, {199, 150}},
      {"vertical across", 20, -400, 20, 400, 100, {120, 100}, {120, 199}},
      {"diagonal across", -100, -100, 200, 200, 100, {100, 100}, {199, 199}},
      {"inside, both ends drawn", 10, 10, 20, 10, 11, {110, 110}, {120, 110}},
      {"single point", 5, 5, 5, 5, 1, {105, 105}, {105, 105}},
      {"on the last row", 0, 99, 99, 99, 100, {100, 199}, {199, 199}},
      {"far end", 0, 50, 1e12, 50, 100, {100, 150}, {199, 150}},
      {"both ends far", -1e15, 50, 1e15, 50, 100, {100, 150}, {199, 150}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    Window w(400, 400);
    w.setviewport(100, 100, 199, 199);
    w.setcolorrgb(0xFFFFFF);
    w.f_moveto_w(c.x0, c.y0);
    w.lineto_w(c.x1, c.y1);
    Pixels p = lit(w);
    EXPECT_EQ(p.size(), c.count);
    EXPECT_TRUE(p.count(c.first));
    EXPECT_TRUE(p.count(c.last));
    for (auto [x, y] : p) {
      EXPECT_GE(x, 100);
      EXPECT_LE(x, 199);
      EXPECT_GE(y, 100);
      EXPECT_LE(y, 199);
    }
  }
  // Lines wholly outside, or with an end that is not a number, draw nothing.
  const double bad[][4] = {{-50, -10, 300, -10}, {150, 0, 150, 50}, {0, 0, std::nan(""), 10},
                           {0, 0, inf, 10}, {-inf, 5, inf, 5}};
  for (const auto& b : bad) {
    Window w(400, 400);
    w.setviewport(100, 100, 199, 199);
    w.f_moveto_w(b[0], b[1]);
    w.lineto_w(b[2], b[3]);
    EXPECT_TRUE(lit(w).empty()) << b[0] << "," << b[1] << " to " << b[2] << "," << b[3];
  }
}

TEST(WindowDrawing, LineIsAliasedAndContinuous) {
  Window w(100, 100);
  w.f_moveto(0, 0);
  w.lineto_w(40, 10);
  Pixels p = lit(w);
  // one pixel per column, every step at most one row
  ASSERT_EQ(p.size(), 41u);
  int prev_y = 0;
  for (int x = 0; x <= 40; ++x) {
    int found = -1;
    for (int y = 0; y <= 10; ++y)
      if (p.count({x, y})) found = y;
    ASSERT_GE(found, 0) << x;
    EXPECT_LE(std::abs(found - prev_y), 1);
    EXPECT_EQ(w.pixel(x, found), 0xFFFFFFu);
    prev_y = found;
  }
  EXPECT_EQ(w.current_position().xcoord, 40);
  EXPECT_EQ(w.current_position().ycoord, 10);
}

// The plot's mapping: radius across, volts up, viewport the whole window.
TEST(WindowDrawing, WorldMappingPutsYUpwardWhenInverted) {
  Window w;
  w.setviewport(0, 0, 1024, 768);
  w.setwindow(true, -0.02, -200.0, 0.3, 0.0);
  struct Case {
    double x, y;
    int px, py;
  } cases[] = {
      {-0.02, 0.0, 0, 0}, {0.3, -200.0, 1024, 768}, {0.0, -100.0, 64, 384}, {0.14, -50.0, 512, 192},
  };
  for (const auto& c : cases) {
    ViewCoord v = w.f_getviewcoord_w(c.x, c.y);
    EXPECT_EQ(v.xcoord, c.px) << c.x << "," << c.y;
    EXPECT_EQ(v.ycoord, c.py) << c.x << "," << c.y;
  }
  // Not inverted: y grows downward like the pixels.
  w.setwindow(false, -0.02, -200.0, 0.3, 0.0);
  EXPECT_EQ(w.f_getviewcoord_w(0.0, -200.0).ycoord, 0);
  EXPECT_EQ(w.f_getviewcoord_w(0.0, 0.0).ycoord, 768);

  // A line in world coordinates lands on the mapped pixels: the axis at 0 V
  // is the top row, the radius axis at 0 m the column 64.
  w.setwindow(true, -0.02, -200.0, 0.3, 0.0);
  w.setcolorrgb(0x0000FF);
  w.f_moveto_w(-0.02, 0.0);
  w.lineto_w(0.3, 0.0);
  w.f_moveto_w(0.0, -200.0);
  w.lineto_w(0.0, 0.0);
  EXPECT_EQ(w.pixel(0, 0), 0x0000FFu);
  EXPECT_EQ(w.pixel(1023, 0), 0x0000FFu);
  EXPECT_EQ(w.pixel(64, 767), 0x0000FFu);
  EXPECT_EQ(w.pixel(64, 300), 0x0000FFu);
  EXPECT_EQ(w.pixel(63, 300), 0u);
  EXPECT_EQ(w.pixel(500, 1), 0u);
}

TEST(WindowDrawing, ViewCoordRoundsHalfAwayFromZero) {
  Window w(200, 200);
  w.setviewport(50, 50, 150, 150);       // 100 pixels across
  w.setwindow(false, 0, 0, 100, 100);    // one world unit per pixel
  struct Case {
    double v;
    int expected;
  } cases[] = {{2.5, 3},     {-2.5, -3},     {2.4999, 2},   {-0.5, -1}, {0.5, 1},
               {-0.49, 0},   {99.5, 100},    {1e9, 32767},  {-1e9, -32768}};
  for (const auto& c : cases) {
    ViewCoord p = w.f_getviewcoord_w(c.v, c.v);
    EXPECT_EQ(p.xcoord, c.expected) << c.v;
    EXPECT_EQ(p.ycoord, c.expected) << c.v;
  }
  // The result is relative to the viewport; drawing lands at its origin.
  w.f_moveto_w(0, 0);
  w.lineto_w(0, 0);
  EXPECT_EQ(w.pixel(50, 50), 0xFFFFFFu);
  EXPECT_EQ(lit(w).size(), 1u);
}

TEST(WindowDrawing, ClearFillsWithTheBackgroundAndResetsTheText) {
  Window w;
  w.put_record("first");
  w.put_record("second");
  w.f_moveto(0, 700);
  w.lineto_w(1023, 700);
  ASSERT_EQ(w.text_row(), 3);
  w.setbkcolor(kPaletteBrightWhite);
  EXPECT_EQ(w.background_palette(), kPaletteBrightWhite);
  // The new background shows only at the next clear.
  EXPECT_EQ(w.pixel(500, 500), 0u);
  w.FQclearscreen(0);
  EXPECT_TRUE(lit(w, 0xFFFFFF).empty());
  EXPECT_EQ(w.text_row(), 1);
  // Out-of-range palette indices leave the background as it is.
  w.setbkcolor(16);
  w.setbkcolor(-1);
  EXPECT_EQ(w.background_palette(), kPaletteBrightWhite);
  w.setbkcolor(kPaletteBlack);
  w.FQclearscreen(0);
  EXPECT_TRUE(lit(w).empty());
}

}  // namespace
}  // namespace mardovex
