// The plots inside a whole run of the program: a live frame at every pass
// with intermediate iterations on, the final plot after convergence, and
// their legend lines among the other records of the console.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "plot_test_support.h"
#include "startup_case.h"

namespace mardovex::testing {
namespace {

// A small case: the default settings with N 100, an edge accuracy,
// intermediate iterations on or off, and the radial current (some 1e-18 A
// here) multiplied into view; constant profiles, to which the typed answers
// add a step of -100 V out to 0.1 m.
std::vector<std::string> case_settings(std::int32_t iterations, const char* accuracy) {
  std::vector<std::string> settings = default_settings_records();
  settings[0] = "        100 - length of input/output data arrays";
  settings[1] = std::string(accuracy) + " - accuracy of calculation on the side surface of chamber [V]";
  settings[6] = " 1.0000E+19 - multiplication factor for radial current";
  settings[9] = format_I(iterations, 11) + " - intermediate iterations displaying: 1 - Enabled, 0 - Disabled";
  return settings;
}

void write_case(const CaseFolder& c, const std::vector<std::string>& settings) {
  c.write(kPhysicalFile, CaseFolder::crlf(default_physical_records()));
  c.write(kSettingsFile, CaseFolder::crlf(settings));
  write_constant_profiles(c, 100, 0.25);
}

void write_case(const CaseFolder& c, std::int32_t iterations, const char* accuracy = " 1.0000E-01") {
  write_case(c, case_settings(iterations, accuracy));
}

const char* kBlueLegend = " Blue graph is plasma potential [V]";

// The legends of the final plot with the case's multipliers.
const std::vector<std::string> kFinalLegends = {
    kBlueLegend,
    " Red graph is electrodes voltage [V]",
    " Green graph is radial current [A] multiplied by   1.0000000E+19",
    " Magenta graph is electrodes current density [A/m^2] multiplied by ",
    "   10.00000    ",
};
const std::vector<std::string> kClosingLines = {" ", " The program has finished calculations", ""};

std::vector<std::string> last_lines(const std::vector<std::string>& lines, std::size_t n) {
  if (lines.size() < n) return lines;
  return std::vector<std::string>(lines.end() - static_cast<std::ptrdiff_t>(n), lines.end());
}

TEST(PlotsInARun, LiveFrameAtEveryPassThenTheFinalPlot) {
  CaseFolder c;
  write_case(c, 1);
  Session s({"4", "100", "0.1", "1", ""});
  ASSERT_EQ(MARDOVEX(s.run), 0);
  const std::vector<std::string> lines = lines_of(s.transcript());

  // Every live frame: its legend, then the pass's progress records.
  std::size_t frames = 0;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i] == kBlueLegend && lines[i + 1].rfind(" Number of iterations:", 0) == 0) ++frames;
  }
  EXPECT_GT(frames, 2u);
  EXPECT_EQ(s.front_end.sleeps(), std::vector<int>(frames, 250));

  // The final plot: four legends in the order of the curves, then the closing lines.
  const std::vector<std::string> tail = concat({kFinalLegends, kClosingLines});
  EXPECT_EQ(last_lines(lines, tail.size()), tail);

  // The picture that stays: the four curves over the frame of the last
  // stage (the current density runs along the radius axis).
  int colours[4] = {0, 0, 0, 0};
  const std::uint32_t wanted[4] = {kBlue, kRed, kGreen, kMagenta};
  for (int y = 0; y < s.window.height(); ++y)
    for (int x = 0; x < s.window.width(); ++x)
      for (int k = 0; k < 4; ++k) colours[k] += s.window.pixel(x, y) == wanted[k] ? 1 : 0;
  for (int k = 0; k < 4; ++k) EXPECT_GT(colours[k], 50) << k;
  EXPECT_EQ(s.window.background_palette(), kPaletteBrightWhite);
}

