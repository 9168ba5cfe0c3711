// Whole runs of the main program in a case folder with a scripted console:
// the start, the menu loop, the way into the calculation, the closing lines,
// and the failures that end a run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "calculation/stages.h"
#include "scenario.h"
#include "startup_case.h"

namespace mardovex::testing {
namespace {

const std::vector<std::string> kClosing = {" ", " The program has finished calculations"};

bool folder_empty(const CaseFolder& c, const char* folder) {
  return fs::is_empty(c.dir() / folder);
}

// The typed lines end while the menu waits: the run ends with the failure
// of the console's end.
void run_until_input_ends(Session& s) {
  try {
    MARDOVEX(s.run);
    ADD_FAILURE() << "the run did not wait for more input";
  } catch (const Failure&) {
  }
  EXPECT_EQ(s.front_end.lines_left(), 0u);
}

// A case folder with the default settings files and small constant profiles.
void write_small_case(const CaseFolder& c, int N) {
  c.write(kPhysicalFile, CaseFolder::crlf(default_physical_records()));
  std::vector<std::string> settings = default_settings_records();
  settings[0] = format_I(N, 11) + " - length of input/output data arrays";
  c.write(kSettingsFile, CaseFolder::crlf(settings));
  write_constant_profiles(c, N, 0.25);
}

// The small case of 10 intervals with one record of each settings file
// replaced, and the messages a menu choice must refuse it with.
struct RefusedCase {
  const char* name;
  std::size_t physical_record;  // 0: none changed
  std::string physical_value;
  std::size_t settings_record;  // 0: none changed
  std::string settings_value;
  std::vector<std::string> messages;
};

// Writes the case; returns the settings records as written.
std::vector<std::string> write_refused_case(const CaseFolder& c, const RefusedCase& k) {
  write_small_case(c, 10);
  std::vector<std::string> physical = default_physical_records();
  std::vector<std::string> settings = default_settings_records();
  settings[0] = format_I(10, 11) + " - length of input/output data arrays";
  if (k.physical_record) physical[k.physical_record - 1] = k.physical_value;
  if (k.settings_record) settings[k.settings_record - 1] = k.settings_value;
  c.write(kPhysicalFile, CaseFolder::crlf(physical));
  c.write(kSettingsFile, CaseFolder::crlf(settings));
  return settings;
}

// Right after the menu choice typed first: the messages, a blank record,
// one pause, and the listing again.
void expect_refusal(const Session& s, const std::string& choice,
                    const std::vector<std::string>& messages) {
  const std::string menu_end = " 4 - Choose step form of electrodes voltage;\n" + choice + "\n";
  const std::string t = s.transcript();
  const std::size_t at = t.find(menu_end);
  ASSERT_NE(at, std::string::npos);
  const std::string after = t.substr(at + menu_end.size());
  const std::string expected =
      transcript_of(concat({messages, {""}})) + " Your current physical parameters are:\n";
  EXPECT_EQ(after.substr(0, expected.size()), expected);
  EXPECT_EQ(s.front_end.sleeps(), std::vector<int>{2000});
}

// A finished calculation: the closing lines and the wait end the transcript,
// and the three result files are there.
void expect_finished_calculation(const CaseFolder& c, const std::string& t) {
  const std::string tail = transcript_of(concat({kClosing, {""}}));
  ASSERT_GE(t.size(), tail.size());
  EXPECT_EQ(t.substr(t.size() - tail.size()), tail);
  for (const char* name : {"Plasma potential.txt", "Radial current.txt",
                           "Electrodes current density.txt"}) {
    EXPECT_TRUE(c.exists(std::string(kOutputFolder) + "/" + name)) << name;
  }
}

TEST(PhysicalConstants, HoldTheirValuesInTheirPrecision) {
  ScriptedFrontEnd fe;
  Window w;
  mardovex::Run run(w);
  set_physical_constants(run);
  EXPECT_EQ(run.PI, 3.141592653589793);
  EXPECT_EQ(run.ECHARGE, 1.60218e-19);
  EXPECT_EQ(run.EMASS, 9.10939e-31);
  EXPECT_EQ(run.PMASS, 1.6726e-27);
  EXPECT_EQ(run.KBOLTZMANN, 1.3807e-23);
  EXPECT_EQ(static_cast<double>(run.BOHRRADIUS), 5.291771881799079e-11);
  EXPECT_EQ(run.RYDBERG, 13.605693);
}

// ---- early ends ---------------------------------------------------------------

TEST(MainProgram, AnswerZeroEndsTheRunWithTheClosingLines) {
  struct Case {
    const char* name;
    bool physical_valid;
    std::vector<std::string> typed;
    std::vector<std::string> shown;
  };
  const std::vector<Case> cases = {
      {"first question", false, {"0", ""}, concat({kPhysicalQuestion, {"0"}, kClosing, {""}})},
      {"second question", true, {"0", ""}, concat({kSettingsQuestion, {"0"}, kClosing, {""}})},
      // Whatever is typed at the final wait is ignored, numbers or not.
      {"text at the final wait", false, {"0", "anything, 1 2 /"},
       concat({kPhysicalQuestion, {"0"}, kClosing, {"anything, 1 2 /"}})},
      // The end of the input at the final wait is as good as Enter.
      {"input ends at the final wait", false, {"0"}, concat({kPhysicalQuestion, {"0"}, kClosing})},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CaseFolder c;
    if (k.physical_valid) c.write(kPhysicalFile, CaseFolder::crlf(default_physical_records()));
    Session s(k.typed);
    EXPECT_EQ(MARDOVEX(s.run), 0);
    EXPECT_EQ(s.transcript(), transcript_of(k.shown));
    EXPECT_EQ(s.front_end.lines_left(), 0u);
    // Nothing else was opened: no profile file was created, no setting read.
    EXPECT_TRUE(folder_empty(c, kInputFolder));
    EXPECT_TRUE(folder_empty(c, kOutputFolder));
    if (!k.physical_valid) {
      EXPECT_FALSE(c.exists(kSettingsFile));
    }
  }
}

TEST(MainProgram, AnswerZeroThroughTheProgramThreadIsExitCodeZero) {
  CaseFolder c;
  Session s({"0", ""});
  EXPECT_EQ(s.run_program(), 0);
  EXPECT_EQ(s.transcript(), transcript_of(concat({kPhysicalQuestion, {"0"}, kClosing, {""}})));
}

// ---- the start and the menu loop ----------------------------------------------

TEST(MainProgram, FirstStartWritesTheDefaultsAndShowsTheListing) {
  CaseFolder c;
  write_constant_profiles(c, 10, 0.25);
  Session s({"1", "1", "0"});
  run_until_input_ends(s);
  EXPECT_EQ(c.read(kPhysicalFile), CaseFolder::crlf(default_physical_records()));
  EXPECT_EQ(c.read(kSettingsFile), CaseFolder::crlf(default_settings_records()));
  const std::string expected =
      transcript_of(concat({kPhysicalQuestion, {"1"}, kSettingsQuestion, {"1"}, default_menu_pass(),
                            {"0", " Input error", ""}, default_menu_pass()}));
  EXPECT_EQ(s.transcript().substr(0, expected.size()), expected);
  EXPECT_TRUE(s.run.R.empty());
}

TEST(MainProgram, StartRewritesThePhysicalFileWithTheProfilesConstants) {
  CaseFolder c;
  c.write(kPhysicalFile, CaseFolder::crlf(default_physical_records()));
  c.write(kSettingsFile, CaseFolder::crlf(default_settings_records()));
  write_constant_profiles(c, 10, 0.25, /*te=*/7.5, /*ne=*/2.0);
  // A varying gas density.
  c.write(std::string(kInputFolder) + "/Background gas density.txt",
          CaseFolder::crlf({"0.0 1e18", "0.25 2e18"}));
  Session s({});
  run_until_input_ends(s);
  std::vector<std::string> expected = default_physical_records();
  expected[7] = " 7.5000E+00 - electron temperature in constant mode [eV]";
  expected[8] = " 2.0000E+00 - electron density in constant mode [any]";
  expected[9] = "-1.0000E+00 - background gas density in constant mode [m^-3]";
  EXPECT_EQ(c.read(kPhysicalFile), CaseFolder::crlf(expected));
  EXPECT_NE(s.transcript().find(
                "\n(12) not a const - background gas density [m^-3] spline interpolation of "
                "degree1\n"),
            std::string::npos);
}

TEST(MainProgram, EditingNeverStartsACalculation) {
  CaseFolder c;
  write_small_case(c, 10);
  // Choice 3 twice: the length of the arrays, then the interpolation order.
  Session s({"3", "1", "20", "3", "9", "2"});
  run_until_input_ends(s);
  EXPECT_TRUE(s.run.R.empty());
  EXPECT_TRUE(s.run.CONST1.empty());
  EXPECT_EQ(s.front_end.sleeps(), (std::vector<int>{2000, 2000}));
  EXPECT_EQ(count_of(s.transcript(), " Do you want to change parameters? Press:\n"), 3u);
  std::vector<std::string> settings = default_settings_records();
  settings[0] = "         20 - length of input/output data arrays";
  settings[10] = "          2 - interpolation order of data from file";
  EXPECT_EQ(c.read(kSettingsFile), CaseFolder::crlf(settings));
  EXPECT_TRUE(folder_empty(c, kOutputFolder));
}

// ---- choice 1 with values that cannot give a calculation ------------------------

TEST(MainProgram, SettingsThatCannotCalculateLeadBackToTheMenu) {
  const std::vector<RefusedCase> cases = {
      {"no interval", 0, "", 1, "0", {" N = 0 cannot give a calculation: it must be at least 1"}},
      {"negative length", 0, "", 1, "-5",
       {" N = -5 cannot give a calculation: it must be at least 1"}},
      {"edge accuracy zero", 0, "", 2, "0.0",
       {" EDGEACCURACY = 0.0000E+00 cannot give a calculation: it must be above 0"}},
      {"edge accuracy negative", 0, "", 2, "-0.1",
       {" EDGEACCURACY = -1.0000E-01 cannot give a calculation: it must be above 0"}},
      {"Newton accuracy below the double range", 0, "", 3, "1e-400",
       {" NEWTONACCURACY = 0.0000E+00 cannot give a calculation: it must be above 0"}},
      {"no radius", 6, "0", 0, "",
       {" RADIUS = 0.0000E+00 cannot give a calculation: it must be above 0"}},
      {"negative radius and no interval", 6, "-0.25", 1, "0",
       {" N = 0 cannot give a calculation: it must be at least 1",
        " RADIUS = -2.5000E-01 cannot give a calculation: it must be above 0"}},
  };
  for (const RefusedCase& k : cases) {
    SCOPED_TRACE(k.name);
    CaseFolder c;
    const std::vector<std::string> settings = write_refused_case(c, k);
    const std::string profiles = c.read(std::string(kInputFolder) + "/Electrodes voltage.txt");

    Session s({"1"});
    run_until_input_ends(s);
    expect_refusal(s, "1", k.messages);
    // Nothing created, nothing written.
    EXPECT_TRUE(s.run.R.empty());
    EXPECT_TRUE(folder_empty(c, kOutputFolder));
    EXPECT_EQ(c.read(kSettingsFile), CaseFolder::crlf(settings));
    EXPECT_EQ(c.read(std::string(kInputFolder) + "/Electrodes voltage.txt"), profiles);
  }
}

// Choice 4 needs a grid: with a radius not above 0 no rise coordinate could
// ever be accepted, and without an interval there is no grid to write on.
// The accuracies play no part in the step form.
TEST(MainProgram, StepFormRefusesSettingsWithoutAGrid) {
  const std::vector<RefusedCase> cases = {
      {"negative radius", 6, "-0.25", 0, "",
       {" RADIUS = -2.5000E-01 cannot give a step form: it must be above 0"}},
      {"radius not a number", 6, "NaN", 0, "",
       {" RADIUS = NaN cannot give a step form: it must be above 0"}},
      {"no radius", 6, "0", 0, "",
       {" RADIUS = 0.0000E+00 cannot give a step form: it must be above 0"}},
      {"no interval", 0, "", 1, "0", {" N = 0 cannot give a step form: it must be at least 1"}},
      {"negative length and radius", 6, "-1", 1, "-5",
       {" N = -5 cannot give a step form: it must be at least 1",
        " RADIUS = -1.0000E+00 cannot give a step form: it must be above 0"}},
  };
  for (const RefusedCase& k : cases) {
    SCOPED_TRACE(k.name);
    CaseFolder c;
    write_refused_case(c, k);
    const std::string voltage = c.read(std::string(kInputFolder) + "/Electrodes voltage.txt");

    Session s({"4", "100", "0.1"});
    run_until_input_ends(s);
    expect_refusal(s, "4", k.messages);
    EXPECT_EQ(s.transcript().find("Your 'Electrodes voltage' file will be changed"),
              std::string::npos);
    EXPECT_EQ(c.read(std::string(kInputFolder) + "/Electrodes voltage.txt"), voltage);
  }
}

TEST(MainProgram, StepFormDoesNotAskForUsableAccuracies) {
  CaseFolder c;
  write_small_case(c, 4);
  std::vector<std::string> settings = default_settings_records();
  settings[0] = format_I(4, 11) + " - length of input/output data arrays";
  settings[1] = " 0.0000E+00 - accuracy of calculation on the side surface of chamber [V]";
  settings[2] = "-1.0000E-02 - accuracy of calculation in each point [V]";
  c.write(kSettingsFile, CaseFolder::crlf(settings));
  Session s({"4", "100", "0.125"});
  run_until_input_ends(s);
  EXPECT_TRUE(s.front_end.sleeps().empty());
  EXPECT_EQ(c.read(std::string(kInputFolder) + "/Electrodes voltage.txt"),
            CaseFolder::crlf({"  0.000000000000000E+000  -100.000000000000     ",
                              "  6.250000000000000E-002  -100.000000000000     ",
                              "  0.125000000000000                0",
                              "  0.187500000000000                0",
                              "  0.250000000000000                0"}));
}

// ---- the calculation path --------------------------------------------------------

TEST(MainProgram, StepFormThenCalculationUsesTheFilesAsStored) {
  CaseFolder c;
  write_small_case(c, 100);
  // Choice 4: a step of 100 V out to 0.1 m; then the calculation.
  Session s({"4", "100", "0.1", "1", ""});
  EXPECT_EQ(MARDOVEX(s.run), 0);
  EXPECT_EQ(s.front_end.lines_left(), 0u);
  const std::string t = s.transcript();
  EXPECT_EQ(count_of(t, " Do you want to change parameters? Press:\n"), 2u);
  // The run ends with the closing lines and the wait; no menu after them.
  expect_finished_calculation(c, t);
  // The arrays have the size the re-read gave, and R holds the radii of the
  // electrode file that choice 4 wrote.
  EXPECT_EQ(s.run.H, 0.25 / 100.0);
  ASSERT_EQ(s.run.R.size(), 101);
  ASSERT_EQ(s.run.UPLASMA.size(), 101);
  EXPECT_EQ(s.run.R(101), 0.25);
  EXPECT_EQ(s.run.UELECTRODES(1), -100.0);
  EXPECT_EQ(s.run.UELECTRODES(101), 0.0);
  // Neither settings file is written by the calculation.
  std::vector<std::string> settings = default_settings_records();
  settings[0] = "        100 - length of input/output data arrays";
  EXPECT_EQ(c.read(kSettingsFile), CaseFolder::crlf(settings));
  EXPECT_EQ(c.read(kPhysicalFile), CaseFolder::crlf(default_physical_records()));
}

TEST(MainProgram, ACalculationThatDoesNotConvergeStillEndsInOrderWithExitCodeTwo) {
  CaseFolder c;
  write_small_case(c, 10);
  // An accuracy no march can meet.
  std::vector<std::string> settings = default_settings_records();
  settings[0] = "         10 - length of input/output data arrays";
  settings[1] = " 1.0000-300 - accuracy of calculation on the side surface of chamber [V]";
  c.write(kSettingsFile, CaseFolder::crlf(settings));
  Session s({"1", ""});
  EXPECT_EQ(MARDOVEX(s.run), 2);
  EXPECT_EQ(s.front_end.lines_left(), 0u);
  expect_finished_calculation(c, s.transcript());
}

TEST(MainProgram, ProfilesThatCannotBeLoadedLeadBackToTheMenu) {
  CaseFolder c;
  write_small_case(c, 10);
  // An electrode voltage for another grid.
  c.write(std::string(kInputFolder) + "/Electrodes voltage.txt",
          profile_records(4, 0.25 / 4.0, -100.0));
  Session s({"1"});
  run_until_input_ends(s);
  EXPECT_EQ(count_of(s.transcript(), " Do you want to change parameters? Press:\n"), 2u);
  EXPECT_TRUE(folder_empty(c, kOutputFolder));
}

// ---- failures ---------------------------------------------------------------------

TEST(MainProgram, FailuresEndTheRunWithTheirReportAndExitCodeOne) {
  struct Case {
    const char* name;
    bool remove_settings_folder;
    std::string physical;
    int number;
  };
  const std::vector<Case> cases = {
      {"syntax error in a settings file", false,
       CaseFolder::crlf({"         40 - atom mass number", "two point five"}), 59},
      {"missing folder", true, "", 29},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CaseFolder c;
    if (k.remove_settings_folder) {
      fs::remove_all(c.dir() / kSettingsFolder);
    } else {
      c.write(kPhysicalFile, k.physical);
    }
    Session s({"1", "1", ""});
    ::testing::internal::CaptureStderr();
    const int code = s.run_program();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1);
    const std::string number = std::to_string(k.number);
    EXPECT_NE(err.find(number), std::string::npos) << err;
    // Before any question, and without the closing lines or the wait.
    const std::string t = s.transcript();
    EXPECT_EQ(t.find("File '"), std::string::npos) << t;
    EXPECT_EQ(t.find("The program has finished calculations"), std::string::npos) << t;
    EXPECT_NE(t.find(number), std::string::npos) << t;
    EXPECT_EQ(s.front_end.lines_left(), 3u);
    if (k.remove_settings_folder) {
      // The report names the file with its full path.
      const std::string path =
          (fs::current_path() / kSettingsFolder / "Physical parameters.txt").string();
      EXPECT_NE(err.find(path), std::string::npos) << err;
      EXPECT_NE(t.find(path), std::string::npos) << t;
      EXPECT_FALSE(fs::exists(c.dir() / kSettingsFolder));
    } else {
      EXPECT_EQ(c.read(kPhysicalFile), k.physical);
      EXPECT_FALSE(c.exists(kSettingsFile));
    }
  }
}

}  // namespace
}  // namespace mardovex::testing
