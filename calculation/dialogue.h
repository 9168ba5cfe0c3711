#pragma once
// What every stage's dialogue and files are made of: the sub-folders of a
// case folder, and the console records that recur (a text alone, an empty
// record, the refusal of an answer).
#include <algorithm>
#include <cstdint>
#include <limits>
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

// A count for an integer field of a console record, which holds 32 bits: a
// count beyond them shows as the nearest value that fits.
inline std::int32_t clamp_to_int32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

}  // namespace mardovex
