#pragma once
// The editor's dialogue as records, for the editor and profile-writer tests:
// the item question, the refusal, the save confirmations, and an answer
// asked again until one is taken.
#include <string>
#include <vector>

namespace mardovex::testing {

using Records = std::vector<std::string>;

inline const std::string kItemQuestion =
    " What do you want to change? Choose the parameter number from left column.";
inline const Records kInputError = {" Input error", ""};
inline const Records kPhysicalSaved = {" Your physical parameters have been saved", ""};
inline const Records kSettingsSaved = {" Your program settings have been saved", ""};

inline Records operator+(Records a, const Records& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The prompt and each answer in turn, an input error after every answer
// but the last (the one taken).
inline Records asked_until_taken(const Records& prompt, const Records& answers) {
  Records out;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    out = out + prompt + Records{answers[i]};
    if (i + 1 < answers.size()) out = out + kInputError;
  }
  return out;
}

}  // namespace mardovex::testing
