// examples/default is what the program itself writes for the default
// settings: the default settings files, constant profiles of 5.0 eV, 1.0 and
// 9.63756e18 m^-3, and a step of -100 V out to 0.1 m. This test writes them
// all again through the dialogue and compares them byte for byte, so the
// shipped example cannot drift from the program.
//
// To rewrite the example after a deliberate change of the writers, run this
// test with MARDOVEX_REGENERATE_EXAMPLE=1 in the environment.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <set>
#include <string>
#include <vector>

#include "calculation/stages.h"
#include "scenario.h"

namespace mardovex::testing {
namespace {

// The files of a case folder, relative to it; the placeholder that keeps an
// empty folder in the repository is not part of the case.
std::set<std::string> case_files(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file() && entry.path().filename() != ".gitkeep") {
      files.insert(fs::relative(entry.path(), root).generic_string());
    }
  }
  return files;
}

TEST(ExampleDefault, IsWhatTheProgramWritesForTheDefaultSettings) {
  CaseFolder folder;
  Session s({
      "1", "1",  // both settings files are missing: written with their defaults
      "10", "5.0",  // constant electron temperature
      "11", "1.0",  // constant electron density
      // the pressure at 300 K that gives exactly the default 9.63756e18 m^-3
      "12", "0.0002999999887759943", "300",
      "100", "0.1",  // step form: -100 V from the axis out to 0.1 m
  });
  mardovex::Run& run = s.run;
  set_physical_constants(run);
  ASSERT_TRUE(startup_test(run));
  reread_settings(run);
  edit_physical(run);
  edit_physical(run);
  edit_physical(run);
  EXPECT_EQ(run.PCONST, 9.63756e18);
  reread_settings(run);
  step_form(run);
  EXPECT_EQ(s.front_end.lines_left(), 0u);

  // A program start on these files finds the three constants again and
  // rewrites "Physical parameters.txt" unchanged.
  constant_mode_scan(run);
  EXPECT_EQ(run.TECONST, 5.0);
  EXPECT_EQ(run.NECONST, 1.0);
  EXPECT_EQ(run.PCONST, 9.63756e18);
  startup_read(run);

  const fs::path example = source_dir() / "examples" / "default";
  const std::set<std::string> written = case_files(folder.dir());
  if (getenv("MARDOVEX_REGENERATE_EXAMPLE") != nullptr) {
    for (const auto& name : case_files(example)) fs::remove(example / name);
    for (const auto& name : written) {
      fs::create_directories((example / name).parent_path());
      fs::copy_file(folder.dir() / name, example / name, fs::copy_options::overwrite_existing);
    }
  }

  EXPECT_EQ(case_files(example), written);
  for (const auto& name : written) {
    EXPECT_TRUE(read_file(example / name) == read_file(folder.dir() / name))
        << name << " differs from what the program writes";
  }
  // The example is a ready case folder: its result folder exists, empty.
  EXPECT_TRUE(fs::is_directory(example / "Output files"));
}

}  // namespace
}  // namespace mardovex::testing
