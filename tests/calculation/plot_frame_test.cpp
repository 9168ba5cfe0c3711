// The plot frame: tick steps, display ranges, and what AXIS draws and leaves.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "plot_test_support.h"

namespace mardovex::testing {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The step is the chosen candidate times a power of ten, both in single
// precision (so 0.025 is 2.5f times 0.01f, not the float nearest 0.025).
float step_of(float choice, int exponent) {
  return choice * std::pow(10.0f, static_cast<float>(exponent));
}

TEST(TickStep, AimsAtTenDivisionsWithTiesToTheEarlierCandidate) {
  struct Case {
    float span;
    float choice;
    int exponent;
  };
  const std::vector<Case> cases = {
      {0.3f, 2.5f, -2},   // RADIUS 0.25: m = 3 lies nearest 2.5
      {0.9f, 5.0f, -2},   // RADIUS 0.75: m = 9, no candidate 10
      {200.0f, 2.0f, 1},  // the default voltage range
      {145.0f, 1.0f, 1},  // the autorange example: m = 1.45
      {150.0f, 1.0f, 1},  // m = 1.5, a tie between 1 and 2 keeps 1
      {225.0f, 2.0f, 1},  // m = 2.25, a tie between 2 and 2.5 keeps 2
      {375.0f, 2.5f, 1},  // m = 3.75, a tie between 2.5 and 5 keeps 2.5
      {75.0f, 5.0f, 0},   // m = 7.5 and up all give 5
      {99.0f, 5.0f, 0},   // m = 9.9
      {100.0f, 1.0f, 1},  // ln(10)/2.3025851 is exactly 1
      {1000.0f, 1.0f, 2}, // and ln(100)/2.3025851 exactly 2
      {25.0f, 2.5f, 0},   // all voltages equal: the span is UEDGE
      {0.012f, 1.0f, -3},
      {3e6f, 2.5f, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tick_step(c.span), step_of(c.choice, c.exponent)) << "span " << c.span;
  }
  // the plain values the frame shows
  EXPECT_FLOAT_EQ(tick_step(0.3f), 0.025f);
  EXPECT_FLOAT_EQ(tick_step(1000.0f), 100.0f);
}

TEST(TickStep, SpanThatIsNotPositiveAndFiniteHasNoStep) {
  for (const float span : {0.0f, -0.0f, -0.3f, -200.0f, kNaN, kInf, -kInf}) {
    EXPECT_EQ(tick_step(span), 0.0f) << "span " << span;
  }
}

TEST(AxisLabels, AreEightCharactersWide) {
  EXPECT_EQ(radius_label(0.025f), "  0.025 ");
  EXPECT_EQ(radius_label(0.0f), "  0.000 ");
  EXPECT_EQ(radius_label(-0.05f), " -0.050 ");
  EXPECT_EQ(radius_label(0.3f), "  0.300 ");
  EXPECT_EQ(radius_label(1234.5f), "******* ");
  EXPECT_EQ(voltage_label(-200.0f), "  -200.0");
  EXPECT_EQ(voltage_label(0.0f), "     0.0");
  EXPECT_EQ(voltage_label(35.0f), "    35.0");
}

struct SetupCase {
  const char* name;
  std::int32_t scrolling;
  std::vector<double> electrodes;  // UELECTRODES(1..N+1)
  double uedge;
  double radius;
  float umin_in, umax_in;
  float umin, umax, rmin, rmax, rstep, ustep;
};

TEST(DisplaySetup, RangesAndStepsAtAStageStart) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<SetupCase> cases = {
      {"settings range kept", 0, {-100, -50, 0}, 25, 0.25, -200, 0,  //
       -200, 0, -0.02f, 0.3f, 0.025f, 20},
      {"autorange", 1, {-100, -50, 0}, 25, 0.25, -200, 0,  //
       -110, 35, -0.02f, 0.3f, 0.025f, 10},
      {"autorange passes over NaN", 1, {nan, -100, nan, 0, nan}, 25, 0.25, -200, 0,  //
       -110, 35, -0.02f, 0.3f, 0.025f, 10},
      {"equal voltages", 1, {-50, -50, -50}, 25, 0.25, -200, 0,  //
       -50, -25, -0.02f, 0.3f, 0.025f, 2.5f},
      {"no voltage at all keeps the range", 1, {nan, nan, nan}, 25, 0.25, -200, 0,  //
       -200, 0, -0.02f, 0.3f, 0.025f, 20},
      {"wide chamber", 0, {0, 0, 0}, 0, 0.75, -200, 0,  //
       -200, 0, -0.06f, 0.9f, 0.05f, 20},
  };
  for (const SetupCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlotRun s(static_cast<std::int32_t>(c.electrodes.size()) - 1, c.radius);
    for (std::size_t k = 0; k < c.electrodes.size(); ++k) s.run.UELECTRODES(k + 1) = c.electrodes[k];
    s.run.SCROLLING = c.scrolling;
    s.run.UEDGE = c.uedge;
    s.run.UMIN = c.umin_in;
    s.run.UMAX = c.umax_in;
    display_setup(s.run);
    EXPECT_EQ(s.run.UMIN, c.umin);
    EXPECT_EQ(s.run.UMAX, c.umax);
    EXPECT_EQ(s.run.RMAX, c.rmax);
    EXPECT_EQ(s.run.RMIN, -(c.rmax / 15.0f));
    EXPECT_FLOAT_EQ(s.run.RMIN, c.rmin);
    EXPECT_EQ(s.run.RSTEP, tick_step(c.rmax));
    EXPECT_FLOAT_EQ(s.run.RSTEP, c.rstep);
    EXPECT_FLOAT_EQ(s.run.USTEP, c.ustep);
  }
}

