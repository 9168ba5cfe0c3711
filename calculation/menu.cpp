// The menu head: the window cleared, every physical parameter and program
// setting listed with the item number the editor takes for it, the four
// choices shown and the choice read, until it is one of them.
#include <cstdint>
#include <string_view>

#include "calculation/dialogue.h"
#include "calculation/stages.h"

namespace mardovex {
namespace {

using namespace std::string_view_literals;


void list_values(Run& run) {
  static const Layout kInteger("(A5, I11, A)");
  static const Layout kReal("(A5, ES11.4, A)");
  static const Layout kNotConst("(A5, A11, A, I1)");
  static const Layout kFloatingCount("(A10, I10, A)");
  static const Layout kFloating("(A10, I1, A2, ES11.4, A, I1)");
  Window& w = run.window;

  say(run, "Your current physical parameters are:");
  console_write_fixed(w, kInteger, {"(1) "sv, run.ATOMNUMBER, " - atom mass number"sv});
  console_write_fixed(w, kReal, {"(2) "sv, run.INTERACTSECTION,
                                 " - interaction cross section on the infinity [m^2]"sv});
  console_write_fixed(w, kReal, {"(3) "sv, run.POLARIZATION, " - relative polarizability"sv});
  console_write_fixed(w, kReal,
                      {"(4) "sv, run.MAGNETICFIELD, " - magnetic field magnitude [G]"sv});
  console_write_fixed(w, kReal, {"(5) "sv, run.LENGTH, " - chamber length [m]"sv});
  console_write_fixed(w, kReal, {"(6) "sv, run.RADIUS, " - chamber radius [m]"sv});
  console_write_fixed(w, kReal, {"(7) "sv, run.NEUTRALTEMP, " - ion temperature [eV]"sv});
  console_write_fixed(w, kInteger,
                      {"(8) "sv, run.FACESNUMBER, " - number of electrodes arrays"sv});
  console_write_fixed(w, kInteger, {"(9) "sv, run.ELENABLE,
                                    " - floating electrodes: 1 - Enabled, 0 - Disabled"sv});
  if (run.ELENABLE == 1) {
    console_write_fixed(w, kFloatingCount,
                        {"         "sv, run.FLOATINGNUMBER, " - number of floating electrodes"sv});
    const std::int32_t count = run.FLOATINGNUMBER;
    for (std::int32_t k = 1; k <= count; ++k) {
      console_write_fixed(w, kFloating,
                          {"      a"sv, k, ") "sv, run.FLOATINGBEGIN(k),
                           " - radial coordinate of beginning of floating electrode number "sv, k});
      console_write_fixed(w, kFloating,
                          {"      b"sv, k, ") "sv, run.FLOATINGEND(k),
                           " - radial coordinate of ending of floating electrode "sv, k});
    }
  }
  say(run, "Parameters that are being read from their own files");
  // A profile counts as constant only for a value above zero: -1.0 marks a
  // varying one, and zero or NaN cannot be a constant profile either.
  if (run.TECONST > 0.0) {
    console_write_fixed(w, kReal, {"(10) "sv, run.TECONST,
                                   " - electron temperature in constant mode [eV]"sv});
  } else {
    console_write_fixed(
        w, kNotConst,
        {"(10) "sv, "not a const"sv,
         " - electron temperature [eV] spline interpolation of degree "sv, run.INTERMODE});
  }
  if (run.NECONST > 0.0) {
    console_write_fixed(w, kReal, {"(11) "sv, run.NECONST,
                                   " - electron density in constant mode [any]"sv});
  } else {
    console_write_fixed(w, kNotConst,
                        {"(11) "sv, "not a const"sv,
                         " - electron density [any] spline interpolation of degree"sv,
                         run.INTERMODE});
  }
  if (run.PCONST > 0.0) {
    console_write_fixed(w, kReal, {"(12) "sv, run.PCONST,
                                   " - background gas density in constant mode [m^-3]"sv});
  } else {
    console_write_fixed(w, kNotConst,
                        {"(12) "sv, "not a const"sv,
                         " - background gas density [m^-3] spline interpolation of degree"sv,
                         run.INTERMODE});
  }
  say(run, "");

  say(run, "Your current program settings are:");
  console_write_fixed(w, kInteger,
                      {"(1) "sv, run.N, " - length of input/output data arrays"sv});
  console_write_fixed(w, kReal, {"(2) "sv, run.EDGEACCURACY,
                                 " - accuracy of calculation on the side surface of chamber [V]"sv});
  console_write_fixed(w, kReal, {"(3) "sv, run.NEWTONACCURACY,
                                 " - accuracy of calculation in each point [V]"sv});
  console_write_fixed(w, kInteger, {"(4) "sv, run.UENABLE,
                                    " - plasma potential displaying: 1 - Enabled, 0 - Disabled"sv});
  console_write_fixed(
      w, kInteger,
      {"(5) "sv, run.UEENABLE, " - electrodes voltage displaying: 1 - Enabled, 0 - Disabled"sv});
  console_write_fixed(w, kInteger, {"(6) "sv, run.IENABLE,
                                    " - radial current displaying: 1 - Enabled, 0 - Disabled"sv});
  console_write_fixed(w, kReal,
                      {"(-) "sv, run.IMULTI, " - multiplication factor for radial current"sv});
  console_write_fixed(
      w, kInteger,
      {"(7) "sv, run.IDENENABLE,
       " - electrodes current density displaying: 1 - Enabled, 0 - Disabled"sv});
  console_write_fixed(
      w, kReal,
      {"(-) "sv, run.IDENMULTI, " - multiplication factor for electrodes current density"sv});
  console_write_fixed(
      w, kInteger,
      {"(8) "sv, run.ITERENABLE,
       " - intermediate iterations displaying: 1 - Enabled, 0 - Disabled"sv});
  console_write_fixed(w, kInteger,
                      {"(9) "sv, run.INTERMODE, " - interpolation order of data from file"sv});
  console_write_fixed(
      w, kInteger,
      {"(10)"sv, run.SCROLLING,
       " - autoranging of voltage displaying: 1 - Enabled, 0 - Disabled"sv});
  if (run.SCROLLING == 0) {
    console_write_fixed(w, kReal, {"(-) "sv, run.UMIN, " - minimum of displayed voltage"sv});
    console_write_fixed(w, kReal, {"(-) "sv, run.UMAX, " - maximum of displayed voltage"sv});
  }
  say(run, " ");
}

void show_menu(Run& run) {
  say(run, "Do you want to change parameters? Press:");
  say(run, "1 - No, start the program;");
  say(run, "2 - Change physical parameters;");
  say(run, "3 - Change program settings;");
  say(run, "4 - Choose step form of electrodes voltage;");
}

}  // namespace

std::int32_t menu_head(Run& run) {
  for (;;) {
    run.window.FQclearscreen(0);
    list_values(run);
    show_menu(run);
    console_read(run.window, {&run.MODE});
    if (run.MODE >= 1 && run.MODE <= 4) return run.MODE;
    input_error(run);
  }
}

}  // namespace mardovex
