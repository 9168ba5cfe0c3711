#pragma once
// What every stage's dialogue and files are made of: the sub-folders of a
// case folder, the console records that recur (a text alone, an empty
// record, the refusal of an answer), a setting's value as messages name it,
// and counts in the console's integer fields.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "calculation/run.h"

namespace mardovex {

inline constexpr std::string_view kSettingsFolder = "Settings and parameters";
inline constexpr std::string_view kInputFolder = "Input files";
inline constexpr std::string_view kOutputFolder = "Output files";

// One free-format record of one text.
inline void say(Run& run, std::string_view text) { console_write_free(run.window, {text}); }
inline void empty_record(Run& run) { console_write_free(run.window, {}); }
// An answer outside its accepted set: "Input error" and an empty record.
inline void input_error(Run& run) {
  say(run, "Input error");
  empty_record(run);
}

// A real setting as it stands in its settings file (the same ES11.4 form,
// without the leading blank), so the user finds the value they typed.
inline std::string setting_text(double value) {
  std::string text = format_ES(value, 11, 4);
  const auto first = text.find_first_not_of(' ');
  return first == std::string::npos ? text : text.substr(first);
}

// A count for an integer field of a console record, which holds 32 bits: a
// count beyond them shows as the nearest value that fits.
inline std::int32_t clamp_to_int32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

}  // namespace mardovex