// Autoranging off with a typed range no frame can show: the frame takes the
// automatic range (here -110..35, the autorange example) while UMIN and UMAX
// keep what was typed, and the record that says so names both values.
TEST(DisplaySetup, TypedRangeTheFrameCannotShowGivesWayToTheAutomaticRange) {
  struct Case {
    const char* name;
    float umin, umax;
    const char* record;  // "" when the typed range is shown
  };
  const std::vector<Case> cases = {
      {"equal", -100.0f, -100.0f,
       " Voltage range UMIN = -1.0000E+02, UMAX = -1.0000E+02 is unusable; autoranged\n"},
      {"swapped", 50.0f, -50.0f,
       " Voltage range UMIN = 5.0000E+01, UMAX = -5.0000E+01 is unusable; autoranged\n"},
      {"NaN", kNaN, 0.0f, " Voltage range UMIN = NaN, UMAX = 0.0000E+00 is unusable; autoranged\n"},
      {"infinite", -200.0f, kInf,
       " Voltage range UMIN = -2.0000E+02, UMAX = Infinity is unusable; autoranged\n"},
      {"span beyond single precision", -3e38f, 3e38f,
       " Voltage range UMIN = -3.0000E+38, UMAX = 3.0000E+38 is unusable; autoranged\n"},
      {"the default range", -200.0f, 0.0f, ""},
      {"a narrow range", -1e-3f, 1e-3f, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlotRun s(10, 0.25);
    s.run.UEDGE = 25.0;
    for (std::int64_t k = 1; k <= 11; ++k) s.run.UELECTRODES(k) = -100.0 + 10.0 * (k - 1);
    s.run.UMIN = c.umin;
    s.run.UMAX = c.umax;
    display_setup(s.run);
    report_voltage_range(s.run);
    const bool replaced = *c.record != '\0';
    // the typed values stay, NaN included
    EXPECT_EQ(std::bit_cast<std::uint32_t>(s.run.UMIN), std::bit_cast<std::uint32_t>(c.umin));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(s.run.UMAX), std::bit_cast<std::uint32_t>(c.umax));
    EXPECT_EQ(s.run.UFRAMEMIN, replaced ? -110.0f : c.umin);
    EXPECT_EQ(s.run.UFRAMEMAX, replaced ? 35.0f : c.umax);
    EXPECT_EQ(s.run.USTEP, tick_step(s.run.UFRAMEMAX - s.run.UFRAMEMIN));
    EXPECT_GT(s.run.USTEP, 0.0f);
    EXPECT_EQ(s.transcript(), c.record);
  }
}

