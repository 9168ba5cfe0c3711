// The two settings files of "Settings and parameters": their record counts
// tested at every start (with the question whether to reset a bad file), the
// defaults, the read at start with the rewrite of "Physical parameters.txt",
// the saves after every edit, and the re-read before a calculation or the
// step form.
#include <cstdint>
#include <limits>
#include <string_view>

#include "calculation/dialogue.h"
#include "calculation/stages.h"

namespace mardovex {
namespace {

constexpr std::string_view kPhysicalName = "Physical parameters.txt";
constexpr std::string_view kSettingsName = "Program settings.txt";
constexpr int kSavePauseMs = 2000;  // long enough to read the confirmation

const Layout& integer_record() {
  static const Layout layout("(I11, A)");
  return layout;
}
const Layout& real_record() {
  static const Layout layout("(ES11.4, A)");
  return layout;
}
const Layout& floating_record() {
  static const Layout layout("(ES11.4, A, I1)");
  return layout;
}

// ---- count tests and reset questions ------------------------------------

// A valid "Physical parameters.txt" has 13 records and two per floating
// electrode, the number taken from record 13.
bool physical_count_passes(Run& run) {
  run.file.open(kSettingsFolder, kPhysicalName);
  std::int64_t K = 0;
  // Every record is read as a double: a value beyond the single-precision
  // range is a value the variable can hold, not a reason to stop the start.
  double PROOF = 0.0;
  while (!run.file.at_end()) {
    ++K;
    if (K == 13) {
      run.file.read({&run.FLOATINGNUMBER});
    } else {
      run.file.read({&PROOF});
    }
  }
  run.file.close();
  return K >= 13 && K == 13 + 2 * static_cast<std::int64_t>(run.FLOATINGNUMBER);
}

bool settings_count_passes(Run& run) {
  run.file.open(kSettingsFolder, kSettingsName);
  std::int64_t K = 0;
  double PROOF = 0.0;
  while (!run.file.at_end()) {
    ++K;
    run.file.read({&PROOF});
  }
  run.file.close();
  return K == 14;
}

// Asks until the reply is exactly 1 (true) or 0 (false); anything else is an
// input error and the whole question comes again.
bool reset_answer(Run& run, std::string_view question) {
  for (;;) {
    console_write_free(run.window, {question});
    console_read(run.window, {&run.ANSWER});
    if (run.ANSWER == 1.0f) return true;
    if (run.ANSWER == 0.0f) return false;
    say(run, "Input error");
  }
}

void write_default_physical(Run& run) {
  set_default_physical_parameters(run);
  write_physical_file(run);
}

void write_default_settings(Run& run) {
  set_default_program_settings(run);
  write_settings_file(run);
}

// ---- reading --------------------------------------------------------------

// Records 1 to 13 of "Physical parameters.txt"; records 8 to 10 go into
// `constants` (the constant-mode values, or scratch at start).
void read_physical_head(Run& run, double* TE, double* NE, double* P) {
  FileUnit& f = run.file;
  f.read({&run.ATOMNUMBER});
  f.read({&run.INTERACTSECTION});
  f.read({&run.POLARIZATION});
  f.read({&run.MAGNETICFIELD});
  f.read({&run.LENGTH});
  f.read({&run.RADIUS});
  f.read({&run.NEUTRALTEMP});
  f.read({TE});
  f.read({NE});
  f.read({P});
  f.read({&run.FACESNUMBER});
  f.read({&run.ELENABLE});
  f.read({&run.FLOATINGNUMBER});
  // Floating electrodes count only while they are enabled: a hand-made file
  // with a count but the switch off is read as having none, so the rewrite,
  // the listing, the calculation and the result files all agree.
  if (run.ELENABLE != 1) run.FLOATINGNUMBER = 0;
}

// The lists grow as the pairs are read: a count that the records do not
// bear out (the file changed by hand while the menu was shown) costs no
// memory before the end of the file is met.
void read_floating_pairs(Run& run) {
  run.FLOATINGBEGIN = GridArray();
  run.FLOATINGEND = GridArray();
  for (std::int32_t k = 1; k <= run.FLOATINGNUMBER; ++k) {
    grow_array(run.FLOATINGBEGIN, k);
    run.file.read({&run.FLOATINGBEGIN(k)});
    grow_array(run.FLOATINGEND, k);
    run.file.read({&run.FLOATINGEND(k)});
  }
}

void read_settings_records(Run& run) {
  FileUnit& f = run.file;
  f.open(kSettingsFolder, kSettingsName);
  f.read({&run.N});
  f.read({&run.EDGEACCURACY});
  f.read({&run.NEWTONACCURACY});
  f.read({&run.UENABLE});
  f.read({&run.UEENABLE});
  f.read({&run.IENABLE});
  f.read({&run.IMULTI});
  f.read({&run.IDENENABLE});
  f.read({&run.IDENMULTI});
  f.read({&run.ITERENABLE});
  f.read({&run.INTERMODE});
  f.read({&run.SCROLLING});
  f.read({&run.UMIN});
  f.read({&run.UMAX});
  f.close();
}

void confirm_and_pause(Run& run, std::string_view confirmation) {
  say(run, confirmation);
  empty_record(run);
  run.window.sleep_ms(kSavePauseMs);
}

}  // namespace

void set_default_physical_parameters(Run& run) {
  run.ATOMNUMBER = 40;
  run.INTERACTSECTION = 2.5e-19;
  run.POLARIZATION = 11.1;
  run.MAGNETICFIELD = 1400.0;
  run.LENGTH = 2.0;
  run.RADIUS = 0.25;
  run.NEUTRALTEMP = 298.0 * run.KBOLTZMANN / run.ECHARGE;
  run.TECONST = 5.0;
  run.NECONST = 1.0;
  run.PCONST = 9.63756e18;
  run.FACESNUMBER = 2;
  run.ELENABLE = 0;
  run.FLOATINGNUMBER = 0;
}

void set_default_program_settings(Run& run) {
  run.N = 10000;
  run.EDGEACCURACY = 0.1;
  run.NEWTONACCURACY = 0.01;
  run.UENABLE = 1;
  run.UEENABLE = 1;
  run.IENABLE = 1;
  run.IMULTI = 10.0f;
  run.IDENENABLE = 1;
  run.IDENMULTI = 10.0f;
  run.ITERENABLE = 0;
  run.INTERMODE = 1;
  run.SCROLLING = 1;
  run.UMIN = -200.0f;
  run.UMAX = 0.0f;
}

bool startup_test(Run& run) {
  // No reply has been given yet: a lone "/" as the first reply must not
  // pass for an answer.
  run.ANSWER = std::numeric_limits<float>::quiet_NaN();
  if (!physical_count_passes(run)) {
    if (!reset_answer(run,
                      "File 'Physical parameters.txt' does not contain necessary data or contain "
                      "too much data. Press: 1 - Change parameters automatically by program, 0 - "
                      "Change parameters by user")) {
      return false;
    }
    write_default_physical(run);
  }
  if (!settings_count_passes(run)) {
    if (!reset_answer(run,
                      "File 'Program setting.txt' does not contain necessary data or contain too "
                      "much data. Press: 1 - Change settings automatically by program, 0 - Change "
                      "settings by user")) {
      return false;
    }
    write_default_settings(run);
  }
  return true;
}

void startup_read(Run& run) {
  run.file.open(kSettingsFolder, kPhysicalName);
  // Records 8 to 10 are read but not kept: the constant-mode values come
  // from the profile files themselves.
  double TEMP = 0.0;
  read_physical_head(run, &TEMP, &TEMP, &TEMP);
  read_floating_pairs(run);
  run.file.close();
  write_physical_file(run);
  read_settings_records(run);
}

void write_physical_file(Run& run) {
  FileUnit& f = run.file;
  const Layout& I = integer_record();
  const Layout& E = real_record();
  f.open(kSettingsFolder, kPhysicalName);
  f.write_fixed(I, {run.ATOMNUMBER, std::string_view(" - atom mass number")});
  f.write_fixed(E, {run.INTERACTSECTION,
                    std::string_view(" - interaction cross section on the infinity [m^2]")});
  f.write_fixed(E, {run.POLARIZATION, std::string_view(" - relative polarizability")});
  f.write_fixed(E, {run.MAGNETICFIELD, std::string_view(" - magnetic field magnitude [G]")});
  f.write_fixed(E, {run.LENGTH, std::string_view(" - chamber length [m]")});
  f.write_fixed(E, {run.RADIUS, std::string_view(" - chamber radius [m]")});
  f.write_fixed(E, {run.NEUTRALTEMP, std::string_view(" - ion temperature [eV]")});
  f.write_fixed(E, {run.TECONST,
                    std::string_view(" - electron temperature in constant mode [eV]")});
  f.write_fixed(E, {run.NECONST, std::string_view(" - electron density in constant mode [any]")});
  f.write_fixed(E, {run.PCONST,
                    std::string_view(" - background gas density in constant mode [m^-3]")});
  f.write_fixed(I, {run.FACESNUMBER, std::string_view(" - number of electrodes arrays")});
  f.write_fixed(I, {run.ELENABLE,
                    std::string_view(" - floating electrode: 1 - Enabled, 0 - Disabled")});
  f.write_fixed(I, {run.FLOATINGNUMBER, std::string_view(" - number of floating electrodes")});
  const Layout& F = floating_record();
  for (std::int32_t k = 1; k <= run.FLOATINGNUMBER; ++k) {
    f.write_fixed(F, {run.FLOATINGBEGIN(k),
                      std::string_view(
                          " - radial coordinate of beginning of floating electrode number "),
                      k});
    f.write_fixed(F, {run.FLOATINGEND(k),
                      std::string_view(" - radial coordinate of ending of floating electrode number "),
                      k});
  }
  f.close();
}

void write_settings_file(Run& run) {
  FileUnit& f = run.file;
  const Layout& I = integer_record();
  const Layout& E = real_record();
  f.open(kSettingsFolder, kSettingsName);
  f.write_fixed(I, {run.N, std::string_view(" - length of input/output data arrays")});
  f.write_fixed(E, {run.EDGEACCURACY,
                    std::string_view(" - accuracy of calculation on the side surface of chamber [V]")});
  f.write_fixed(E, {run.NEWTONACCURACY,
                    std::string_view(" - accuracy of calculation in each point [V]")});
  f.write_fixed(I, {run.UENABLE,
                    std::string_view(" - plasma potential displaying: 1 - Enabled, 0 - Disabled")});
  f.write_fixed(I, {run.UEENABLE,
                    std::string_view(" - electrodes voltage displaying: 1 - Enabled, 0 - Disabled")});
  f.write_fixed(I, {run.IENABLE,
                    std::string_view(" - radial current displaying: 1 - Enabled, 0 - Disabled")});
  f.write_fixed(E, {run.IMULTI, std::string_view(" - multiplication factor for radial current")});
  f.write_fixed(I, {run.IDENENABLE,
                    std::string_view(
                        " - electrodes current density displaying: 1 - Enabled, 0 - Disabled")});
  f.write_fixed(E, {run.IDENMULTI,
                    std::string_view(" - multiplication factor for electrodes current density")});
  f.write_fixed(I, {run.ITERENABLE,
                    std::string_view(
                        " - intermediate iterations displaying: 1 - Enabled, 0 - Disabled")});
  f.write_fixed(I, {run.INTERMODE, std::string_view(" - interpolation order of data from file")});
  f.write_fixed(I, {run.SCROLLING,
                    std::string_view(
                        " - autoranging of voltage displaying: 1 - Enabled, 0 - Disabled")});
  f.write_fixed(E, {run.UMIN, std::string_view(" - minimum of displayed voltage")});
  f.write_fixed(E, {run.UMAX, std::string_view(" - maximum of displayed voltage")});
  f.close();
}

void save_physical(Run& run) {
  write_physical_file(run);
  confirm_and_pause(run, "Your physical parameters have been saved");
}

void save_settings(Run& run) {
  write_settings_file(run);
  confirm_and_pause(run, "Your program settings have been saved");
}

void reread_settings(Run& run) {
  read_settings_records(run);
  run.file.open(kSettingsFolder, kPhysicalName);
  read_physical_head(run, &run.TECONST, &run.NECONST, &run.PCONST);
  // The file may have been changed by hand while the menu was shown: the
  // lists take the count now stored.
  read_floating_pairs(run);
  run.file.close();
  run.H = run.RADIUS / static_cast<double>(run.N);
}

}  // namespace mardovex
