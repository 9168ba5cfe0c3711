// The two settings files of "Settings and parameters": their record counts
// tested at every start (with the question whether to reset a bad file), the
// defaults, the read at start with the rewrite of "Physical parameters.txt",
// the saves after every edit, and the re-read before a calculation or the
// step form.
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>
#include <variant>

#include "calculation/dialogue.h"
#include "calculation/settings_records.h"
#include "calculation/stages.h"

namespace mardovex {
namespace {

constexpr std::string_view kPhysicalName = "Physical parameters.txt";
constexpr std::string_view kSettingsName = "Program settings.txt";

const Layout& integer_record() {
  static const Layout layout("(I11, A)");
  return layout;
}
const Layout& real_record() {
  static const Layout layout("(ES11.4, A)");
  return layout;
}
const Layout& coordinate_record() {
  static const Layout layout("(ES11.4, A, I1)");
  return layout;
}
const Layout& record_layout(const SettingRecord& r) {
  return is_integer(r) ? integer_record() : real_record();
}

// Records in a valid file: its fixed records, and in "Physical
// parameters.txt" two per floating electrode.
constexpr std::int64_t kPhysicalFixed = kPhysicalRecords.size();
constexpr std::int64_t kSettingsFixed = kSettingsRecords.size();
constexpr std::int64_t kPerElectrode = kCoordinateRecords.size();

// ---- count tests and reset questions ------------------------------------

// A valid "Physical parameters.txt" has its fixed records and two per
// floating electrode, the number taken from the count record.
bool physical_count_passes(Run& run) {
  run.file.open(kSettingsFolder, kPhysicalName);
  std::int64_t K = 0;
  // Every record is read as a double: a value beyond the single-precision
  // range is a value the variable can hold, not a reason to stop the start.
  double PROOF = 0.0;
  while (!run.file.at_end()) {
    ++K;
    // The count ends the fixed records. It is judged only against the
    // records that follow, never against memory: a count they do not bear
    // out, however large, is a file to reset, and nothing is made for it.
    if (K == kPhysicalFixed) {
      run.file.read({&run.FLOATINGNUMBER});
    } else {
      run.file.read({&PROOF});
    }
  }
  run.file.close();
  return K >= kPhysicalFixed &&
         K == kPhysicalFixed + kPerElectrode * static_cast<std::int64_t>(run.FLOATINGNUMBER);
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
  return K == kSettingsFixed;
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

// The fixed records of "Physical parameters.txt". The constant-mode
// records go into their variables, or are read and dropped when
// `keep_constants` is false (at start the profile files have the say).
void read_physical_head(Run& run, bool keep_constants) {
  for (const SettingRecord& r : kPhysicalRecords) {
    double TEMP = 0.0;
    const bool dropped = r.kind == RecordKind::ProfileConstant && !keep_constants;
    run.file.read({dropped ? InItem(&TEMP) : target_of(run, r)});
  }
  // Floating electrodes count only while they are enabled: a hand-made file
  // with a count but the switch off is read as having none, so the rewrite,
  // the listing, the calculation and the result files all agree.
  if (run.ELENABLE != 1) run.FLOATINGNUMBER = 0;
}

void read_floating_pairs(Run& run) {
  fill_floating_lists(run, [&run](const CoordinateRecord&, std::int32_t, double& coordinate) {
    run.file.read({&coordinate});
  });
}

void read_settings_records(Run& run) {
  run.file.open(kSettingsFolder, kSettingsName);
  for (const SettingRecord& r : kSettingsRecords) run.file.read({target_of(run, r)});
  run.file.close();
}

// Every fixed record of a file from memory, in the file's own layouts.
template <std::size_t n>
void write_records(Run& run, const std::array<SettingRecord, n>& records) {
  for (const SettingRecord& r : records) {
    run.file.write_fixed(record_layout(r), {value_of(run, r), r.label});
  }
}

// The defaults of a reset file, each converted to its variable's type.
template <std::size_t n>
void set_defaults(Run& run, const std::array<SettingRecord, n>& records) {
  for (const SettingRecord& r : records) {
    double value = r.default_value;
    if (r.default_in_kelvin) value = value * run.KBOLTZMANN / run.ECHARGE;
    std::visit(
        [&](auto member) {
          using Value = std::remove_reference_t<decltype(run.*member)>;
          run.*member = static_cast<Value>(value);
        },
        r.variable);
  }
}

void confirm_and_pause(Run& run, std::string_view confirmation) {
  say(run, confirmation);
  empty_record(run);
  run.window.sleep_ms(kReadingPauseMs);
}

}  // namespace

void set_default_physical_parameters(Run& run) { set_defaults(run, kPhysicalRecords); }

void set_default_program_settings(Run& run) { set_defaults(run, kSettingsRecords); }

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
  // The constant-mode records are read but not kept: the constant-mode
  // values come from the profile files themselves.
  read_physical_head(run, false);
  read_floating_pairs(run);
  run.file.close();
  write_physical_file(run);
  read_settings_records(run);
}

void write_physical_file(Run& run) {
  FileUnit& f = run.file;
  f.open(kSettingsFolder, kPhysicalName);
  write_records(run, kPhysicalRecords);
  for (std::int32_t k = 1; k <= run.FLOATINGNUMBER; ++k) {
    for (const CoordinateRecord& c : kCoordinateRecords) {
      f.write_fixed(coordinate_record(), {(run.*c.list)(k), c.label, k});
    }
  }
  f.close();
}

void write_settings_file(Run& run) {
  run.file.open(kSettingsFolder, kSettingsName);
  write_records(run, kSettingsRecords);
  run.file.close();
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
  read_physical_head(run, true);
  // The file may have been changed by hand while the menu was shown: the
  // lists take the count now stored.
  read_floating_pairs(run);
  run.file.close();
  run.H = run.RADIUS / static_cast<double>(run.N);
}

}  // namespace mardovex
