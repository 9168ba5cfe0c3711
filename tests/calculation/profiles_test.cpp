// Constant profile files written by physical items 10 to 12 and the step
// form of the electrode voltage, compared byte for byte.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "calculation/stages.h"
#include "default_case.h"
#include "editor_dialogue.h"
#include "scenario.h"

namespace mardovex::testing {
namespace {

// Free-format double fields of the radii of a grid of 4 intervals on 1 m.
const Records kQuarterRadii = {"  0.000000000000000E+000", "  0.250000000000000     ",
                               "  0.500000000000000     ", "  0.750000000000000     ",
                               "   1.00000000000000     "};

class Profiles : public ::testing::Test {
 protected:
  void SetUp() override { write_default_settings(folder); }
  CaseFolder folder;
};

// ---- constant profiles ---------------------------------------------------------

TEST_F(Profiles, ConstantTemperatureOnTheDefaultGrid) {
  Session s({"10", "5.0"});
  set_default_values(s.run);
  s.run.TECONST = -1.0;
  edit_physical(s.run);

  EXPECT_EQ(s.transcript(),
            transcript_of(Records{kItemQuestion, "10",
                                  " Your 'Electron temperature' file will be changed", "",
                                  " Enter the electron temperature [eV]", "5.0"} +
                          kPhysicalSaved));
  const Records file = records_of(folder.read("Input files/Electron temperature.txt"));
  ASSERT_EQ(file.size(), 10001u);
  EXPECT_EQ(file[0], "  0.000000000000000E+000   5.00000000000000     ");
  EXPECT_EQ(file[1], "  2.500000000000000E-005   5.00000000000000     ");
  EXPECT_EQ(file[10000], "  0.250000000000000        5.00000000000000     ");
  EXPECT_EQ(s.run.TECONST, 5.0);
  EXPECT_EQ(s.run.H, 0.25 / 10000.0);
  // the save carries the new constant-mode value
  EXPECT_EQ(folder.read(kPhysicalFile), CaseFolder::crlf(default_physical_records()));
}

struct ConstantCase {
  const char* item;
  Records dialogue;  // after the item number, up to the save
  const char* file;
  const char* value_field;
  double Run::*constant;
  double expected_constant;
  int record;
  const char* expected_record;
};
void PrintTo(const ConstantCase& c, std::ostream* os) {
  *os << "item " << c.item << " to " << c.expected_record;
}

class ConstantProfile : public Profiles, public ::testing::WithParamInterface<ConstantCase> {};

// On a small grid the whole file is compared; the radii follow the RADIUS and
// N held at that moment.
TEST_P(ConstantProfile, WritesEveryGridRecordAndTheConstantModeValue) {
  const ConstantCase& c = GetParam();
  Records typed = {c.item};
  for (std::size_t i = 3; i < c.dialogue.size(); i += 2) typed.push_back(c.dialogue[i]);
  Session s(typed);
  set_default_values(s.run);
  s.run.N = 4;
  s.run.RADIUS = 1.0;
  edit_physical(s.run);

  EXPECT_EQ(s.transcript(),
            transcript_of(Records{kItemQuestion, c.item} + c.dialogue + kPhysicalSaved));
  Records expected;
  for (const auto& radius : kQuarterRadii) expected.push_back(radius + c.value_field);
  EXPECT_EQ(folder.read(std::string("Input files/") + c.file), CaseFolder::crlf(expected));
  EXPECT_EQ(s.run.*c.constant, c.expected_constant);
  EXPECT_EQ(s.run.H, 0.25);
  Records settings = default_physical_records();
  settings[5] = " 1.0000E+00 - chamber radius [m]";
  settings[c.record] = c.expected_record;
  EXPECT_EQ(folder.read(kPhysicalFile), CaseFolder::crlf(settings));
}

INSTANTIATE_TEST_SUITE_P(
    Items, ConstantProfile,
    ::testing::Values(
        ConstantCase{"10",
                     {" Your 'Electron temperature' file will be changed", "",
                      " Enter the electron temperature [eV]", "6.5"},
                     "Electron temperature.txt", "   6.50000000000000     ", &Run::TECONST, 6.5, 7,
                     " 6.5000E+00 - electron temperature in constant mode [eV]"},
        // -1.0 is written as typed: the mark of a varying profile
        ConstantCase{"11",
                     {" Your 'Electron density' file will be changed", "",
                      " Enter the electron density [any]", "-1.0"},
                     "Electron density.txt", "  -1.00000000000000     ", &Run::NECONST, -1.0, 8,
                     "-1.0000E+00 - electron density in constant mode [any]"},
        ConstantCase{"12",
                     {" Your 'Background gas density' file will be changed", "",
                      " Enter the pressure [Torr]", "1.0",
                      " Enter the background gas temperature [K]", "300"},
                     "Background gas density.txt", "  3.212520120191147E+022", &Run::PCONST,
                     (133.0657958984375 * 1.0) / (1.3807e-23 * 300.0), 9,
                     " 3.2125E+22 - background gas density in constant mode [m^-3]"},
        // the grouping shows in the last bits here: (factor*p)/(k*t)
        ConstantCase{"12",
                     {" Your 'Background gas density' file will be changed", "",
                      " Enter the pressure [Torr]", "0.7",
                      " Enter the background gas temperature [K]", "293"},
                     "Background gas density.txt", "  2.302488823345191E+022", &Run::PCONST,
                     2.302488823345191e22, 9,
                     " 2.3025E+22 - background gas density in constant mode [m^-3]"}));

// The grid follows N and RADIUS as the editor has just changed them.
TEST_F(Profiles, ConstantProfileFollowsAGridChangedInTheSameRun) {
  Session s({"1", "4", "6", "1.0", "10", "7"});
  set_default_values(s.run);
  edit_settings(s.run);
  edit_physical(s.run);
  edit_physical(s.run);
  Records expected;
  for (const auto& radius : kQuarterRadii) expected.push_back(radius + "   7.00000000000000     ");
  EXPECT_EQ(folder.read("Input files/Electron temperature.txt"), CaseFolder::crlf(expected));
}

// A scratch value has nothing to keep: an answer without a value is asked
// again, so a profile file is never replaced by values nobody typed.
TEST_F(Profiles, ConstantProfileAnswerWithoutValueIsAskedAgain) {
  Session s({"12", "/", "1.0", "/", "300"});
  set_default_values(s.run);
  edit_physical(s.run);
  EXPECT_EQ(s.transcript(),
            transcript_of(
                Records{kItemQuestion, "12", " Your 'Background gas density' file will be changed",
                        "", " Enter the pressure [Torr]", "/"} +
                kInputError +
                Records{" Enter the pressure [Torr]", "1.0",
                        " Enter the background gas temperature [K]", "/"} +
                kInputError + Records{" Enter the background gas temperature [K]", "300"} +
                kPhysicalSaved));
  EXPECT_EQ(s.run.PCONST, (133.0657958984375 * 1.0) / (1.3807e-23 * 300.0));
}

TEST_F(Profiles, FailureWhileTypingKeepsTheProfileFile) {
  const std::string before = "  0.000000000000000E+000   3.00000000000000     \r\n";
  folder.write("Input files/Electron density.txt", before);
  Session s({"11", "1e400"});
  set_default_values(s.run);
  try {
    edit_physical(s.run);
    FAIL() << "the visit ended without a failure";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number(), 64);
  }
  EXPECT_EQ(folder.read("Input files/Electron density.txt"), before);
  EXPECT_EQ(folder.read(kPhysicalFile), CaseFolder::crlf(default_physical_records()));
}

// ---- step form -------------------------------------------------------------------

const Records kStepStart = {" Your 'Electrodes voltage' file will be changed", "",
                            " Enter step depth"};
const std::string kRisePrompt = " Enter step rise coordinate";

class StepDepth : public Profiles, public ::testing::WithParamInterface<const char*> {};

// Only the magnitude of the depth counts.
TEST_P(StepDepth, DefaultGridWithRiseAtTwoFifths) {
  Session s({GetParam(), "0.1"});
  set_default_values(s.run);
  s.run.H = s.run.RADIUS / s.run.N;
  step_form(s.run);

  EXPECT_EQ(s.transcript(), transcript_of(kStepStart + Records{GetParam(), kRisePrompt, "0.1"}));
  const Records file = records_of(folder.read("Input files/Electrodes voltage.txt"));
  ASSERT_EQ(file.size(), 10001u);
  EXPECT_EQ(file[0], "  0.000000000000000E+000  -100.000000000000     ");
  EXPECT_EQ(file[3999].substr(24), "  -100.000000000000     ");
  EXPECT_EQ(file[4000], "  0.100000000000000                0");
  EXPECT_EQ(file[10000], "  0.250000000000000                0");
  int steps = 0, zeros = 0;
  for (const auto& r : file) {
    if (r.substr(24) == "  -100.000000000000     ") ++steps;
    if (r.substr(24) == "           0") ++zeros;
  }
  EXPECT_EQ(steps, 4000);
  EXPECT_EQ(zeros, 6001);
  // no save, no pause: straight back to the menu
  EXPECT_TRUE(s.front_end.sleeps().empty());
  EXPECT_EQ(folder.read(kPhysicalFile), CaseFolder::crlf(default_physical_records()));
}

INSTANTIATE_TEST_SUITE_P(Signs, StepDepth, ::testing::Values("100", "-100"));

struct StepCase {
  Records rises;  // all but the last refused
  const char* depth;
  int kstep;
  const char* step_field;
};
void PrintTo(const StepCase& c, std::ostream* os) {
  *os << "depth " << c.depth << " rises";
  for (const auto& r : c.rises) *os << " " << r;
}

class StepForm : public Profiles, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepForm, RecordsBeforeTheRiseCarryTheStep) {
  const StepCase& c = GetParam();
  Session s(Records{c.depth} + c.rises);
  set_default_values(s.run);
  s.run.N = 4;
  s.run.RADIUS = 1.0;
  s.run.H = 0.25;
  step_form(s.run);

