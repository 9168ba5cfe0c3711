#pragma once
// Helpers of the text-record tests.
#include <string>
#include <string_view>

namespace mardovex::testing {

// Expected characters are written with ␣ for each blank, so that leading and
// trailing blanks stay visible in the tables.
inline std::string blanks(std::string_view shown) {
  std::string out;
  const std::string_view mark = "\u2423";
  for (std::size_t i = 0; i < shown.size();) {
    if (shown.substr(i, mark.size()) == mark) {
      out.push_back(' ');
      i += mark.size();
    } else {
      out.push_back(shown[i++]);
    }
  }
  return out;
}

}  // namespace mardovex::testing
