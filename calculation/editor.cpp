// The parameter editor: one physical parameter or one program setting per
// visit, chosen by its number in the listing, then the save of its settings
// file (which confirms, pauses and leads back to the menu head).
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "calculation/dialogue.h"
#include "calculation/profiles.h"
#include "calculation/settings_records.h"
#include "calculation/stages.h"

namespace mardovex {
namespace {

// Prompt records, then one value read straight into the variable (a lone "/"
// leaves it as it was).
template <class T>
void ask(Run& run, std::initializer_list<std::string_view> prompt, T& value) {
  for (std::string_view record : prompt) say(run, record);
  console_read(run.window, {&value});
}

// The same, asked again from its first record after "Input error" for as
// long as the answer is not accepted. There is no way out but an accepted
// answer.
template <class T, class Accept>
void ask_until(Run& run, std::initializer_list<std::string_view> prompt, T& value,
               Accept accept) {
  for (;;) {
    ask(run, prompt, value);
    if (accept(value)) return;
    input_error(run);
  }
}

bool is_switch(std::int32_t v) { return v == 0 || v == 1; }
// A grid needs at least one interval.
bool is_grid_length(std::int32_t n) { return n >= 1; }
// An accuracy of zero or less (or not a number) is never met, and the
// calculation would never end.
bool is_accuracy(double a) { return a > 0.0; }

void ask_item(Run& run, std::int32_t& item, std::int32_t last) {
  for (;;) {
    say(run, "What do you want to change? Choose the parameter number from left column.");
    console_read(run.window, {&item});
    run.window.FQclearscreen(0);
    if (item >= 1 && item <= last) return;
    input_error(run);
  }
}

// Asks for a coordinate of a floating electrode. The lists are new, so an
// entry that got no value (a lone "/") would hold nothing worth saving: such
// an answer is asked again.
void ask_coordinate(Run& run, std::string_view text, std::int32_t k, double& entry) {
  static const Layout kTextAndNumber("(A, I1)");
  for (;;) {
    console_write_fixed(run.window, kTextAndNumber, {text, k});
    console_read(run.window, {&entry});
    if (!std::isnan(entry)) return;
    input_error(run);
  }
}

void edit_floating_electrodes(Run& run) {
  ask_until(run, {"Is there a floating electrode? Yes - 1, No - 0"}, run.ELENABLE, is_switch);
  if (run.ELENABLE == 0) {
    run.FLOATINGNUMBER = 0;
    return;
  }
  say(run, "File 'Electrodes voltage.txt' will be rewrited after calculations");
  empty_record(run);
  ask_until(run, {"Enter the number of floating electrodes"}, run.FLOATINGNUMBER,
            [](std::int32_t n) { return n > 0; });
  check_floating_lists(run.FLOATINGNUMBER);
  fill_floating_lists(run, [&run](const CoordinateRecord& c, std::int32_t k, double& coordinate) {
    ask_coordinate(run, c.prompt, k, coordinate);
  });
}

}  // namespace

void edit_physical(Run& run) {
  ask_item(run, run.PHMODE, 12);
  switch (run.PHMODE) {
    case 1:
      ask(run, {"Enter the atom mass number of your background gas"}, run.ATOMNUMBER);
      break;
    case 2:
      // 95 characters: free format writes it as two records.
      ask(run,
          {"Enter the interaction cross section one the infinity of your background gas with "
           "its ions [m^2]"},
          run.INTERACTSECTION);
      break;
    case 3:
      ask(run, {"Enter the relative polarizability of your background gas"}, run.POLARIZATION);
      break;
    case 4:
      ask(run, {"Enter the magnetic field magnitude [G]"}, run.MAGNETICFIELD);
      break;
    case 5:
      ask(run, {"Enter the length of your chamber [m]"}, run.LENGTH);
      break;
    case 6:
      ask(run, {"Enter the working radius of your chamber [m]"}, run.RADIUS);
      break;
    case 7:
      ask(run, {"Enter the ion temperature [eV]"}, run.NEUTRALTEMP);
      break;
    case 8:
      ask(run, {"Enter the number of electrodes arrays in your chamber"}, run.FACESNUMBER);
      break;
    case 9:
      edit_floating_electrodes(run);
      break;
    case 10:
      constant_temperature_profile(run);
      break;
    case 11:
      constant_density_profile(run);
      break;
    case 12:
      constant_gas_density_profile(run);
      break;
  }
  save_physical(run);
}

void edit_settings(Run& run) {
  ask_item(run, run.PSMODE, 10);
  switch (run.PSMODE) {
    case 1:
      ask_until(run, {"Enter the length of input/output data arrays"}, run.N, is_grid_length);
      break;
    case 2:
      ask_until(run, {"Enter the accuracy of calculation on the side surface of chamber [V]"},
                run.EDGEACCURACY, is_accuracy);
      break;
    case 3:
      ask_until(run, {"Enter the accuracy of calculation in each point [V]"}, run.NEWTONACCURACY,
                is_accuracy);
      break;
    case 4:
      ask_until(run, {"Should one to display plasma potential?", "Yes - 1; No - 0"}, run.UENABLE,
                is_switch);
      break;
    case 5:
      ask_until(run, {"Should one to display electrodes voltage?", "Yes - 1; No - 0"},
                run.UEENABLE, is_switch);
      break;
    case 6:
      ask_until(run, {"Should one to display radial current?", "Yes - 1; No - 0"}, run.IENABLE,
                is_switch);
      if (run.IENABLE == 1) ask(run, {"Enter multiplication factor"}, run.IMULTI);
      break;
    case 7:
      ask_until(run, {"Should one to display electrodes current density?", "Yes - 1; No - 0"},
                run.IDENENABLE, is_switch);
      if (run.IDENENABLE == 1) ask(run, {"Enter multiplication factor"}, run.IDENMULTI);
      break;
    case 8:
      ask_until(run, {"Should one to display intermediate iterations? Yes - 1; No - 0."},
                run.ITERENABLE, is_switch);
      break;
    case 9:
      ask_until(run, {"Enter the spline interpolation order: 1, 2 or 3"}, run.INTERMODE,
                [](std::int32_t m) { return m >= 1 && m <= 3; });
      break;
    case 10:
      ask_until(run, {"Should one to autorange voltage? Yes - 1; No - 0."}, run.SCROLLING,
                is_switch);
      if (run.SCROLLING == 0) {
        ask(run, {"Enter the minimum displayed voltage [V]"}, run.UMIN);
        ask(run, {"Enter the maximum displayed voltage [V]"}, run.UMAX);
      }
      break;
  }
  save_settings(run);
}

}  // namespace mardovex