// With autoranging on, the record is never written: the range is always
// the automatic one, even when it cannot be shown either.
TEST(DisplaySetup, AutorangeOnNeverReportsTheTypedRange) {
  PlotRun s(10, 0.25);
  s.run.SCROLLING = 1;
  s.run.UMIN = 50.0f;
  s.run.UMAX = -50.0f;
  s.fill(s.run.UELECTRODES, -100.0);
  display_setup(s.run);
  report_voltage_range(s.run);
  EXPECT_EQ(s.run.UMIN, -100.0f);
  EXPECT_EQ(s.run.UFRAMEMIN, s.run.UMIN);
  EXPECT_EQ(s.run.UFRAMEMAX, s.run.UMAX);
  EXPECT_EQ(s.transcript(), "");
}

// The autorange example: radius 0..0.25 (frame -0.02..0.3), volts -110..35,
// so the horizontal axis stands inside the window.
struct AutorangeFrame : PlotRun {
  AutorangeFrame() : PlotRun(10, 0.25) {
    run.SCROLLING = 1;
    run.UEDGE = 25.0;
    for (std::int64_t k = 1; k <= 11; ++k) run.UELECTRODES(k) = -100.0 + 10.0 * (k - 1);
    display_setup(run);
  }
};

TEST(Axis, LeavesTheStateTheCurvesRelyOn) {
  AutorangeFrame s;
  s.window.setbkcolor(0);
  s.window.put_record("a line of text");
  s.window.put_record("another");
  s.window.setcolorrgb(kCurveRed);
  // the console text sits on black at the top left, where the frame has
  // no black of its own (right of the vertical axis and its ticks, above
  // the highest voltage label)
  const int axis = s.window.width() / 16;  // RMIN is RMAX/15 left of it
  ASSERT_GT(s.count(kBlack, axis + 10, 0, axis + 40, 5), 0);
  s.frame();
  EXPECT_EQ(s.count(kBlack, axis + 10, 0, axis + 40, 5), 0);
  EXPECT_EQ(s.at(0.0, 0.0).xcoord, axis);
  EXPECT_EQ(s.window.background_palette(), kPaletteBrightWhite);
  EXPECT_EQ(s.window.text_row(), 1);
  EXPECT_EQ(s.window.drawing_rgb(), kRgbBlack);
  const ViewCoord pos = s.window.current_position();
  const ViewCoord top_of_axis = s.at(0.0, s.run.UMAX);
  EXPECT_EQ(pos.xcoord, top_of_axis.xcoord);
  EXPECT_EQ(pos.ycoord, top_of_axis.ycoord);
  // the world window spans the whole window, y upward
  const ViewCoord low_left = s.at(s.run.RMIN, s.run.UMIN);
  EXPECT_EQ(low_left.xcoord, 0);
  EXPECT_NEAR(low_left.ycoord, s.window.height(), 1);
  EXPECT_EQ(top_of_axis.ycoord, 0);
  // the label font stays set: Arial, 20 pixels high, 12 wide
  const std::string text = "  0.025 ";
  Window asked;
  asked.f_setfont("t'Arial'h20w12b");
  ASSERT_GT(asked.f_getgtextextent(text), 0);
  EXPECT_EQ(s.window.f_getgtextextent(text), asked.f_getgtextextent(text));
  Window narrower;
  narrower.f_setfont("t'Arial'h20w9b");
  EXPECT_NE(s.window.f_getgtextextent(text), narrower.f_getgtextextent(text));
}

TEST(Axis, GridLinesGreyAtMajorTicksAxesBlackOnTop) {
  AutorangeFrame s;
  s.frame();
  // background between grid lines
  EXPECT_EQ(s.pixel_at(0.2125, -55.0), kWhite);
  // radius grid lines every 0.025 from 0.0 to 0.3, voltage grid every 10 V
  EXPECT_EQ(s.pixel_at(0.1, -55.0), kGrey);
  EXPECT_EQ(s.pixel_at(0.275, -95.0), kGrey);
  EXPECT_EQ(s.pixel_at(0.2125, -50.0), kGrey);
  EXPECT_EQ(s.pixel_at(0.2125, 30.0), kGrey);
  EXPECT_EQ(s.pixel_at(0.1, -50.0), kGrey);  // two grid lines cross
  // the axes cross the grid lines in black
  EXPECT_EQ(s.pixel_at(0.1, 0.0), kBlack);
  EXPECT_EQ(s.pixel_at(0.2125, 0.0), kBlack);
  EXPECT_EQ(s.pixel_at(0.0, -50.0), kBlack);
  EXPECT_EQ(s.pixel_at(0.0, -55.0), kBlack);
  EXPECT_EQ(s.pixel_at(0.0, 30.0), kBlack);
  // no radius grid line left of the axis: int(-0.8) is 0
  const ViewCoord row = s.at(0.0, -55.0);
  EXPECT_EQ(s.count(kGrey, 0, row.ycoord, row.xcoord - 1, row.ycoord), 0);
}

