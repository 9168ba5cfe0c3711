// The curves: the live frame of every pass and the final plot, each drawn
// into the frame of AXIS, with its legend lines on the console.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "calculation/plot.h"
#include "calculation/stages.h"

namespace mardovex {

namespace {

// Draws a polyline point by point. A point without a value (NaN: nothing
// has been computed there yet, e.g. before the first march) is left out and
// lifts the pen, so no line is drawn to or from it.
class Pen {
 public:
  explicit Pen(Window& window) : window_(window) {}
  void start(double x, double y) {
    down_ = drawable(x, y);
    if (down_) window_.f_moveto_w(x, y);
  }
  void to(double x, double y) {
    if (!drawable(x, y)) {
      down_ = false;
      return;
    }
    if (down_) {
      window_.lineto_w(x, y);
    } else {
      window_.f_moveto_w(x, y);
    }
    down_ = true;
  }

 private:
  static bool drawable(double x, double y) { return !std::isnan(x) && !std::isnan(y); }
  Window& window_;
  bool down_ = false;
};

// Last grid point a curve reaches: N (the side-surface point is not drawn),
// never past the end of the arrays it reads.
std::int64_t curve_end(const Run& run, std::initializer_list<const GridArray*> arrays) {
  std::int64_t last = run.N;
  for (const GridArray* a : arrays) last = std::min(last, a->size());
  return last;
}

void legend(Run& run, std::initializer_list<OutItem> items) {
  run.window.settextcolorrgb(kRgbBlack);
  console_write_free(run.window, items);
}

void frame(Run& run) {
  AXIS(run, run.RMIN, run.RMAX, run.UFRAMEMIN, run.UFRAMEMAX, run.RSTEP, run.USTEP, 0.0f, 0.0f);
}

void plasma_potential_curve(Run& run) {
  run.window.setcolorrgb(kCurveBlue);
  const std::int64_t last = curve_end(run, {&run.R, &run.UPLASMA});
  Pen pen(run.window);
  if (!run.UPLASMA.empty()) pen.start(0.0, run.UPLASMA(1));
  for (std::int64_t k = 2; k <= last; ++k) pen.to(run.R(k), run.UPLASMA(k));
  legend(run, {std::string_view("Blue graph is plasma potential [V]")});
}

// Solid red, dashed over the floating electrodes: five segments in the
// background colour, five red, the count running on from one electrode to
// the next.
void electrode_voltage_curve(Run& run) {
  Window& w = run.window;
  w.setcolorrgb(kCurveRed);
  const std::int64_t last = curve_end(run, {&run.R, &run.UELECTRODES});
  const std::int64_t electrodes = floating_electrodes(run);
  Pen pen(w);
  if (!run.UELECTRODES.empty()) pen.start(0.0, run.UELECTRODES(1));
  std::int64_t DASHCOUNT = 0;  // wide: it may count up to N times the electrodes
  for (std::int64_t k = 2; k <= last; ++k) {
    std::int32_t colour = kCurveRed;
    for (std::int64_t j = 1; j <= electrodes; ++j) {
      if (run.FLOATINGBEGIN(j) < run.R(k) && run.R(k) < run.FLOATINGEND(j)) {
        colour = DASHCOUNT % 10 < 5 ? kDashGap : kCurveRed;
        ++DASHCOUNT;
      }
    }
    w.setcolorrgb(colour);
    pen.to(run.R(k), run.UELECTRODES(k));
  }
  legend(run, {std::string_view("Red graph is electrodes voltage [V]")});
}

void radial_current_curve(Run& run) {
  run.window.setcolorrgb(kCurveGreen);
  const std::int64_t last = curve_end(run, {&run.R, &run.CURRENT});
  const double multiplier = run.IMULTI;
  Pen pen(run.window);
  pen.start(0.0, 0.0);
  for (std::int64_t k = 2; k <= last; ++k) pen.to(run.R(k), multiplier * run.CURRENT(k));
  if (run.IMULTI == 1.0f) {
    legend(run, {std::string_view("Green graph is radial current [A]")});
  } else {
    legend(run, {std::string_view("Green graph is radial current [A] multiplied by "), run.IMULTI});
  }
}

void current_density_curve(Run& run) {
  run.window.setcolorrgb(kCurveMagenta);
  const std::int64_t last = curve_end(run, {&run.R, &run.CURRENTDEN, &run.CONST1});
  const double multiplier = run.IDENMULTI;
  Pen pen(run.window);
  pen.start(0.0, 0.0);
  for (std::int64_t k = 2; k <= last; ++k) {
    pen.to(run.R(k), (multiplier * run.CURRENTDEN(k)) / run.CONST1(k));
  }
  if (run.IDENMULTI == 1.0f) {
    legend(run, {std::string_view("Magenta graph is electrodes current density [A/m^2]")});
  } else {
    legend(run, {std::string_view("Magenta graph is electrodes current density [A/m^2] multiplied by "),
                 run.IDENMULTI});
  }
}

}  // namespace

void live_frame(Run& run) {
  run.window.sleep_ms(250);
  frame(run);
  if (run.UENABLE == 1) plasma_potential_curve(run);
}

void final_plot(Run& run) {
  frame(run);
  if (run.UENABLE == 1) plasma_potential_curve(run);
  if (run.UEENABLE == 1) electrode_voltage_curve(run);
  if (run.IENABLE == 1) radial_current_curve(run);
  if (run.IDENENABLE == 1) current_density_curve(run);
}

}  // namespace mardovex