TEST(PlotsInARun, WithoutIntermediateIterationsOnlyTheFinalPlot) {
  CaseFolder c;
  write_case(c, 0);
  Session s({"4", "100", "0.1", "1", ""});
  ASSERT_EQ(MARDOVEX(s.run), 0);
  const std::string t = s.transcript();
  for (const int ms : s.front_end.sleeps()) EXPECT_NE(ms, 250);
  std::size_t blue = 0;
  for (const std::string& line : lines_of(t)) blue += line == kBlueLegend ? 1 : 0;
  EXPECT_EQ(blue, 1u);
}

// A calculation that cannot meet its accuracy: the record that says so
// comes after the final plot's legends, the last thing on the window before
// the closing lines, so the frame of the final plot does not wipe it.
TEST(PlotsInARun, NotConvergedIsReportedUnderTheFinalLegends) {
  CaseFolder c;
  write_case(c, 0, " 1.0000-300");
  Session s({"4", "100", "0.1", "1", ""});
  ASSERT_EQ(MARDOVEX(s.run), 2);
  const std::vector<std::string> lines = lines_of(s.transcript());
  const double error = std::fabs(s.run.UPLASMA(101) - s.run.UEDGE);
  const std::vector<std::string> report =
      write_free({std::string_view("Not converged, edge error"), error, std::string_view("above"), 1e-300});
  const std::vector<std::string> tail = concat({kFinalLegends, report, kClosingLines});
  EXPECT_EQ(last_lines(lines, tail.size()), tail);
  std::size_t reports = 0;
  for (const std::string& line : lines) reports += line.rfind(" Not converged", 0) == 0 ? 1 : 0;
  EXPECT_EQ(reports, 1u);
}

