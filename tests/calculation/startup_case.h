/*
 * Builds the console text a start with default values is expected to show, as fixed vectors of
 * records with one string per console line. The two reset questions are constants. The listing
 * blocks are built fresh on each call and are joined in their shown order by concat into one pass
 * of the menu head, for comparison with a recorded transcript.
 */
#pragma once
// What a start of the program shows: the reset questions as the console
// wraps them and the listing of the menu head for given values (the default
// files and values themselves are in default_case.h).
#include <string>
#include <vector>

#include "calculation/run.h"
#include "default_case.h"
#include "scenario.h"

namespace mardovex::testing {

// The reset questions, wrapped at 80 columns (a blank and 79 characters).
inline const std::vector<std::string> kPhysicalQuestion = {
    " File 'Physical parameters.txt' does not contain necessary data or contain too m",
    " uch data. Press: 1 - Change parameters automatically by program, 0 - Change par",
    " ameters by user",
};
// Cut at fixed width like the physical question, so a blank at a cut stays at the end of a record
// and a word can be split across two records.
inline const std::vector<std::string> kSettingsQuestion = {
    " File 'Program setting.txt' does not contain necessary data or contain too much ",
    " data. Press: 1 - Change settings automatically by program, 0 - Change settings ",
    " by user",
};

// The parts of the listing, for the default values.
inline std::vector<std::string> listing_physical_head() {
  // Adjacent literals join into one record: a five-character label, an eleven-character value
  // field right-aligned, then the description.
  return {
      " Your current physical parameters are:",
      " (1) " "         40" " - atom mass number",
      " (2) " " 2.5000E-19" " - interaction cross section on the infinity [m^2]",
      " (3) " " 1.1100E+01" " - relative polarizability",
      " (4) " " 1.4000E+03" " - magnetic field magnitude [G]",
      " (5) " " 2.0000E+00" " - chamber length [m]",
      " (6) " " 2.5000E-01" " - chamber radius [m]",
      " (7) " " 2.5681E-02" " - ion temperature [eV]",
      " (8) " "          2" " - number of electrodes arrays",
      " (9) " "          0" " - floating electrodes: 1 - Enabled, 0 - Disabled",
  };
}
inline std::vector<std::string> listing_constants() {
  // Numbering goes on from the nine physical parameters as "(10) ", still five characters, and the
  // block ends with a record of one blank.
  return {
      " Parameters that are being read from their own files",
      "(10) " " 5.0000E+00" " - electron temperature in constant mode [eV]",
      "(11) " " 1.0000E+00" " - electron density in constant mode [any]",
      "(12) " " 9.6376E+18" " - background gas density in constant mode [m^-3]",
      " ",
  };
}
inline std::vector<std::string> listing_settings() {
  // The "(-)" rows have no option number and follow the displaying option whose multiplication
  // factor they give.
  return {
      " Your current program settings are:",
      " (1) " "      10000" " - length of input/output data arrays",
      " (2) " " 1.0000E-01" " - accuracy of calculation on the side surface of chamber [V]",
      " (3) " " 1.0000E-02" " - accuracy of calculation in each point [V]",
      " (4) " "          1" " - plasma potential displaying: 1 - Enabled, 0 - Disabled",
      " (5) " "          1" " - electrodes voltage displaying: 1 - Enabled, 0 - Disabled",
      " (6) " "          1" " - radial current displaying: 1 - Enabled, 0 - Disabled",
      " (-) " " 1.0000E+01" " - multiplication factor for radial current",
      " (7) " "          1" " - electrodes current density displaying: 1 - Enabled, 0 - Disabled",
      " (-) " " 1.0000E+01" " - multiplication factor for electrodes current density",
      " (8) " "          0" " - intermediate iterations displaying: 1 - Enabled, 0 - Disabled",
      " (9) " "          1" " - interpolation order of data from file",
      " (10)" "          1" " - autoranging of voltage displaying: 1 - Enabled, 0 - Disabled",
  };
}
inline std::vector<std::string> menu_records() {
  // The first record is two blanks, and the list stops at choice 4.
  return {
      "  ",
      " Do you want to change parameters? Press:",
      " 1 - No, start the program;",
      " 2 - Change physical parameters;",
      " 3 - Change program settings;",
      " 4 - Choose step form of electrodes voltage;",
  };
}

inline std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  // Copies the parts in the order given, so an empty list gives an empty vector.
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// One pass of the menu head for the default values, up to the choice read.
inline std::vector<std::string> default_menu_pass() {
  // For the defaults this is 10 + 5 + 13 + 6 = 34 records.
  return concat({listing_physical_head(), listing_constants(), listing_settings(), menu_records()});
}

}  // namespace mardovex::testing