TEST(Axis, WideChamberHasAMajorTickLeftOfTheAxis) {
  PlotRun s(10, 0.75);
  display_setup(s.run);  // volts -200..0, radius -0.06..0.9, step 0.05
  s.frame();
  EXPECT_EQ(s.pixel_at(-0.05, -110.0), kGrey);
  EXPECT_EQ(s.pixel_at(-0.025, -110.0), kWhite);
}

TEST(Axis, MajorTicksAreTwiceAsLongAsMinorTicks) {
  AutorangeFrame s;
  s.frame();
  // volts: 145 V over the window height; a major tick reaches 0.725 V on
  // either side of the axis, a minor one 0.3625 V
  for (const double y : {0.6, -0.6}) {
    SCOPED_TRACE(y);
    EXPECT_EQ(s.pixel_at(0.1, y), kBlack);     // major tick (over its grid line)
    EXPECT_EQ(s.pixel_at(0.105, y), kWhite);   // minor position: too short to reach
    EXPECT_EQ(s.pixel_at(0.1025, y), kWhite);  // between minor ticks
  }
  for (const double y : {0.2, -0.2}) {
    SCOPED_TRACE(y);
    EXPECT_EQ(s.pixel_at(0.105, y), kBlack);   // minor tick
    EXPECT_EQ(s.pixel_at(0.1025, y), kWhite);
  }
  // minor ticks also run left of the vertical axis (i from int(-0.02/0.005));
  // with the horizontal axis moved off the labels they can be seen there
  AutorangeFrame t;
  AXIS(t.run, t.run.RMIN, t.run.RMAX, t.run.UMIN, t.run.UMAX, t.run.RSTEP, t.run.USTEP, 0.0f, -55.0f);
  EXPECT_EQ(t.pixel_at(-0.015, -55.2), kBlack);
  EXPECT_EQ(t.pixel_at(-0.0175, -55.2), kWhite);
  // voltage ticks on the vertical axis: major every 10 V, minor every 2 V
  const float major = 0.32f / 200.0f * 0.8f;
  const float minor_only = 0.32f / 400.0f * 1.5f;
  EXPECT_EQ(s.pixel_at(major, -50.0), kBlack);
  EXPECT_EQ(s.pixel_at(-major, -50.0), kBlack);
  EXPECT_EQ(s.pixel_at(minor_only, -52.0), kWhite);
  EXPECT_EQ(s.pixel_at(minor_only * 0.4, -52.0), kBlack);
  EXPECT_EQ(s.pixel_at(minor_only * 0.4, -51.0), kWhite);
}

// Labels far apart (steps of 0.1 m and 50 V over the autorange frame), so
// that each label's ink can be found on its own.
struct SparseLabels : PlotRun {
  SparseLabels() : PlotRun(10, 0.25) {
    AXIS(run, -0.02f, 0.3f, -110.0f, 35.0f, 0.1f, 50.0f, 0.0f, 0.0f);
  }
};

