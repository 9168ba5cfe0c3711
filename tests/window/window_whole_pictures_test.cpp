// What a front end that shows the window gets while the program draws: the
// last whole picture, whenever it looks, never one half drawn.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "window/window.h"

namespace mardovex {
namespace {

constexpr int kWidth = 200, kHeight = 100;
constexpr std::int32_t kBlue = 0xFF0000, kRed = 0x0000FF, kGreen = 0x32CD32, kGrey = 0xC0C0C0;

// Shows pictures, and looks late: told of a change, it takes the window's
// picture only after the program's next step, when the next picture may be
// under way, as the desktop window does whose updates come at most ten times
// a second.
struct LateViewer : ScriptedFrontEnd {
  Window* window = nullptr;
  bool told = false;
  std::vector<std::vector<std::uint32_t>> seen;  // the pictures taken, in order
  std::vector<std::uint64_t> numbers;            // and their numbers
  bool shows_pictures() const override { return true; }
  void changed() override { told = true; }
  void look() {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(kWidth) * kHeight);
    const std::uint64_t number = window->whole_pixels(px);
    ASSERT_NE(number, 0u) << "no picture to show";
    if (!numbers.empty() && numbers.back() == number) return;
    seen.push_back(px);
    numbers.push_back(number);
  }
};

// The frame of a plot: a clear to white, for black legends; a grid line
// and a label.
void clear(Window& w) {
  w.setbkcolor(kPaletteBrightWhite);
  w.FQclearscreen(0);
  w.settextcolorrgb(kRgbBlack);
}
void frame(Window& w) {
  w.setcolorrgb(kGrey);
  w.f_moveto(0, 80);
  w.lineto_w(kWidth - 1, 80);
  w.f_setfont("t'Arial'h20w12b");
  w.f_moveto(10, 82);
  w.f_outgtext("0.10");
}
void curve(Window& w, std::int32_t colour, int y) {
  w.setcolorrgb(colour);
  w.f_moveto(0, static_cast<std::int16_t>(y));
  for (int x = 20; x < kWidth; x += 20) w.lineto_w(x, y + (x / 20) % 2 * 10);
}

// Along the final plot (clear, frame, then each curve with its legend line)
// and two live frames (pause, clear, frame, curve, legend and progress
// lines): a front end told of each change that looks only after the next
// step gets every whole picture in turn, the ones the next curve or frame
// had already begun to cover included; and a look at any moment gets the
// last whole picture, so a clear alone, or a frame without its curve, never
// shows.
TEST(WholePictures, ALateLookGetsEveryWholePictureInTurnAndNoHalfDrawnOne) {
  // What a step does to the picture: draws on it (leaving it unfinished),
  // makes it whole with console text, or only waits.
  enum Effect { kDraws, kMakesWhole, kWaits };
  struct Step {
    const char* name;
    void (*draw)(Window&);
    Effect effect;
  } steps[] = {
      {"final plot: the clear alone", clear, kDraws},
      {"final plot: the frame", frame, kDraws},
      {"blue curve", [](Window& w) { curve(w, kBlue, 20); }, kDraws},
      {"blue legend", [](Window& w) { w.put_record(" Blue graph is plasma potential [V]"); }, kMakesWhole},
      {"red curve", [](Window& w) { curve(w, kRed, 40); }, kDraws},
      {"red legend", [](Window& w) { w.put_record(" Red graph is electrodes voltage [V]"); }, kMakesWhole},
      {"green curve", [](Window& w) { curve(w, kGreen, 60); }, kDraws},
      {"green legend", [](Window& w) { w.put_record(" Green graph is radial current [A]"); }, kMakesWhole},
      {"live frame: the pause", [](Window& w) { w.sleep_ms(250); }, kWaits},
      {"live frame: the clear alone", clear, kDraws},
      {"live frame: the frame", frame, kDraws},
      {"live frame: the curve", [](Window& w) { curve(w, kBlue, 30); }, kDraws},
      {"live frame: legend and progress lines",
       [](Window& w) {
         w.put_record(" Blue graph is plasma potential [V]");
         w.put_record(" Number of iterations:           1");
       },
       kMakesWhole},
      {"next live frame: the pause", [](Window& w) { w.sleep_ms(250); }, kWaits},
      {"next live frame: the clear alone", clear, kDraws},
      {"next live frame: the frame", frame, kDraws},
      {"next live frame: the curve", [](Window& w) { curve(w, kBlue, 50); }, kDraws},
      {"next live frame: legend", [](Window& w) { w.put_record(" Blue graph is plasma potential [V]"); }, kMakesWhole},
  };
  Window w(kWidth, kHeight);
  w.initializefonts();
  LateViewer viewer;
  viewer.window = &w;
  w.set_front_end(&viewer);
  w.put_record(" Wait please");
  std::vector<std::vector<std::uint32_t>> made{w.pixels()};  // the whole pictures, in order
  viewer.look();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const bool told_before = viewer.told;
    viewer.told = false;
    const std::vector<std::uint32_t> before = w.pixels();
    step.draw(w);
    if (step.effect != kWaits) {
      ASSERT_NE(w.pixels(), before) << "the step drew nothing";
    }
    if (told_before) viewer.look();
    std::vector<std::uint32_t> now(static_cast<std::size_t>(kWidth) * kHeight);
    ASSERT_NE(w.whole_pixels(now), 0u);
    if (step.effect == kMakesWhole) {
      EXPECT_TRUE(viewer.told) << "a whole picture made without a word to the front end";
      EXPECT_EQ(now, w.pixels());
      made.push_back(w.pixels());
    } else {
      EXPECT_EQ(now, made.back()) << "a look now gets something else than the last whole picture";
    }
  }
  if (viewer.told) viewer.look();
  EXPECT_EQ(viewer.seen.size(), made.size());
  EXPECT_TRUE(viewer.seen == made) << "the late look missed a whole picture or got a half-drawn one";
  for (std::size_t i = 1; i < viewer.numbers.size(); ++i) EXPECT_GT(viewer.numbers[i], viewer.numbers[i - 1]);
}

// A front end that shows no picture (the terminal, a script) has none kept:
// while a picture is drawn there is nothing to take, and nothing is copied
// for it. Its front end replaced by one that shows pictures mid-drawing, the
// window has no whole picture to give until the drawing ends.
TEST(WholePictures, KeptOnlyForAFrontEndThatShowsThem) {
  Window w(kWidth, kHeight);
  ScriptedFrontEnd script;
  w.set_front_end(&script);
  clear(w);
  std::vector<std::uint32_t> px(static_cast<std::size_t>(kWidth) * kHeight, 7u);
  EXPECT_EQ(w.whole_pixels(px), 0u);
  LateViewer viewer;
  viewer.window = &w;
  w.set_front_end(&viewer);
  curve(w, kBlue, 20);
  EXPECT_EQ(w.whole_pixels(px), 0u);
  EXPECT_EQ(px, std::vector<std::uint32_t>(px.size(), 7u));  // left as it was
  w.put_record(" Blue graph is plasma potential [V]");
  EXPECT_NE(w.whole_pixels(px), 0u);
  EXPECT_EQ(px, w.pixels());
}

}  // namespace
}  // namespace mardovex
