// The table of settings records is the one place of every text that the
// settings files, the listing and the result headers show for a setting: a
// second copy elsewhere in the program could be changed without the other.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "calculation/settings_records.h"
#include "scenario.h"

namespace mardovex::testing {
namespace {

std::vector<std::string> program_sources() {
  std::vector<std::string> texts;
  for (const char* folder : {"app", "calculation", "text", "window", "front_ends", "numerics"}) {
    for (const auto& entry : fs::recursive_directory_iterator(source_dir() / folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      texts.push_back(read_file(entry.path()));
    }
  }
  return texts;
}

TEST(SettingsRecords, EveryLabelStandsOnceInTheProgramSources) {
  std::vector<std::string_view> labels;
  auto add = [&labels](std::initializer_list<std::string_view> texts) {
    for (std::string_view t : texts) {
      if (!t.empty()) labels.push_back(t);
    }
  };
  auto add_rows = [&add](const auto& rows) {
    for (const SettingRecord& r : rows) {
      add({r.label, r.listing_label, r.header_label, r.varying_listing, r.varying_header});
    }
  };
  add_rows(kPhysicalRecords);
  add_rows(kSettingsRecords);
  for (const CoordinateRecord& c : kCoordinateRecords) add({c.label, c.listing_label});
  ASSERT_EQ(labels.size(), 40u);
  const std::vector<std::string> sources = program_sources();
  for (std::string_view label : labels) {
    // As a whole literal: one label may begin another.
    const std::string literal = "\"" + std::string(label) + "\"";
    std::size_t count = 0;
    for (const std::string& text : sources) count += count_of(text, literal);
    EXPECT_EQ(count, 1u) << label;
  }
}

}  // namespace
}  // namespace mardovex::testing