TEST(Axis, RadiusLabelCentredBelowItsTick) {
  SparseLabels s;
  const int width = s.window.f_getgtextextent(radius_label(0.1f));
  ASSERT_GT(width, 30);
  const ViewCoord tick = s.at(0.1, 0.0);
  const ViewCoord anchor = s.at(0.1, -1.45);  // a hundredth of 145 V below the axis
  const int tick_end = s.at(0.1, -0.725).ycoord;  // the major tick reaches 1/200 of it
  ASSERT_GT(anchor.ycoord, tick_end);
  const Ink box = ink(s, tick.xcoord - 150, tick_end + 1, tick.xcoord + 150, tick.ycoord + 60);
  ASSERT_FALSE(box.empty());
  // the text "  0.100 " spans width pixels centred on the tick; its ink
  // leaves out the blanks at both ends
  EXPECT_GT(box.left, tick.xcoord - width / 2);
  EXPECT_LT(box.right, tick.xcoord + width / 2);
  EXPECT_NEAR(box.centre_x(), tick.xcoord, width / 8.0);
  EXPECT_GE(box.top, anchor.ycoord);
  EXPECT_LE(box.top, anchor.ycoord + 10);
  // nothing above the axis beyond the ticks' upper ends
  const int tick_top = s.at(0.1, 0.725).ycoord;
  EXPECT_TRUE(ink(s, tick.xcoord - 150, tick.ycoord - 60, tick.xcoord + 150, tick_top - 1).empty());
}

TEST(Axis, VoltageLabelLeftOfTheAxisAtItsTickHeight) {
  SparseLabels s;
  const int width = s.window.f_getgtextextent(voltage_label(-50.0f));
  ASSERT_GT(width, 30);
  const ViewCoord tick = s.at(0.0, -50.0);
  // its anchor: 0.025 of the radius range left of the axis; the text
  // starts three quarters of its width further left, a tenth of its width up
  const ViewCoord anchor = s.at(-0.008, -50.0);
  const int start = anchor.xcoord - (3 * width) / 4;
  // the ticks reach 1/200 of 0.32 m left of the axis: keep clear of them
  const int clear = s.at(-0.0025, -50.0).xcoord;
  const Ink box = ink(s, 0, tick.ycoord - 40, clear, tick.ycoord + 40);
  ASSERT_FALSE(box.empty());
  EXPECT_GE(box.left, std::max(start, 0));
  EXPECT_LT(box.right, start + width);
  EXPECT_LT(box.right, tick.xcoord);
  EXPECT_NEAR(box.centre_y(), tick.ycoord, 10.0);
  // raised by a tenth of its width: its digits stand that much higher than
  // those of a radius label placed at the same pixel row
  const ViewCoord radius_anchor = s.at(0.1, -1.45);
  const Ink radius_box = ink(s, radius_anchor.xcoord - 150, radius_anchor.ycoord - 3,
                             radius_anchor.xcoord + 150, radius_anchor.ycoord + 40);
  ASSERT_FALSE(radius_box.empty());
  const int font_top = radius_box.top - radius_anchor.ycoord;  // blank rows above the digits
  EXPECT_NEAR(box.top, static_cast<int>(tick.ycoord - 0.1f * width) + font_top, 1);
  // none of it right of the axis and its ticks (1/200 of 0.32 m long)
  const int tick_end = s.at(0.0016, -50.0).xcoord;
  EXPECT_TRUE(ink(s, tick_end + 1, tick.ycoord - 40, tick.xcoord + 150, tick.ycoord + 40).empty());
}

// The voltage grid lines come after the radius ticks and labels: with a
// grid line every 2 V (under 4 pixels apart) some of them run through the
// radius label below the axis and cross its digits in grey.
TEST(Axis, VoltageGridLinesCrossTheRadiusLabels) {
  PlotRun s(10, 0.25);
  AXIS(s.run, -0.02f, 0.3f, -200.0f, 0.0f, 0.1f, 2.0f, 0.0f, 0.0f);
  const ViewCoord tick = s.at(0.1, 0.0);
  const Ink box = ink(s, tick.xcoord - 60, tick.ycoord + 5, tick.xcoord + 60, tick.ycoord + 40);
  ASSERT_FALSE(box.empty());
  int crossed = 0;
  for (int j = 1; j <= 10; ++j) {
    const int row = s.at(0.1, -2.0 * j).ycoord;
    if (row <= box.top || row >= box.bottom) continue;
    SCOPED_TRACE(::testing::Message() << "grid line at " << -2 * j << " V, row " << row);
    // digits above and below the line, none on it
    ASSERT_FALSE(ink(s, box.left, box.top, box.right, row - 1).empty());
    ASSERT_FALSE(ink(s, box.left, row + 1, box.right, box.bottom).empty());
    EXPECT_EQ(s.count(kGrey, box.left, row, box.right, row), box.right - box.left + 1);
    ++crossed;
  }
  EXPECT_GT(crossed, 0);
}

