// The curves: colours, polylines, the dash rule, the legends, the live frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "plot_test_support.h"

namespace mardovex::testing {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Default frame (radius -0.02..0.3, volts -200..0) over 100 intervals of
// 0.0025 m, with each profile a flat line at its own height: the potential
// at -50 V, the electrodes at -90 V, the current at -11 A times 10 and the
// current density at -28/2 times 10.
struct FlatProfiles : PlotRun {
  explicit FlatProfiles(bool all_on = true) : PlotRun(100, 0.25) {
    fill(run.UPLASMA, -50.0);
    fill(run.UELECTRODES, -90.0);
    fill(run.CURRENT, -11.0);
    fill(run.CURRENTDEN, -28.0);
    fill(run.CONST1, 2.0);
    run.IMULTI = 10.0f;
    run.IDENMULTI = 10.0f;
    const std::int32_t on = all_on ? 1 : 0;
    run.UENABLE = run.UEENABLE = run.IENABLE = run.IDENENABLE = on;
    display_setup(run);
  }
};

TEST(FinalPlot, EachCurveInItsColourAtItsHeight) {
  FlatProfiles s;
  final_plot(s.run);
  struct Curve {
    const char* name;
    double volts;
    std::uint32_t colour;
  };
  for (const Curve& c : {Curve{"potential", -50, kBlue}, Curve{"electrodes", -90, kRed},
                         Curve{"current x10", -110, kGreen}, Curve{"density x10 / CONST1", -140, kMagenta}}) {
    SCOPED_TRACE(c.name);
    for (const double x : {0.0375, 0.1625, 0.2375}) EXPECT_EQ(s.pixel_at(x, c.volts), c.colour) << x;
    EXPECT_EQ(s.pixel_at(0.1625, c.volts + 5.0), kWhite);
  }
}

TEST(FinalPlot, CurvesEndAtPointNNotAtTheSideSurface) {
  FlatProfiles s;
  // a wild last point would show as a steep line from R(N) to R(N+1)
  s.run.UPLASMA(101) = -180.0;
  s.run.UELECTRODES(101) = -180.0;
  s.run.CURRENT(101) = -18.0;
  s.run.CURRENTDEN(101) = -36.0;
  final_plot(s.run);
  const ViewCoord from = s.at(0.2475, -20.0), to = s.at(0.25, -190.0);
  for (const std::uint32_t colour : {kBlue, kRed, kGreen, kMagenta}) {
    EXPECT_EQ(s.count(colour, from.xcoord + 1, from.ycoord, to.xcoord + 2, to.ycoord), 0);
  }
}

TEST(FinalPlot, CurvesStartAtRadiusZeroAndCurrentsAtTheOrigin) {
  FlatProfiles s;
  s.run.R(1) = kNaN;  // the first point is drawn at radius 0.0 whatever R(1) holds
  s.run.UPLASMA(1) = -20.0;
  final_plot(s.run);
  // the potential: a line from (0, -20) down to (0.0025, -50)
  const ViewCoord a = s.at(0.0, -20.0), b = s.at(0.0025, -50.0);
  EXPECT_GT(s.count(kBlue, a.xcoord + 1, a.ycoord, b.xcoord, b.ycoord - 3), 0);
  // the currents: lines from the origin (0, 0) to their first values
  const ViewCoord o = s.at(0.0, 0.0);
  const ViewCoord g = s.at(0.0025, -110.0), m = s.at(0.0025, -140.0);
  EXPECT_GT(s.count(kGreen, o.xcoord + 1, o.ycoord + 10, g.xcoord, g.ycoord - 10), 0);
  EXPECT_GT(s.count(kMagenta, o.xcoord + 1, o.ycoord + 10, m.xcoord, m.ycoord - 10), 0);
}

// One floating electrode from 0.05 to 0.096 m on a grid of 0.001 m: the
// segments ending at 0.051..0.055 in the background colour, 0.056..0.060
// red, and so on to 0.091..0.095; from 0.096 on solid red again.
TEST(FinalPlot, ElectrodeVoltageDashedOverAFloatingElectrode) {
  PlotRun s(200, 0.2);
  s.fill(s.run.UELECTRODES, -80.0);  // on a grey grid line: a drawn gap shows white
  s.run.UEENABLE = 1;
  s.run.ELENABLE = 1;
  s.run.FLOATINGNUMBER = 1;
  s.run.FLOATINGBEGIN = GridArray{0.05};
  s.run.FLOATINGEND = GridArray{0.096};
  display_setup(s.run);
  final_plot(s.run);
  ASSERT_EQ(s.pixel_at(0.21, -80.0), kGrey);  // beyond the curve's end
  for (std::int64_t k = 2; k <= 200; ++k) {
    const int thousandths = static_cast<int>(k - 1);  // R(k) = 0.001 (k-1)
    const bool gap = thousandths >= 51 && thousandths <= 95 && (thousandths - 51) % 10 < 5;
    const double middle = (s.run.R(k - 1) + s.run.R(k)) / 2.0;
    EXPECT_EQ(s.pixel_at(middle, -80.0), gap ? kWhite : kRed) << "segment ending at 0.0" << thousandths;
  }
}

TEST(FinalPlot, DashCountRunsOnAcrossElectrodes) {
  PlotRun s(200, 0.2);
  s.fill(s.run.UELECTRODES, -80.0);
  s.run.UEENABLE = 1;
  s.run.ELENABLE = 1;
  s.run.FLOATINGNUMBER = 2;
  // the first electrode holds 0.051 and 0.052 (count 0, 1), the second
  // 0.061 to 0.069 (count 2 to 10)
  s.run.FLOATINGBEGIN = GridArray{0.05, 0.06};
  s.run.FLOATINGEND = GridArray{0.053, 0.07};
  display_setup(s.run);
  final_plot(s.run);
  const std::vector<std::pair<int, bool>> expected = {
      {51, true},  {52, true},  {53, false}, {60, false}, {61, true},  {62, true},  {63, true},
      {64, false}, {65, false}, {66, false}, {67, false}, {68, false}, {69, true},  {70, false}};
  for (const auto& [thousandths, gap] : expected) {
    const double middle = (s.run.R(thousandths) + s.run.R(thousandths + 1)) / 2.0;
    EXPECT_EQ(s.pixel_at(middle, -80.0), gap ? kWhite : kRed) << "segment ending at 0.0" << thousandths;
  }
}

TEST(FinalPlot, ElectrodeVoltageSolidWithoutFloatingElectrodesEnabled) {
  PlotRun s(200, 0.2);
  s.fill(s.run.UELECTRODES, -80.0);
  s.run.UEENABLE = 1;
  s.run.ELENABLE = 0;
  s.run.FLOATINGNUMBER = 1;  // a stale list must not dash the curve
  s.run.FLOATINGBEGIN = GridArray{0.05};
  s.run.FLOATINGEND = GridArray{0.096};
  display_setup(s.run);
  final_plot(s.run);
  for (std::int64_t k = 2; k <= 200; ++k) {
    const double middle = (s.run.R(k - 1) + s.run.R(k)) / 2.0;
    EXPECT_EQ(s.pixel_at(middle, -80.0), kRed) << k;
  }
}

TEST(FinalPlot, AllSwitchesOffGiveTheBareFrame) {
  FlatProfiles s(false);
  final_plot(s.run);
  EXPECT_EQ(s.transcript(), "");
  for (const std::uint32_t colour : {kBlue, kRed, kGreen, kMagenta}) EXPECT_EQ(s.count_all(colour), 0);
  EXPECT_EQ(s.pixel_at(0.1, -110.0), kGrey);
  EXPECT_EQ(s.pixel_at(0.0, -110.0), kBlack);
}

TEST(FinalPlot, SwitchOtherThanOneDrawsNothing) {
  FlatProfiles s(false);
  s.run.UENABLE = 2;
  s.run.UEENABLE = -1;
  final_plot(s.run);
  EXPECT_EQ(s.transcript(), "");
  EXPECT_EQ(s.count_all(kBlue) + s.count_all(kRed), 0);
}

TEST(FinalPlot, OneIntervalMovesOnlyButWritesEveryLegend) {
  PlotRun s(1, 0.25);
  s.fill(s.run.UPLASMA, -50.0);
  s.fill(s.run.UELECTRODES, -90.0);
  s.fill(s.run.CURRENT, -11.0);
  s.fill(s.run.CURRENTDEN, -28.0);
  s.fill(s.run.CONST1, 2.0);
  s.run.UENABLE = s.run.UEENABLE = s.run.IENABLE = s.run.IDENENABLE = 1;
  display_setup(s.run);
  final_plot(s.run);
  for (const std::uint32_t colour : {kBlue, kRed, kGreen, kMagenta}) EXPECT_EQ(s.count_all(colour), 0);
  EXPECT_EQ(s.transcript(),
            " Blue graph is plasma potential [V]\n"
            " Red graph is electrodes voltage [V]\n"
            " Green graph is radial current [A]\n"
            " Magenta graph is electrodes current density [A/m^2]\n");
}

TEST(FinalPlot, LegendsWithTheirMultipliers) {
  struct Case {
    float imulti, idenmulti;
    std::string green, magenta;
  };
  const std::string green = " Green graph is radial current [A]";
  const std::string magenta = " Magenta graph is electrodes current density [A/m^2]";
  const std::vector<Case> cases = {
      {1.0f, 1.0f, green + "\n", magenta + "\n"},
      // 49 columns of text and the 15-column value: one line of 64
      {10.0f, 10.0f, green + " multiplied by    10.00000    \n",
       // 67 columns of text: the value does not fit in 80 and starts a line
       magenta + " multiplied by \n   10.00000    \n"},
      {0.5f, 2.5e-5f, green + " multiplied by   0.5000000    \n", magenta + " multiplied by \n  2.4999999E-05\n"},
      {1.0000001f, -1.0f, green + " multiplied by    1.000000    \n", magenta + " multiplied by \n  -1.000000    \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.imulti << " " << c.idenmulti);
    FlatProfiles s;
    s.run.IMULTI = c.imulti;
    s.run.IDENMULTI = c.idenmulti;
    final_plot(s.run);
    EXPECT_EQ(s.transcript(),
              " Blue graph is plasma potential [V]\n Red graph is electrodes voltage [V]\n" + c.green + c.magenta);
  }
  // the exact 64-column record
  EXPECT_EQ(std::string(" Green graph is radial current [A] multiplied by    10.00000    ").size(), 64u);
}

TEST(FinalPlot, LegendLinesBlackAtTheTopOverTheFrame) {
  FlatProfiles s;
  s.window.settextcolorrgb(0xFFFFFF);
  final_plot(s.run);
  EXPECT_EQ(s.window.text_rgb(), kRgbBlack);
  EXPECT_EQ(s.window.text_row(), 6);  // four legends, the magenta one on two lines
  const Ink first_line = ink(s, 100, 0, 300, 10);
  EXPECT_FALSE(first_line.empty());
}

// A calculation that converges before any march leaves only the loaded
// electrode voltage: the other curves have nothing to show, and no line
// runs to a value that was never computed.
TEST(FinalPlot, BeforeAnyMarchOnlyTheElectrodeVoltageIsDrawn) {
  FlatProfiles s;
  for (GridArray* a : {&s.run.UPLASMA, &s.run.CURRENT, &s.run.CURRENTDEN}) s.fill(*a, kNaN);
  s.run.UPLASMA(101) = 1e10;
  final_plot(s.run);
  EXPECT_EQ(s.pixel_at(0.1625, -90.0), kRed);
  for (const std::uint32_t colour : {kBlue, kGreen, kMagenta}) EXPECT_EQ(s.count_all(colour), 0);
  EXPECT_EQ(s.window.text_row(), 6);  // the four legends all the same
}

// What a front end may take from the window while the final plot is drawn:
// every whole picture shows a curve only once its legend line is written,
// and the last one shows all four. The front end looks at every change.
TEST(FinalPlot, EveryWholePictureShowsNoCurveWithoutItsLegend) {
  struct Legend {
    const char* first_words;
    std::uint32_t colour;
  };
  static constexpr Legend kLegends[] = {{" Blue graph", kBlue},
                                        {" Red graph", kRed},
                                        {" Green graph", kGreen},
                                        {" Magenta graph", kMagenta}};
  struct Watcher : ScriptedFrontEnd {
    Window* window = nullptr;
    std::vector<std::uint32_t> legends;  // the colours of the legends written so far
    std::vector<std::uint32_t> px;
    int whole_pictures = 0;
    std::vector<std::uint32_t> last_colours;
    void record_written(std::string_view record) override {
      for (const Legend& l : kLegends) {
        if (record.starts_with(l.first_words)) legends.push_back(l.colour);
      }
    }
    void changed() override {
      px.resize(static_cast<std::size_t>(window->width()) * window->height());
      if (!window->whole_pixels(px)) return;
      ++whole_pictures;
      last_colours.clear();
      for (const Legend& l : kLegends) {
        if (std::find(px.begin(), px.end(), l.colour) == px.end()) continue;
        last_colours.push_back(l.colour);
        EXPECT_NE(std::find(legends.begin(), legends.end(), l.colour), legends.end())
            << l.first_words << " curve shown before its legend";
      }
    }
  };
  FlatProfiles s;
  Watcher watcher;
  watcher.window = &s.window;
  s.window.set_front_end(&watcher);
  final_plot(s.run);
  s.window.set_front_end(&s.front_end);
  EXPECT_EQ(watcher.legends.size(), 4u);
  EXPECT_GE(watcher.whole_pictures, 4);
  EXPECT_EQ(watcher.last_colours, std::vector<std::uint32_t>({kBlue, kRed, kGreen, kMagenta}));
}

TEST(LiveFrame, PausesThenShowsThePotentialWithItsLegend) {
  FlatProfiles s;
  s.window.put_record("left from before");
  live_frame(s.run);
  EXPECT_EQ(s.front_end.sleeps(), std::vector<int>{250});
  EXPECT_EQ(s.pixel_at(0.1625, -50.0), kBlue);
  for (const std::uint32_t colour : {kRed, kGreen, kMagenta}) EXPECT_EQ(s.count_all(colour), 0);
  EXPECT_EQ(s.transcript(), "left from before\n Blue graph is plasma potential [V]\n");
  EXPECT_EQ(s.window.text_rgb(), kRgbBlack);
  EXPECT_EQ(s.window.text_row(), 2);
}

TEST(LiveFrame, WithoutThePotentialSwitchTheFrameStaysEmpty) {
  FlatProfiles s;
  s.run.UENABLE = 0;
  live_frame(s.run);
  EXPECT_EQ(s.front_end.sleeps(), std::vector<int>{250});
  EXPECT_EQ(s.transcript(), "");
  EXPECT_EQ(s.count_all(kBlue), 0);
  EXPECT_EQ(s.pixel_at(0.1, -110.0), kGrey);
}

TEST(LiveFrame, EachFrameReplacesTheLast) {
  FlatProfiles s;
  live_frame(s.run);
  s.fill(s.run.UPLASMA, -150.0);
  live_frame(s.run);
  EXPECT_EQ(s.pixel_at(0.1625, -50.0), kWhite);
  EXPECT_EQ(s.pixel_at(0.1625, -150.0), kBlue);
  EXPECT_EQ(s.window.text_row(), 2);
}

// Before the first march the potential has no values but at the side
// surface: the frame shows no curve. Points that no march has written are
// left out, and no line bridges them.
TEST(LiveFrame, DrawsOnlyThePointsAMarchHasWritten) {
  struct Case {
    const char* name;
    std::vector<std::int64_t> written;  // first and last point with a value (inclusive); empty: none
  };
  for (const Case& c : {Case{"before any march", {}}, Case{"outer part only", {41, 101}},
                        Case{"inner part only", {1, 60}}}) {
    SCOPED_TRACE(c.name);
    PlotRun s(100, 0.25);
    s.run.UENABLE = 1;
    display_setup(s.run);
    s.run.UPLASMA(101) = 1e10;
    if (!c.written.empty())
      for (std::int64_t k = c.written[0]; k <= c.written[1]; ++k) s.run.UPLASMA(k) = -50.0;
    live_frame(s.run);
    EXPECT_EQ(s.transcript(), " Blue graph is plasma potential [V]\n");
    for (std::int64_t k = 2; k <= 100; ++k) {
      const double middle = (s.run.R(k - 1) + s.run.R(k)) / 2.0;
      const bool drawn = !c.written.empty() && k - 1 >= c.written[0] && k <= c.written[1];
      EXPECT_EQ(s.near(middle, -50.0, kBlue, 1) > 0, drawn) << "segment ending at point " << k;
    }
    // nothing off the line (no jump to or from a missing value)
    const ViewCoord top = s.at(0.0, -45.0), bottom = s.at(0.3, -55.0);
    EXPECT_EQ(s.count_all(kBlue), s.count(kBlue, 0, top.ycoord, s.window.width() - 1, bottom.ycoord));
  }
}

TEST(LiveFrame, AMissingPointInsideTheProfileLeavesAGap) {
  PlotRun s(100, 0.25);
  s.run.UENABLE = 1;
  display_setup(s.run);
  s.fill(s.run.UPLASMA, -50.0);
  s.run.UPLASMA(50) = kNaN;
  live_frame(s.run);
  EXPECT_EQ(s.pixel_at(0.11875, -50.0), kBlue);   // segment from point 48 to 49
  EXPECT_EQ(s.pixel_at(0.12125, -50.0), kWhite);  // 49 to 50
  EXPECT_EQ(s.pixel_at(0.12375, -50.0), kWhite);  // 50 to 51
  EXPECT_EQ(s.pixel_at(0.12625, -50.0), kBlue);   // 51 to 52
}

}  // namespace
}  // namespace mardovex::testing
