#pragma once
// The records of the two settings files, one row each in file order: where
// its value lives (and so its type), its label, its item in the listing and
// its default, and the texts the listing and the result-file headers use where
// they say it otherwise. The reading, the writing, the listing and the
// headers all walk these rows, each with its own layout, so for those a
// setting is added or renamed in one row. The editor's question and the
// check of the typed value are not in the rows: each item's stand in the
// editor's switch (editor.cpp), which a new or renamed setting needs too.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "calculation/run.h"
#include "calculation/stages.h"
#include "text/text_records.h"

namespace mardovex {

// Where a record's value lives. Its type is the record's type: an integer
// is written I11, a real of either precision ES11.4.
using SettingVariable = std::variant<std::int32_t Run::*, float Run::*, double Run::*>;

enum class RecordKind {
  Plain,
  // The constant-mode value of a profile file, -1.0 for a varying profile.
  // The read at start passes over it (the profile files have the say); the
  // listing and the headers show a varying profile by its own texts.
  ProfileConstant,
  // The number of floating electrodes, the last record of its file: the
  // coordinate records follow it. Listed only while the electrodes are on.
  FloatingCount,
  // A display limit: listed only while autoranging is off.
  DisplayLimit,
};

struct SettingRecord {
  SettingVariable variable;
  std::string_view label;  // after the value in the file, and wherever no other text is given
  std::string_view item;   // the listing's item column
  double default_value;
  RecordKind kind = RecordKind::Plain;
  // A temperature given in kelvin, turned into eV with the physical constants.
  bool default_in_kelvin = false;
  std::string_view listing_label = {};  // where the listing says it otherwise
  bool in_header = true;                 // in the result-file headers at all
  std::string_view header_label = {};   // where the headers say it otherwise
  double (*header_value)(const Run&) = nullptr;  // the headers' value, where not the variable's
  // ProfileConstant only: the listing's label and the header's record for a
  // varying profile.
  std::string_view varying_listing = {};
  std::string_view varying_header = {};
};

// The coordinate records of one floating electrode, in file order after the
// count: a beginning and an ending per electrode.
struct CoordinateRecord {
  GridArray Run::*list;
  std::string_view label;   // followed by the electrode number in one column
  std::string_view item;    // before the electrode number in the listing
  std::string_view prompt;  // the editor's question, followed by the electrode number
  std::string_view listing_label = {};
};

// The set-up turns MAGNETICFIELD into tesla; the headers keep the gauss.
inline double field_in_gauss(const Run& run) {
  return run.FIELDINTESLA ? run.MAGNETICFIELDGAUSS : run.MAGNETICFIELD;
}

// ---- "Physical parameters.txt" --------------------------------------------
inline constexpr std::array<SettingRecord, 13> kPhysicalRecords{{
    {.variable = &Run::ATOMNUMBER, .label = " - atom mass number", .item = "(1) ",
     .default_value = 40},
    {.variable = &Run::INTERACTSECTION,
     .label = " - interaction cross section on the infinity [m^2]", .item = "(2) ",
     .default_value = 2.5e-19},
    {.variable = &Run::POLARIZATION, .label = " - relative polarizability",
     .item = "(3) ", .default_value = 11.1},
    {.variable = &Run::MAGNETICFIELD, .label = " - magnetic field magnitude [G]",
     .item = "(4) ", .default_value = 1400.0, .header_value = field_in_gauss},
    {.variable = &Run::LENGTH, .label = " - chamber length [m]", .item = "(5) ",
     .default_value = 2.0, .in_header = false},
    {.variable = &Run::RADIUS, .label = " - chamber radius [m]", .item = "(6) ",
     .default_value = 0.25, .in_header = false},
    {.variable = &Run::NEUTRALTEMP, .label = " - ion temperature [eV]",
     .item = "(7) ", .default_value = 298.0, .default_in_kelvin = true},
    {.variable = &Run::TECONST,
     .label = " - electron temperature in constant mode [eV]", .item = "(10) ",
     .default_value = 5.0, .kind = RecordKind::ProfileConstant,
     .header_label = " - electron temperature (constant) [eV]",
     .varying_listing = " - electron temperature [eV] spline interpolation of degree ",
     .varying_header = "electron temperature wasn't a constant"},
    {.variable = &Run::NECONST, .label = " - electron density in constant mode [any]",
     .item = "(11) ", .default_value = 1.0, .kind = RecordKind::ProfileConstant,
     .header_label = " - electron density (constant) [any]",
     .varying_listing = " - electron density [any] spline interpolation of degree",
     .varying_header = "electron density wasn't a constant"},
    {.variable = &Run::PCONST,
     .label = " - background gas density in constant mode [m^-3]", .item = "(12) ",
     .default_value = 9.63756e18, .kind = RecordKind::ProfileConstant,
     .header_label = " - background gas density (constant) [m^-3]",
     .varying_listing = " - background gas density [m^-3] spline interpolation of degree",
     .varying_header = "background gas density wasn't a constant"},
    {.variable = &Run::FACESNUMBER, .label = " - number of electrodes arrays",
     .item = "(8) ", .default_value = 2},
    {.variable = &Run::ELENABLE,
     .label = " - floating electrode: 1 - Enabled, 0 - Disabled", .item = "(9) ",
     .default_value = 0, .listing_label = " - floating electrodes: 1 - Enabled, 0 - Disabled",
     .in_header = false},
    // Listed under item (9): blanks fill the item column.
    {.variable = &Run::FLOATINGNUMBER, .label = " - number of floating electrodes",
     .item = "         ", .default_value = 0, .kind = RecordKind::FloatingCount},
}};

inline constexpr std::array<CoordinateRecord, 2> kCoordinateRecords{{
    {.list = &Run::FLOATINGBEGIN,
     .label = " - radial coordinate of beginning of floating electrode number ", .item = "      a",
     .prompt = "Enter the radial coordinate of beginning of floating electrode number "},
    {.list = &Run::FLOATINGEND,
     .label = " - radial coordinate of ending of floating electrode number ", .item = "      b",
     .prompt = "Enter the radial coordinate of ending of floating electrode number ",
     .listing_label = " - radial coordinate of ending of floating electrode "},
}};

// ---- "Program settings.txt" -----------------------------------------------
inline constexpr std::array<SettingRecord, 14> kSettingsRecords{{
    {.variable = &Run::N, .label = " - length of input/output data arrays",
     .item = "(1) ", .default_value = 10000},
    {.variable = &Run::EDGEACCURACY,
     .label = " - accuracy of calculation on the side surface of chamber [V]", .item = "(2) ",
     .default_value = 0.1},
    {.variable = &Run::NEWTONACCURACY,
     .label = " - accuracy of calculation in each point [V]", .item = "(3) ",
     .default_value = 0.01},
    {.variable = &Run::UENABLE,
     .label = " - plasma potential displaying: 1 - Enabled, 0 - Disabled", .item = "(4) ",
     .default_value = 1},
    {.variable = &Run::UEENABLE,
     .label = " - electrodes voltage displaying: 1 - Enabled, 0 - Disabled", .item = "(5) ",
     .default_value = 1},
    {.variable = &Run::IENABLE,
     .label = " - radial current displaying: 1 - Enabled, 0 - Disabled", .item = "(6) ",
     .default_value = 1},
    // "(-)": the editor asks for it together with the item above.
    {.variable = &Run::IMULTI, .label = " - multiplication factor for radial current",
     .item = "(-) ", .default_value = 10.0},
    {.variable = &Run::IDENENABLE,
     .label = " - electrodes current density displaying: 1 - Enabled, 0 - Disabled",
     .item = "(7) ", .default_value = 1},
    {.variable = &Run::IDENMULTI,
     .label = " - multiplication factor for electrodes current density", .item = "(-) ",
     .default_value = 10.0},
    {.variable = &Run::ITERENABLE,
     .label = " - intermediate iterations displaying: 1 - Enabled, 0 - Disabled", .item = "(8) ",
     .default_value = 0},
    {.variable = &Run::INTERMODE, .label = " - interpolation order of data from file",
     .item = "(9) ", .default_value = 1},
    // A four-character item: "(10)" stands right before the value.
    {.variable = &Run::SCROLLING,
     .label = " - autoranging of voltage displaying: 1 - Enabled, 0 - Disabled", .item = "(10)",
     .default_value = 1},
    {.variable = &Run::UMIN, .label = " - minimum of displayed voltage",
     .item = "(-) ", .default_value = -200.0, .kind = RecordKind::DisplayLimit},
    {.variable = &Run::UMAX, .label = " - maximum of displayed voltage",
     .item = "(-) ", .default_value = 0.0, .kind = RecordKind::DisplayLimit},
}};

// ---- what the rows' users share ---------------------------------------------

inline bool is_integer(const SettingRecord& r) {
  return std::holds_alternative<std::int32_t Run::*>(r.variable);
}
// The value as written; a single stays single.
inline OutItem value_of(const Run& run, const SettingRecord& r) {
  return std::visit([&run](auto member) -> OutItem { return run.*member; }, r.variable);
}
inline InItem target_of(Run& run, const SettingRecord& r) {
  return std::visit([&run](auto member) -> InItem { return &(run.*member); }, r.variable);
}
// ProfileConstant rows hold doubles (checked below).
inline double constant_of(const Run& run, const SettingRecord& r) {
  return run.*std::get<double Run::*>(r.variable);
}
// SettingRecord or CoordinateRecord.
template <class Row>
std::string_view listing_text(const Row& r) {
  return r.listing_label.empty() ? r.label : r.listing_label;
}
inline std::string_view header_text(const SettingRecord& r) {
  return r.header_label.empty() ? r.label : r.header_label;
}

// The lists of `count` floating electrodes measured by the memory guard
// without making them: a typed count that could never fit is failure 41 at
// once, not after as many coordinates as memory lasts for. A count read from
// a file needs no such check: the count test has found its records there.
inline void check_floating_lists(std::int64_t count) {
  check_memory_for(static_cast<std::int64_t>(kCoordinateRecords.size()), count);
}

// Fills the coordinate lists for FLOATINGNUMBER electrodes, in file order:
// `entry(record, k, coordinate)` gives each coordinate its value. The lists
// start empty and grow pair by pair as the values come (each growth
// measured by the memory guard), so a count that the values do not bear out
// (a file changed by hand while the menu was shown) costs no memory before
// they run out.
template <class Entry>
void fill_floating_lists(Run& run, Entry entry) {
  for (const CoordinateRecord& c : kCoordinateRecords) run.*c.list = GridArray();
  for (std::int32_t k = 1; k <= run.FLOATINGNUMBER; ++k) {
    for (const CoordinateRecord& c : kCoordinateRecords) {
      grow_array(run.*c.list, k);
      entry(c, k, (run.*c.list)(k));
    }
  }
}

// ---- the shape the users rely on ---------------------------------------------
namespace settings_records_check {
template <std::size_t n>
constexpr std::size_t count_of(const std::array<SettingRecord, n>& rows, RecordKind kind) {
  std::size_t count = 0;
  for (const SettingRecord& r : rows) count += r.kind == kind ? 1 : 0;
  return count;
}
constexpr bool constants_are_doubles() {
  for (const SettingRecord& r : kPhysicalRecords) {
    if (r.kind == RecordKind::ProfileConstant &&
        !std::holds_alternative<double Run::*>(r.variable)) {
      return false;
    }
  }
  return true;
}
}  // namespace settings_records_check

// The coordinate records follow the count, which ends the fixed part.
static_assert(settings_records_check::count_of(kPhysicalRecords, RecordKind::FloatingCount) == 1);
static_assert(kPhysicalRecords.back().kind == RecordKind::FloatingCount);
static_assert(std::get<std::int32_t Run::*>(kPhysicalRecords.back().variable) == &Run::FLOATINGNUMBER);
static_assert(settings_records_check::constants_are_doubles());
// The program settings have no profile constants and no electrodes.
static_assert(settings_records_check::count_of(kSettingsRecords, RecordKind::ProfileConstant) == 0);
static_assert(settings_records_check::count_of(kSettingsRecords, RecordKind::FloatingCount) == 0);

}  // namespace mardovex