// Spans that are not positive and finite: the frame is drawn without the
// ticks of that axis, over a unit range, and nothing hangs.
struct BrokenRange {
  const char* name;
  double radius;
  std::int32_t scrolling;
  float umin, umax;
  double electrode;  // every UELECTRODES value
  bool x_broken, y_broken;
};

TEST(Axis, UnusableRangeDrawsTheFrameWithoutThatAxisTicks) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<BrokenRange> cases = {
      {"radius 0", 0.0, 0, -200, 0, -100, true, false},
      {"negative radius", -0.25, 0, -200, 0, -100, true, false},
      {"NaN radius", nan, 0, -200, 0, -100, true, false},
      {"equal voltage limits", 0.25, 0, -100, -100, -100, false, true},
      {"swapped voltage limits", 0.25, 0, 0, -200, -100, false, true},
      {"NaN voltage limit", 0.25, 0, kNaN, 0, -100, false, true},
      {"infinite electrode voltage", 0.25, 1, -200, 0, HUGE_VAL, false, true},
      {"all equal with no edge potential", 0.25, 1, -200, 0, -100, false, true},
      {"both", 0.0, 0, -100, -100, -100, true, true},
  };
  for (const BrokenRange& c : cases) {
    SCOPED_TRACE(c.name);
    PlotRun s(10, c.radius);
    s.run.SCROLLING = c.scrolling;
    s.run.UMIN = c.umin;
    s.run.UMAX = c.umax;
    s.run.UEDGE = 0.0;
    s.fill(s.run.UELECTRODES, c.electrode);
    display_setup(s.run);
    EXPECT_EQ(s.run.RSTEP == 0.0f, c.x_broken);
    EXPECT_EQ(s.run.USTEP == 0.0f, c.y_broken);
    s.frame();
    // a column between radius grid lines and a row between voltage grid
    // lines, wherever the mapping puts them
    const int w = s.window.width(), h = s.window.height();
    int grey_columns = 0, grey_rows = 0;
    for (int x = 0; x < w; ++x) grey_columns += s.count(kGrey, x, h / 4 - 3, x, h / 4 + 3) == 7 ? 1 : 0;
    for (int y = 0; y < h; ++y) grey_rows += s.count(kGrey, w / 4 - 3, y, w / 4 + 3, y) == 7 ? 1 : 0;
    if (c.x_broken) EXPECT_EQ(grey_columns, 0);
    else EXPECT_GT(grey_columns, 5);
    if (c.y_broken) EXPECT_EQ(grey_rows, 0);
    else EXPECT_GT(grey_rows, 5);
    // the axes are still drawn
    EXPECT_GT(s.count_all(kBlack), 0);
    EXPECT_EQ(s.window.background_palette(), kPaletteBrightWhite);
  }
}

TEST(Axis, EqualVoltageLimitsShowAFlatCurveMidWindow) {
  PlotRun s(10, 0.25);
  s.run.UMIN = -100.0f;
  s.run.UMAX = -100.0f;
  s.run.UENABLE = 1;
  s.fill(s.run.UPLASMA, -100.0);
  display_setup(s.run);
  final_plot(s.run);
  const ViewCoord p = s.at(0.1, -100.0);
  EXPECT_NEAR(p.ycoord, s.window.height() / 2, 1);
  EXPECT_EQ(s.pixel(p.xcoord, p.ycoord), kBlue);
}

TEST(Axis, TickLoopsAreBoundedByWhatTheWindowShows) {
  struct Case {
    float xstep, ystep;
    bool x_ticks, y_ticks;
  };
  const std::vector<Case> cases = {
      {1e-30f, 20.0f, false, true},  // some 3e29 radius indices
      {0.025f, 1e-30f, true, false},
      {1e-6f, 20.0f, false, true},   // more ticks than pixels across
      {kNaN, kInf, false, false},
      {-0.025f, 0.0f, false, false},
      {0.025f, 20.0f, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.xstep << " " << c.ystep);
    PlotRun s(10, 0.25);
    AXIS(s.run, -0.02f, 0.3f, -200.0f, 0.0f, c.xstep, c.ystep, 0.0f, 0.0f);
    EXPECT_EQ(s.pixel_at(0.1, -110.0) == kGrey, c.x_ticks);
    EXPECT_EQ(s.pixel_at(0.2125, -100.0) == kGrey, c.y_ticks);
    EXPECT_EQ(s.pixel_at(0.0, -110.0), kBlack);
  }
}

}  // namespace
}  // namespace mardovex::testing

