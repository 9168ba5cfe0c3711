// Profile files written from the dialogue: a constant electron temperature,
// electron density or background gas density, and the step form of the
// electrode voltage. Record k (k = 0 to N) holds the radius k*H and a value,
// one free-format record each, so the loading step finds exactly N+1 records
// on its own grid.
#include "calculation/profiles.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "calculation/dialogue.h"
#include "calculation/stages.h"

namespace mardovex {
namespace {

// Torr to N/m^2. The program has always used this single-precision number,
// and stored gas densities depend on it, so it stays.
constexpr double kTorrToPascal = 133.0657958984375;

// Asks for one double until the answer is accepted. A scratch value has no
// previous contents worth keeping, so an answer that gives no value (a lone
// "/") is refused like any other unaccepted answer.
template <class Accept>
double ask_double(Run& run, std::string_view prompt, Accept accept) {
  for (;;) {
    say(run, prompt);
    double value = std::numeric_limits<double>::quiet_NaN();
    console_read(run.window, {&value});
    if (!std::isnan(value) && accept(value)) return value;
    input_error(run);
  }
}
double ask_double(Run& run, std::string_view prompt) {
  return ask_double(run, prompt, [](double) { return true; });
}

// Truncation toward zero, for the step's point count N*RISE/RADIUS. The
// step form runs only with N at least 1 and RADIUS above 0, and the rise
// lies in [0, RADIUS], so the quotient is never below zero; but a RADIUS
// typed as infinite lets it be NaN (an infinite rise too) or overflow to
// infinity (N*RISE beyond the double range): NaN gives no step at all, and
// anything past the integer range the largest count.
std::int32_t truncate_to_int32(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(x);
}

// One constant profile: the notice naming the file, the value asked for
// (`value_of`), then N+1 records k*H, value on the grid of the RADIUS and N
// held now, and the value kept as the profile's constant-mode value.
template <class ValueOf>
void constant_profile(Run& run, std::string_view file, double Run::*constant, ValueOf value_of) {
  say(run, "Your '" + std::string(file) + "' file will be changed");
  empty_record(run);
  const double value = value_of();
  run.H = run.RADIUS / static_cast<double>(run.N);
  run.file.open(kInputFolder, std::string(file) + ".txt");
  for (std::int64_t k = 0; k <= run.N; ++k) {
    run.file.write_free({static_cast<double>(k) * run.H, value});
  }
  run.file.close();
  run.*constant = value;
}

}  // namespace

void constant_temperature_profile(Run& run) {
  constant_profile(run, "Electron temperature", &Run::TECONST,
                   [&] { return ask_double(run, "Enter the electron temperature [eV]"); });
}

void constant_density_profile(Run& run) {
  constant_profile(run, "Electron density", &Run::NECONST,
                   [&] { return ask_double(run, "Enter the electron density [any]"); });
}

void constant_gas_density_profile(Run& run) {
  constant_profile(run, "Background gas density", &Run::PCONST, [&] {
    const double PRESSURE = ask_double(run, "Enter the pressure [Torr]");
    const double GASTEMP = ask_double(run, "Enter the background gas temperature [K]");
    const double pascal = kTorrToPascal * PRESSURE;
    return pascal / (run.KBOLTZMANN * GASTEMP);
  });
}

void step_form(Run& run) {
  run.window.FQclearscreen(0);
  say(run, "Your 'Electrodes voltage' file will be changed");
  empty_record(run);
  const double DEPTH = ask_double(run, "Enter step depth");
  // A rise that is not a number lies on no side of the chamber: refused too.
  const double RISE = ask_double(run, "Enter step rise coordinate",
                                 [&](double rise) { return rise >= 0.0 && rise <= run.RADIUS; });
  const double quotient = (static_cast<double>(run.N) * RISE) / run.RADIUS;
  const std::int32_t KSTEP = truncate_to_int32(quotient);
  const double step_value = -std::fabs(DEPTH);

  run.file.open(kInputFolder, "Electrodes voltage.txt");
  for (std::int64_t k = 0; k <= run.N; ++k) {
    const double radius = static_cast<double>(k) * run.H;
    if (k < KSTEP) {
      run.file.write_free({radius, step_value});
    } else {
      run.file.write_free({radius, std::int32_t{0}});
    }
  }
  run.file.close();
}

}  // namespace mardovex