  EXPECT_EQ(s.transcript(), transcript_of(kStepStart + Records{c.depth} +
                                          asked_until_taken({kRisePrompt}, c.rises)));
  Records file;
  for (int k = 0; k <= 4; ++k) {
    file.push_back(kQuarterRadii[k] + (k < c.kstep ? std::string(c.step_field) : "           0"));
  }
  EXPECT_EQ(folder.read("Input files/Electrodes voltage.txt"), CaseFolder::crlf(file));
}

INSTANTIATE_TEST_SUITE_P(
    Rises, StepForm,
    ::testing::Values(
        // only the rise is asked again; below the axis, beyond the wall, no value
        StepCase{{"-0.01", "1.01", "/", "0.5"}, "20", 2, "  -20.0000000000000     "},
        // truncated: the point at 0.5 lies beyond the rise yet carries 0
        StepCase{{"0.6"}, "2.5", 2, "  -2.50000000000000     "},
        // the grid point at the rise already carries 0
        StepCase{{"0.75"}, "-3", 3, "  -3.00000000000000     "},
        // no step at all
        StepCase{{"0"}, "100", 0, ""},
        // the whole chamber but the wall
        StepCase{{"1.0"}, "100", 4, "  -100.000000000000     "},
        // a depth of zero writes zero without a sign
        StepCase{{"0.5"}, "0", 2, "  0.000000000000000E+000"}));

}  // namespace
}  // namespace mardovex::testing