namespace mardovex::testing {
namespace {

// Autorange off with the default range (-200 to 0 V): every voltage label
// starts inside the window where the label formula puts it, so its minus
// sign shows. A label's text starts three quarters of its width left of a
// point 0.025 of the radius range left of the axis.
TEST(AxisOnTheWindow, VoltageLabelsStartInsideTheWindowWithTheirSigns) {
  PlotRun s(10, 0.25);
  display_setup(s.run);
  ASSERT_EQ(s.run.USTEP, 20.0f);
  s.frame();
  const int tick_end = s.at(-0.0016, 0.0).xcoord;  // the major ticks reach 1/200 of 0.32 m left
  const Window& w = s.window;
  for (int j = -10; j <= -1; ++j) {
    const float y = static_cast<float>(j) * 20.0f;
    const std::string label = voltage_label(y);
    SCOPED_TRACE(label);
    const float width = static_cast<float>(s.window.f_getgtextextent(label));
    const ViewCoord anchor = s.at(-0.008, y);
    const int start = static_cast<int>(static_cast<float>(anchor.xcoord) - 0.75f * width);
    const int top = static_cast<int>(static_cast<float>(anchor.ycoord) - 0.1f * width);
    EXPECT_GE(start, 0);
    const int cell = 22;  // the label font's cell: 20 pixels asked for, rounded up
    const Ink box = ink(s, 0, top, tick_end - 1, top + cell);
    ASSERT_FALSE(box.empty());
    EXPECT_GE(box.left, 1);  // nothing cut at the left edge
    if (top + cell >= w.height()) continue;  // -200.0 stands on the bottom edge, partly below it
    // the ink begins where the blanks before the minus sign end
    const std::string blanks = label.substr(0, label.find('-'));
    ASSERT_EQ(label[blanks.size()], '-');
    const int sign_at = start + s.window.f_getgtextextent(blanks);
    EXPECT_GE(box.left, sign_at);
    EXPECT_LE(box.left, sign_at + 3);
  }
}

// Radius 0.75 m: labels every 0.05 m from -0.050 to 0.900, each apart from
// the next by clear space wider than any gap between the characters of one
// label. The first and the last stand on the window's edges, partly cut,
// where the formulas put them.
TEST(AxisOnTheWindow, RadiusLabelsOfTheWidestChamberStandApart) {
  PlotRun s(10, 0.75);
  display_setup(s.run);
  ASSERT_FLOAT_EQ(s.run.RSTEP, 0.05f);
  s.frame();
  // The rows of the digits' middle: the labels' tops are a hundredth of the
  // 200 V range below the axis, and the label 0.0 above them stays out.
  const int label_top = s.at(0.0, -2.0).ycoord;
  const int band_top = label_top + 8;
  const int band_bottom = label_top + 14;
  auto blank_column = [&](int x) {
    return ink(s, x, band_top, x, band_bottom).empty() || x == s.at(0.0, 0.0).xcoord;
  };
  for (int i = -1; i < 18; ++i) {
    const float x0 = static_cast<float>(i) * 0.05f;
    const float x1 = static_cast<float>(i + 1) * 0.05f;
    SCOPED_TRACE(::testing::Message() << "between " << radius_label(x0) << "and " << radius_label(x1));
    const int from = s.at(x0, 0.0).xcoord, to = s.at(x1, 0.0).xcoord;
    int longest = 0, run = 0;
    for (int x = from; x <= to; ++x) {
      run = blank_column(x) ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    EXPECT_GE(longest, 10);
    // each label's ink around its own tick
    EXPECT_FALSE(ink(s, to - 10, band_top, to + 10, band_bottom).empty());
  }
}

}  // namespace
}  // namespace mardovex::testing
