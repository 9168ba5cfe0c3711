// The menu head: the window cleared, every physical parameter and program
// setting listed with the item number the editor takes for it, the four
// choices shown and the choice read, until it is one of them.
#include <cstdint>
#include <string_view>

#include "calculation/dialogue.h"
#include "calculation/settings_records.h"
#include "calculation/stages.h"

namespace mardovex {
namespace {

using namespace std::string_view_literals;

// Whether a record has a row in the listing.
bool listed(const Run& run, const SettingRecord& r) {
  switch (r.kind) {
    case RecordKind::FloatingCount: return run.ELENABLE == 1;
    case RecordKind::DisplayLimit: return run.SCROLLING == 0;
    default: return true;
  }
}

// A profile counts as constant only for a value above zero: -1.0 marks a
// varying one, and zero or NaN cannot be a constant profile either.
bool listed_as_varying(const Run& run, const SettingRecord& r) {
  return r.kind == RecordKind::ProfileConstant && !(constant_of(run, r) > 0.0);
}

void list_record(Run& run, const SettingRecord& r) {
  static const Layout kInteger("(A5, I11, A)");
  static const Layout kReal("(A5, ES11.4, A)");
  static const Layout kNotConst("(A5, A11, A, I1)");
  static const Layout kFloatingCount("(A10, I10, A)");
  static const Layout kFloating("(A10, I1, A2, ES11.4, A, I1)");
  Window& w = run.window;
  if (!listed(run, r)) return;
  if (listed_as_varying(run, r)) {
    console_write_fixed(w, kNotConst, {r.item, "not a const"sv, r.varying_listing, run.INTERMODE});
  } else if (r.kind == RecordKind::FloatingCount) {
    console_write_fixed(w, kFloatingCount, {r.item, value_of(run, r), listing_text(r)});
    const std::int32_t count = run.FLOATINGNUMBER;
    for (std::int32_t k = 1; k <= count; ++k) {
      for (const CoordinateRecord& c : kCoordinateRecords) {
        console_write_fixed(w, kFloating,
                            {c.item, k, ") "sv, (run.*c.list)(k), listing_text(c), k});
      }
    }
  } else {
    console_write_fixed(w, is_integer(r) ? kInteger : kReal,
                        {r.item, value_of(run, r), listing_text(r)});
  }
}

void list_values(Run& run) {
  say(run, "Your current physical parameters are:");
  for (const SettingRecord& r : kPhysicalRecords) {
    if (r.kind != RecordKind::ProfileConstant) list_record(run, r);
  }
  // The profile constants come last, under a heading of their own.
  say(run, "Parameters that are being read from their own files");
  for (const SettingRecord& r : kPhysicalRecords) {
    if (r.kind == RecordKind::ProfileConstant) list_record(run, r);
  }
  say(run, "");

  say(run, "Your current program settings are:");
  for (const SettingRecord& r : kSettingsRecords) list_record(run, r);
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
