// The plots inside a whole run of the program: a live frame at every pass
// with intermediate iterations on, the final plot after convergence, and
// their legend lines among the other records of the console.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "plot_test_support.h"
#include "startup_case.h"

namespace mardovex::testing {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// A small case: the default settings with N 100, intermediate iterations
// on or off, and the radial current (some 1e-18 A here) multiplied into
// view; constant profiles and a step of -100 V out to 0.1 m.
void write_case(const CaseFolder& c, std::int32_t iterations,
                const char* accuracy = " 1.0000E-01") {
  c.write(kPhysicalFile, CaseFolder::crlf(default_physical_records()));
  std::vector<std::string> settings = default_settings_records();
  settings[0] = "        100 - length of input/output data arrays";
  settings[1] = std::string(accuracy) + " - accuracy of calculation on the side surface of chamber [V]";
  settings[6] = " 1.0000E+19 - multiplication factor for radial current";
  settings[9] = format_I(iterations, 11) + " - intermediate iterations displaying: 1 - Enabled, 0 - Disabled";
  c.write(kSettingsFile, CaseFolder::crlf(settings));
  write_constant_profiles(c, 100, 0.25);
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

}  // namespace
}  // namespace mardovex::testing
