#pragma once
// The default settings of a fresh case folder, as records and as run values,
// for tests that start from them.
#include <string>
#include <vector>

#include "calculation/run.h"
#include "calculation/stages.h"
#include "scenario.h"

namespace mardovex::testing {

inline const char* kPhysicalFile = "Settings and parameters/Physical parameters.txt";
inline const char* kSettingsFile = "Settings and parameters/Program settings.txt";

inline std::vector<std::string> default_physical_records() {
  return {
      "         40 - atom mass number",
      " 2.5000E-19 - interaction cross section on the infinity [m^2]",
      " 1.1100E+01 - relative polarizability",
      " 1.4000E+03 - magnetic field magnitude [G]",
      " 2.0000E+00 - chamber length [m]",
      " 2.5000E-01 - chamber radius [m]",
      " 2.5681E-02 - ion temperature [eV]",
      " 5.0000E+00 - electron temperature in constant mode [eV]",
      " 1.0000E+00 - electron density in constant mode [any]",
      " 9.6376E+18 - background gas density in constant mode [m^-3]",
      "          2 - number of electrodes arrays",
      "          0 - floating electrode: 1 - Enabled, 0 - Disabled",
      "          0 - number of floating electrodes",
  };
}

inline std::vector<std::string> default_settings_records() {
  return {
      "      10000 - length of input/output data arrays",
      " 1.0000E-01 - accuracy of calculation on the side surface of chamber [V]",
      " 1.0000E-02 - accuracy of calculation in each point [V]",
      "          1 - plasma potential displaying: 1 - Enabled, 0 - Disabled",
      "          1 - electrodes voltage displaying: 1 - Enabled, 0 - Disabled",
      "          1 - radial current displaying: 1 - Enabled, 0 - Disabled",
      " 1.0000E+01 - multiplication factor for radial current",
      "          1 - electrodes current density displaying: 1 - Enabled, 0 - Disabled",
      " 1.0000E+01 - multiplication factor for electrodes current density",
      "          0 - intermediate iterations displaying: 1 - Enabled, 0 - Disabled",
      "          1 - interpolation order of data from file",
      "          1 - autoranging of voltage displaying: 1 - Enabled, 0 - Disabled",
      "-2.0000E+02 - minimum of displayed voltage",
      " 0.0000E+00 - maximum of displayed voltage",
  };
}

// The values a run holds after starting on the default files: the physical
// constants, the program's defaults, and the ion temperature as its record
// " 2.5681E-02" reads back.
inline void set_default_values(Run& run) {
  set_physical_constants(run);
  set_default_physical_parameters(run);
  set_default_program_settings(run);
  run.NEUTRALTEMP = 0.025681;
}

inline void write_default_settings(const CaseFolder& c) {
  c.write(kPhysicalFile, CaseFolder::crlf(default_physical_records()));
  c.write(kSettingsFile, CaseFolder::crlf(default_settings_records()));
}

// A console transcript: every record or typed line followed by '\n'.
inline std::string transcript_of(const std::vector<std::string>& records) {
  std::string s;
  for (const auto& r : records) s += r + "\n";
  return s;
}

}  // namespace mardovex::testing