// Autoranging off in the settings file. Every stage start of a calculation
// that runs through all stages sets the display up again; the record about
// a range that cannot be shown comes once, after the first "Wait please".
// The frame shows the automatic range with its voltage labels, and the
// settings file and the run keep the typed values.
TEST(PlotsInARun, TypedVoltageRangeThatCannotBeShownIsReportedOnceAndAutoranged) {
  struct Case {
    const char* name;
    const char* umin;  // the settings records' values
    const char* umax;
    float typed_min, typed_max;
    const char* record;  // nullptr: the typed range is shown
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<Case> cases = {
      {"swapped", " 5.0000E+01", "-5.0000E+01", 50.0f, -50.0f,
       " Voltage range UMIN = 5.0000E+01, UMAX = -5.0000E+01 is unusable; autoranged"},
      {"equal", "-1.0000E+02", "-1.0000E+02", -100.0f, -100.0f,
       " Voltage range UMIN = -1.0000E+02, UMAX = -1.0000E+02 is unusable; autoranged"},
      {"no number", "        NaN", " 0.0000E+00", nan, 0.0f,
       " Voltage range UMIN = NaN, UMAX = 0.0000E+00 is unusable; autoranged"},
      {"a range that can be shown", "-2.5000E+02", " 5.0000E+01", -250.0f, 50.0f, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CaseFolder c;
    std::vector<std::string> settings = case_settings(0, " 1.0000-300");
    settings[11] = "          0 - autoranging of voltage displaying: 1 - Enabled, 0 - Disabled";
    settings[12] = std::string(k.umin) + " - minimum of displayed voltage";
    settings[13] = std::string(k.umax) + " - maximum of displayed voltage";
    write_case(c, settings);
    const std::string typed_file = CaseFolder::crlf(settings);

    Session s({"4", "100", "0.1", "1", ""});
    ASSERT_EQ(MARDOVEX(s.run), 2);
    const std::vector<std::string> lines = lines_of(s.transcript());
    std::size_t stage_starts = 0;
    std::size_t records = 0;
    for (const std::string& line : lines) {
      stage_starts += line == " Wait please" ? 1 : 0;
      records += line.rfind(" Voltage range", 0) == 0 ? 1 : 0;
    }
    EXPECT_GT(stage_starts, 1u);
    const std::size_t first_wait =
        static_cast<std::size_t>(std::find(lines.begin(), lines.end(), " Wait please") - lines.begin());
    ASSERT_LT(first_wait + 2, lines.size());
    if (k.record) {
      EXPECT_EQ(records, 1u);
      EXPECT_EQ(lines[first_wait + 1], k.record);
      EXPECT_EQ(lines[first_wait + 2], " Number of iterations:");
    } else {
      EXPECT_EQ(records, 0u);
      EXPECT_EQ(lines[first_wait + 1], " Number of iterations:");
    }

    // What was typed stays, in the file and in the run.
    EXPECT_EQ(c.read(kSettingsFile), typed_file);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(s.run.UMIN), std::bit_cast<std::uint32_t>(k.typed_min));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(s.run.UMAX), std::bit_cast<std::uint32_t>(k.typed_max));

    // The frame's range: the automatic one of the step from -100 V to 0 V
    // with the edge potential on top, or the typed one.
    if (k.record) {
      EXPECT_EQ(s.run.UFRAMEMIN, static_cast<float>(-100.0 - 10.0));
      EXPECT_EQ(s.run.UFRAMEMAX, static_cast<float>((0.0 + 10.0) + s.run.UEDGE));
    } else {
      EXPECT_EQ(s.run.UFRAMEMIN, k.typed_min);
      EXPECT_EQ(s.run.UFRAMEMAX, k.typed_max);
    }
    // Voltage labels left of the vertical axis at the ticks of the lower
    // half of the window, clear of the legends and of the radius labels.
    ASSERT_GT(s.run.USTEP, 0.0f);
    const int axis_x = s.window.f_getviewcoord_w(0.0, 0.0).xcoord;
    const int height = s.window.height();
    int labelled = 0;
    int ticks = 0;
    for (auto j = static_cast<std::int64_t>(s.run.UFRAMEMIN / s.run.USTEP);
         j <= static_cast<std::int64_t>(s.run.UFRAMEMAX / s.run.USTEP); ++j) {
      const int py = s.window.f_getviewcoord_w(0.0, static_cast<double>(j) * s.run.USTEP).ycoord;
      if (py < height / 2 || py > height - 40) continue;
      ++ticks;
      bool ink = false;
      for (int y = py - 30; y <= py + 10 && !ink; ++y)
        for (int x = 0; x < axis_x - 8 && !ink; ++x) ink = dark(s.window.pixel(x, y));
      labelled += ink ? 1 : 0;
    }
    EXPECT_GT(ticks, 2);
    EXPECT_EQ(labelled, ticks);
  }
}

// The shipped example: the legend lines written over the top of the final
// plot leave the plasma potential visible in nearly every pixel column from
// the axis to the chamber radius.
TEST(PlotsInARun, DefaultFinalPlotShowsThePotentialUnderItsLegends) {
  CaseFolder c;
  c.copy_from(source_dir() / "examples" / "default");
  Session s({"1", ""});
  ASSERT_EQ(s.run_program(), 0) << s.transcript();
  ASSERT_NE(s.transcript().find(" Magenta graph is electrodes current density"), std::string::npos);
  const Window& w = s.window;
  const int axis = s.window.f_getviewcoord_w(0.0, 0.0).xcoord;
  const int edge = s.window.f_getviewcoord_w(0.25, 0.0).xcoord;
  ASSERT_EQ(axis, w.width() / 16);
  const std::vector<std::uint32_t> px = w.pixels();
  int columns = 0, blue = 0;
  for (int x = axis; x <= edge; ++x) {
    ++columns;
    for (int y = 0; y < w.height(); ++y) {
      if (px[static_cast<std::size_t>(y) * w.width() + x] == kBlue) {
        ++blue;
        break;
      }
    }
  }
  EXPECT_GE(blue * 10, columns * 9) << blue << " of " << columns << " columns show the potential";
}

}  // namespace
}  // namespace mardovex::testing
