// The plot frame: display ranges and tick steps at every stage start, and
// AXIS, which clears the window and draws the labelled frame the curves are
// drawn into.
#include "calculation/plot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "calculation/dialogue.h"
#include "calculation/stages.h"

namespace mardovex {

namespace {

constexpr std::int32_t NDIVISIONS = 10;

// A range the world window can map: finite ends, the upper above the lower,
// and a finite width (the fractions of the width place ticks and labels).
bool usable_range(float lo, float hi) {
  return std::isfinite(lo) && std::isfinite(hi) && hi > lo && std::isfinite(hi - lo);
}

// Stand-in for a range that cannot be mapped (zero radius, equal or swapped
// voltage limits, NaN): one unit centred on what is known of the range, so
// the frame and the curves still get a sound mapping.
void unit_range(float& lo, float& hi) {
  float centre = 0.0f;
  if (std::isfinite(lo) && std::isfinite(hi)) {
    centre = lo / 2.0f + hi / 2.0f;
  } else if (std::isfinite(lo)) {
    centre = lo;
  } else if (std::isfinite(hi)) {
    centre = hi;
  }
  if (!(centre + 0.5f > centre - 0.5f)) centre = 0.0f;  // too large for a unit to show
  lo = centre - 0.5f;
  hi = centre + 0.5f;
}

// The indices i of the multiples i*step from lo to hi, each bound truncated
// toward zero. False when there are none to draw: an unusable step, or more
// multiples than the axis has pixels (they would only smear into a band, and
// a tiny step must not run for billions of indices).
bool tick_indices(float lo, float hi, float step, int pixels, std::int64_t& first,
                  std::int64_t& last) {
  if (!(step > 0.0f) || !std::isfinite(step)) return false;
  const float qlo = lo / step;
  const float qhi = hi / step;
  if (!std::isfinite(qlo) || !std::isfinite(qhi)) return false;
  const double tlo = std::trunc(static_cast<double>(qlo));
  const double thi = std::trunc(static_cast<double>(qhi));
  if (thi < tlo) return false;
  if (thi - tlo + 1.0 > static_cast<double>(std::max(pixels, 0)) + 1.0) return false;
  if (std::fabs(tlo) > 2147483647.0 || std::fabs(thi) > 2147483647.0) return false;
  first = static_cast<std::int64_t>(tlo);
  last = static_cast<std::int64_t>(thi);
  return true;
}

std::int16_t pixel_of(float value) {
  return static_cast<std::int16_t>(static_cast<std::int32_t>(value));
}

}  // namespace

float tick_step(float span) {
  if (!(span > 0.0f) || !std::isfinite(span)) return 0.0f;
  const float x = span / static_cast<float>(NDIVISIONS);
  const float quotient = std::log(x) / 2.3025851f;
  if (!std::isfinite(quotient)) return 0.0f;
  const float e = static_cast<float>(static_cast<std::int32_t>(std::floor(quotient)));
  const float m = x * std::pow(10.0f, -e);
  // Nearest of the candidates; a tie keeps the earlier one, and a distance
  // that is not a number never wins.
  float PROOF = 1e20f;
  float choice = 0.0f;
  for (const float candidate : {1.0f, 2.0f, 2.5f, 5.0f}) {
    const float distance = std::fabs(m - candidate);
    if (distance < PROOF) {
      PROOF = distance;
      choice = candidate;
    }
  }
  const float step = choice * std::pow(10.0f, e);
  if (!(step > 0.0f) || !std::isfinite(step)) return 0.0f;
  return step;
}

std::string radius_label(float x) {
  static const Layout layout("(F7.3)");
  return write_fixed_text(8, layout, {x});
}

std::string voltage_label(float y) {
  static const Layout layout("(F8.1)");
  return write_fixed_text(8, layout, {y});
}

namespace {

// The electrode voltage's range with a tenth of its width below and above,
// and UEDGE on top, where the plasma potential ends. Points without a value
// are passed over; with none at all the range stays as it was.
void automatic_range(const Run& run, float& umin, float& umax) {
  bool any = false;
  double mx = 0.0;
  double mn = 0.0;
  const std::int64_t last = std::min<std::int64_t>(std::int64_t{run.N} + 1, run.UELECTRODES.size());
  for (std::int64_t k = 1; k <= last; ++k) {
    const double v = run.UELECTRODES(k);
    if (std::isnan(v)) continue;
    if (!any) {
      mx = v;
      mn = v;
      any = true;
    } else {
      if (v > mx) mx = v;
      if (v < mn) mn = v;
    }
  }
  if (!any) return;
  const double margin = (mx - mn) / 10.0;
  umax = static_cast<float>((mx + margin) + run.UEDGE);
  umin = static_cast<float>(mn - margin);
}

// Autoranging off and a typed range that no frame can show.
bool typed_range_unusable(const Run& run) {
  return run.SCROLLING != 1 && !usable_range(run.UMIN, run.UMAX);
}

}  // namespace

void display_setup(Run& run) {
  if (run.SCROLLING == 1) automatic_range(run, run.UMIN, run.UMAX);
  run.UFRAMEMIN = run.UMIN;
  run.UFRAMEMAX = run.UMAX;
  // A typed range that cannot be shown would leave a frame without voltage
  // labels; the automatic one shows the profiles instead, and the settings
  // keep what the user typed.
  if (typed_range_unusable(run)) automatic_range(run, run.UFRAMEMIN, run.UFRAMEMAX);
  run.RMAX = static_cast<float>(run.RADIUS * 1.2);
  run.RMIN = -(run.RMAX / 15.0f);  // room left of the axis for the voltage labels
  run.RSTEP = tick_step(run.RMAX);
  run.USTEP = tick_step(run.UFRAMEMAX - run.UFRAMEMIN);
}

void report_voltage_range(Run& run) {
  if (!typed_range_unusable(run)) return;
  say(run, "Voltage range UMIN = " + setting_text(run.UMIN) + ", UMAX = " + setting_text(run.UMAX) +
               " is unusable; autoranged");
}

void AXIS(Run& run, float XMIN, float XMAX, float YMIN, float YMAX, float XSTEP, float YSTEP,
          float XORIGIN, float YORIGIN) {
  Window& w = run.window;

  WindowConfig config;
  w.f_getwindowconfig(config);
  const std::int32_t IX = config.numxpixels / 2;
  const std::int32_t IY = config.numypixels / 2;
  w.f_setwindowconfig(config);

  w.setbkcolor(kPaletteBrightWhite);
  w.FQclearscreen(0);

  // A range that cannot be mapped gets a unit stand-in and no ticks.
  const bool x_ticks = usable_range(XMIN, XMAX);
  const bool y_ticks = usable_range(YMIN, YMAX);
  if (!x_ticks) unit_range(XMIN, XMAX);
  if (!y_ticks) unit_range(YMIN, YMAX);

  w.setviewport(0, 0, static_cast<std::int16_t>(2 * IX), static_cast<std::int16_t>(2 * IY));
  w.setwindow(true, XMIN, YMIN, XMAX, YMAX);

  w.initializefonts();
  w.f_setfont("t'Arial'h20w12b");

  const float x_range = XMAX - XMIN;
  const float y_range = YMAX - YMIN;
  std::int64_t first = 0;
  std::int64_t last = 0;

  // Major radius ticks: grid line, tick, label centred below the axis.
  if (x_ticks && tick_indices(XMIN, XMAX, XSTEP, 2 * IX, first, last)) {
    const float half_tick = y_range / 200.0f;
    for (std::int64_t i = first; i <= last; ++i) {
      const float x = static_cast<float>(i) * XSTEP;
      w.setcolorrgb(kGridGrey);
      w.f_moveto_w(x, YMIN);
      w.lineto_w(x, YMAX);
      w.setcolor(kPaletteBlack);
      w.f_moveto_w(x, YORIGIN - half_tick);
      w.lineto_w(x, YORIGIN + half_tick);
      const std::string label = radius_label(x);
      const float width = static_cast<float>(w.f_getgtextextent(label));
      const ViewCoord anchor = w.f_getviewcoord_w(x, YORIGIN - 0.01f * y_range);
      w.f_moveto(pixel_of(static_cast<float>(anchor.xcoord) - 0.5f * width), anchor.ycoord);
      w.f_outgtext(label);
    }
  }

  // Major voltage ticks: grid line, tick, label left of the axis.
  if (y_ticks && tick_indices(YMIN, YMAX, YSTEP, 2 * IY, first, last)) {
    const float half_tick = x_range / 200.0f;
    for (std::int64_t j = first; j <= last; ++j) {
      const float y = static_cast<float>(j) * YSTEP;
      w.setcolorrgb(kGridGrey);
      w.f_moveto_w(XMIN, y);
      w.lineto_w(XMAX, y);
      w.setcolor(kPaletteBlack);
      w.f_moveto_w(XORIGIN - half_tick, y);
      w.lineto_w(XORIGIN + half_tick, y);
      const std::string label = voltage_label(y);
      const float width = static_cast<float>(w.f_getgtextextent(label));
      const ViewCoord anchor = w.f_getviewcoord_w(XORIGIN - 0.025f * x_range, y);
      w.f_moveto(pixel_of(static_cast<float>(anchor.xcoord) - 0.75f * width),
                 pixel_of(static_cast<float>(anchor.ycoord) - 0.1f * width));
      w.f_outgtext(label);
    }
  }

  // Minor ticks at every fifth of a step, major positions included.
  const float sx = XSTEP / 5.0f;
  const float sy = YSTEP / 5.0f;
  w.setcolor(kPaletteBlack);
  if (x_ticks && tick_indices(XMIN, XMAX, sx, 2 * IX, first, last)) {
    const float half_tick = y_range / 400.0f;
    for (std::int64_t i = first; i <= last; ++i) {
      const float x = static_cast<float>(i) * sx;
      w.f_moveto_w(x, YORIGIN - half_tick);
      w.lineto_w(x, YORIGIN + half_tick);
    }
  }
  if (y_ticks && tick_indices(YMIN, YMAX, sy, 2 * IY, first, last)) {
    const float half_tick = x_range / 400.0f;
    for (std::int64_t j = first; j <= last; ++j) {
      const float y = static_cast<float>(j) * sy;
      w.f_moveto_w(XORIGIN - half_tick, y);
      w.lineto_w(XORIGIN + half_tick, y);
    }
  }

  // The axes last, on top of everything.
  w.f_moveto_w(XMIN, YORIGIN);
  w.lineto_w(XMAX, YORIGIN);
  w.f_moveto_w(XORIGIN, YMIN);
  w.lineto_w(XORIGIN, YMAX);
}

}  // namespace mardovex
