#pragma once
// Helpers of the plot frame, exposed for tests. The stages themselves
// (display_setup, AXIS, live_frame, final_plot) are declared in stages.h.
#include <cstdint>
#include <string>

#include "window/window.h"

namespace mardovex {

// Major tick step for a span, aiming at ten divisions (every operation in
// single precision). A span that is not positive and finite has no usable
// step: the result is 0.0, and the frame then draws no ticks on that axis.
float tick_step(float span);

// The 8-character axis labels: F7.3 plus one blank for radii, F8.1 for volts.
std::string radius_label(float x);
std::string voltage_label(float y);

// Curve and frame colours.
constexpr std::int32_t kGridGrey = rgb(192, 192, 192);
constexpr std::int32_t kCurveBlue = rgb(0, 0, 255);
constexpr std::int32_t kCurveRed = rgb(255, 0, 0);
constexpr std::int32_t kCurveGreen = rgb(50, 205, 50);
constexpr std::int32_t kCurveMagenta = rgb(255, 0, 255);
constexpr std::int32_t kDashGap = rgb(255, 255, 255);

}  // namespace mardovex
