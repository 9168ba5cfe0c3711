// The parameter editor in-process: scripted answers, the console transcript
// and the saved settings files compared byte for byte.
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

// Fixture shared by every editor test: each test gets its own CaseFolder, and SetUp writes the
// default settings files into it before the body runs. The expected files are therefore
// default_physical_records() or default_settings_records() with only the edited records replaced.
class Editor : public ::testing::Test {
 protected:
  void SetUp() override { write_default_settings(folder); }
  CaseFolder folder;
};

// ---- item question ---------------------------------------------------------

TEST_F(Editor, ItemOutsideTheListIsRefusedUntilAValidOneComes) {
  // Answers are consumed in order. 13 lies above the item list and 0 and -1 below it, so each of
  // the three is refused. Item 4 is then taken and 1500 becomes its value.
  Session s({"13", "0", "-1", "4", "1500"});
  // The run must hold the defaults in memory too, so that the saved file matches
  // default_physical_records() apart from the edited record.
  set_default_values(s.run);
  edit_physical(s.run);

  Records expected;
  // A refused item shows the question, the echoed answer and the two-record input error, then the
  // question comes again.
  for (const char* wrong : {"13", "0", "-1"}) expected = expected + Records{kItemQuestion, wrong} + kInputError;
  expected = expected + Records{kItemQuestion, "4", " Enter the magnetic field magnitude [G]", "1500"} +
             kPhysicalSaved;
  EXPECT_EQ(s.transcript(), transcript_of(expected));
  Records file = default_physical_records();
  // Record 3 holds item 4's value, written in exponent form within an 11-column field: 1500
  // becomes " 1.5000E+03".
  file[3] = " 1.5000E+03 - magnetic field magnitude [G]";
  EXPECT_EQ(folder.read(kPhysicalFile), CaseFolder::crlf(file));
  // Only one pause of 2000 is made in the whole session, and it comes after the save. The refused
  // answers add none.
  EXPECT_EQ(s.front_end.sleeps(), std::vector<int>{2000});
}

TEST_F(Editor, SettingsItemOutsideTheListIsRefused) {
  // In the settings editor, 11 is past the list and 0 below it. Item 1 then takes 20000.
  Session s({"11", "0", "1", "20000"});
  set_default_values(s.run);
  edit_settings(s.run);
  EXPECT_EQ(
      s.transcript(),
      transcript_of(
          Records{kItemQuestion, "11"} + kInputError + Records{kItemQuestion, "0"} + kInputError +
          Records{kItemQuestion, "1", " Enter the length of input/output data arrays", "20000"} +
          kSettingsSaved));
  Records file = default_settings_records();
  // Integer records right-align the value in 11 columns: "20000" is preceded by six spaces.
  file[0] = "      20000 - length of input/output data arrays";
  EXPECT_EQ(folder.read(kSettingsFile), CaseFolder::crlf(file));
}

// A lone "/" keeps the item number of the same editor's previous visit; in
// that editor's first visit there is none.
TEST_F(Editor, SlashAtTheItemQuestionRepeatsThePreviousItemOfTheSameEditor) {
  // Trace of the answers. The first "/" is refused because the physical editor has no previous
  // item yet. "4" and "1500" are taken. The second visit's "/" goes straight to item 4's value
  // question, and "1600" is taken. The settings visit's "/" is refused, because the physical
  // editor's item does not count for it. Finally "9" and "2" are taken.
  Session s({"/", "4", "1500", "/", "1600", "/", "9", "2"});
  set_default_values(s.run);
  edit_physical(s.run);
  edit_physical(s.run);
  edit_settings(s.run);

  const std::string field = " Enter the magnetic field magnitude [G]";
  Records expected = Records{kItemQuestion, "/"} + kInputError +
                     Records{kItemQuestion, "4", field, "1500"} + kPhysicalSaved +
                     Records{kItemQuestion, "/", field, "1600"} + kPhysicalSaved +
                     Records{kItemQuestion, "/"} + kInputError +
                     Records{kItemQuestion, "9", " Enter the spline interpolation order: 1, 2 or 3", "2"} +
                     kSettingsSaved;
  EXPECT_EQ(s.transcript(), transcript_of(expected));
  Records file = default_physical_records();
  // Each save rewrites the file, so only the second visit's 1600 remains.
  file[3] = " 1.6000E+03 - magnetic field magnitude [G]";
  EXPECT_EQ(folder.read(kPhysicalFile), CaseFolder::crlf(file));
  // Settings item 9 stores the spline order in INTERMODE.
  EXPECT_EQ(s.run.INTERMODE, 2);
}

// ---- physical items 1 to 8 ---------------------------------------------------

struct ValueCase {
  // The item number as typed at the item question.
  const char* item;
  // The value question, which may span several records (see item 2).
  Records prompt;
  const char* typed;
  int record;  // index of the changed record
  const char* expected_record;
};
// Gives gtest a readable name for each parameter in failure messages instead of a byte dump.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << "item " << c.item << " typed " << c.typed; }


// Combines the Editor fixture's SetUp with one ValueCase per instantiation.
class PhysicalValue : public Editor, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(PhysicalValue, IsStoredAsTypedAndSaved) {
  const ValueCase& c = GetParam();
  // Exactly two answers are given, item then value, so any refusal would run out of input.
  Session s({c.item, c.typed});
  set_default_values(s.run);
  edit_physical(s.run);

  EXPECT_EQ(s.transcript(), transcript_of(Records{kItemQuestion, c.item} + c.prompt +
                                          Records{c.typed} + kPhysicalSaved));
  Records file = default_physical_records();
  // The record index is given per case because it does not always follow the item number: item 8
  // writes record 10.
  file[c.record] = c.expected_record;
  EXPECT_EQ(folder.read(kPhysicalFile), CaseFolder::crlf(file));
}

// Each case changes one physical record. The others must stay at the defaults written by SetUp.
INSTANTIATE_TEST_SUITE_P(
    Items, PhysicalValue,
    ::testing::Values(
        // an integer item takes a typed fraction truncated
        ValueCase{"1", {" Enter the atom mass number of your background gas"}, "2.5", 0,
                  "          2 - atom mass number"},
        // 95 characters: a first record of 80 columns, a second of 17
        ValueCase{"2",
                  {" Enter the interaction cross section one the infinity of your background gas wit",
                   " h its ions [m^2]"},
                  "3e-19", 1, " 3.0000E-19 - interaction cross section on the infinity [m^2]"},
        ValueCase{"3", {" Enter the relative polarizability of your background gas"}, "12.5", 2,
                  " 1.2500E+01 - relative polarizability"},
        ValueCase{"4", {" Enter the magnetic field magnitude [G]"}, "-700", 3,
                  "-7.0000E+02 - magnetic field magnitude [G]"},
        // a lone "/" leaves the value as it was
        ValueCase{"4", {" Enter the magnetic field magnitude [G]"}, "/", 3,
                  " 1.4000E+03 - magnetic field magnitude [G]"},
        ValueCase{"5", {" Enter the length of your chamber [m]"}, "1.5", 4,
                  " 1.5000E+00 - chamber length [m]"},
        ValueCase{"6", {" Enter the working radius of your chamber [m]"}, "0.3", 5,
                  " 3.0000E-01 - chamber radius [m]"},
        ValueCase{"7", {" Enter the ion temperature [eV]"}, "0.05", 6,
                  " 5.0000E-02 - ion temperature [eV]"},
        ValueCase{"8", {" Enter the number of electrodes arrays in your chamber"}, "-3", 10,
                  "         -3 - number of electrodes arrays"}));

// ---- physical item 9: floating electrodes ------------------------------------

const std::string kFloatingQuestion = " Is there a floating electrode? Yes - 1, No - 0";
// Shown once, followed by an empty record, when the floating electrodes are turned on.
const std::string kRewriteNote =
    " File 'Electrodes voltage.txt' will be rewrited after calculations";
const std::string kCountQuestion = " Enter the number of floating electrodes";

// Unlike the other prompts these have no leading space. The electrode number is appended exactly
// as given, so callers pass "*" from ten on.
std::string begin_prompt(const std::string& k) {
  return "Enter the radial coordinate of beginning of floating electrode number " + k;
}
std::string end_prompt(const std::string& k) {
  return "Enter the radial coordinate of ending of floating electrode number " + k;
}
// The value argument must already be the 11-column field, sign column included, as in "
// 5.0000E-02".
std::string begin_record(const std::string& value, const std::string& k) {
  return value + " - radial coordinate of beginning of floating electrode number " + k;
}
std::string end_record(const std::string& value, const std::string& k) {
  return value + " - radial coordinate of ending of floating electrode number " + k;
}

// Records 11 and 12 hold the switch and the electrode count, and the begin/end pairs are appended
// after the default records. The count is pairs.size()/2, right-aligned to 11 columns: three pairs
// give "3" after ten spaces.
Records physical_with_floating(const Records& pairs) {
  Records file = default_physical_records();
  file[11] = "          1 - floating electrode: 1 - Enabled, 0 - Disabled";
  std::string count = std::to_string(pairs.size() / 2);
  file[12] = std::string(11 - count.size(), ' ') + count + " - number of floating electrodes";
  return file + pairs;
}

// Puts two electrodes in both the run and the physical file, so the editor starts from a state
// where the two agree. The arrays are read one-based elsewhere, e.g. FLOATINGBEGIN(3).
void start_with_two_electrodes(Run& run, const CaseFolder& folder) {
  run.ELENABLE = 1;
  run.FLOATINGNUMBER = 2;
  run.FLOATINGBEGIN = GridArray{0.05, 0.15};
  run.FLOATINGEND = GridArray{0.1, 0.2};
  folder.write(kPhysicalFile,
               CaseFolder::crlf(physical_with_floating(
                   {begin_record(" 5.0000E-02", "1"), end_record(" 1.0000E-01", "1"),
                    begin_record(" 1.5000E-01", "2"), end_record(" 2.0000E-01", "2")})));
}

TEST_F(Editor, FloatingElectrodesRefuseWrongAnswersAndAskEveryPairAnew) {
  // Trace of the answers. "2" is refused at the yes/no question and "1" is taken. "0" is refused
  // as a count and "3" is taken. Then come six coordinates, begin and end for each electrode in
  // turn.
  Session s({"9", "2", "1", "0", "3", "0.01", "0.02", "0.03", "0.04", "0.05", "0.06"});
  set_default_values(s.run);
  start_with_two_electrodes(s.run, folder);
  edit_physical(s.run);

  // A refused answer repeats only its own question, not the item question.
  Records expected = Records{kItemQuestion, "9", kFloatingQuestion, "2"} + kInputError +
                     Records{kFloatingQuestion, "1", kRewriteNote, "", kCountQuestion, "0"} +
                     kInputError + Records{kCountQuestion, "3"};
  const char* typed[] = {"0.01", "0.02", "0.03", "0.04", "0.05", "0.06"};
  // For electrode k, typed[2k-2] is the beginning and typed[2k-1] the end: for k = 3 these are
  // "0.05" and "0.06".
  for (int k = 1; k <= 3; ++k) {
    expected = expected + Records{begin_prompt(std::to_string(k)), typed[2 * k - 2],
                                  end_prompt(std::to_string(k)), typed[2 * k - 1]};
  }
  expected = expected + kPhysicalSaved;
  EXPECT_EQ(s.transcript(), transcript_of(expected));

  // The arrays are resized to the new count of three rather than keeping the earlier two. The old
  // values 0.05 and 0.15 are replaced.
  ASSERT_EQ(s.run.FLOATINGBEGIN.size(), 3);
  ASSERT_EQ(s.run.FLOATINGEND.size(), 3);
  EXPECT_EQ(s.run.FLOATINGBEGIN(3), 0.05);
  EXPECT_EQ(s.run.FLOATINGEND(3), 0.06);
  EXPECT_EQ(folder.read(kPhysicalFile),
            CaseFolder::crlf(physical_with_floating(
                {begin_record(" 1.0000E-02", "1"), end_record(" 2.0000E-02", "1"),
                 begin_record(" 3.0000E-02", "2"), end_record(" 4.0000E-02", "2"),
                 begin_record(" 5.0000E-02", "3"), end_record(" 6.0000E-02", "3")})));
}

TEST_F(Editor, FloatingElectrodesOffThenOnAgainInOneRun) {
  // The first visit turns the electrodes off. The second turns them on again and asks for a fresh
  // list of two.
  Session s({"9", "0", "9", "1", "2", "0.1", "0.12", "0.2", "0.22"});
  set_default_values(s.run);
  start_with_two_electrodes(s.run, folder);

  edit_physical(s.run);
  EXPECT_EQ(s.run.ELENABLE, 0);
  EXPECT_EQ(s.run.FLOATINGNUMBER, 0);
  // Turned off, the count becomes 0 and the pair records are dropped. The saved file is then
  // exactly the defaults.
  EXPECT_EQ(folder.read(kPhysicalFile), CaseFolder::crlf(default_physical_records()));

  edit_physical(s.run);
  EXPECT_EQ(s.transcript(),
            transcript_of(Records{kItemQuestion, "9", kFloatingQuestion, "0"} + kPhysicalSaved +
                          Records{kItemQuestion, "9", kFloatingQuestion, "1", kRewriteNote, "",
                                  kCountQuestion, "2", begin_prompt("1"), "0.1", end_prompt("1"),
                                  "0.12", begin_prompt("2"), "0.2", end_prompt("2"), "0.22"} +
                          kPhysicalSaved));
  EXPECT_EQ(folder.read(kPhysicalFile),
            CaseFolder::crlf(physical_with_floating(
                {begin_record(" 1.0000E-01", "1"), end_record(" 1.2000E-01", "1"),
                 begin_record(" 2.0000E-01", "2"), end_record(" 2.2000E-01", "2")})));
}

// The electrode number stands in one column: from 10 on it shows "*".
TEST_F(Editor, ElectrodeNumbersFromTenOnShowAsStar) {
  // "9", "1" and "10" ask for ten electrodes. Then come twenty coordinates, 1e-3 to 20e-3.
  Records typed = {"9", "1", "10"};
  for (int i = 1; i <= 20; ++i) typed.push_back(std::to_string(i) + "e-3");
  Session s(typed);
  set_default_values(s.run);
  edit_physical(s.run);

  Records expected = Records{kItemQuestion, "9", kFloatingQuestion, "1", kRewriteNote, "",
                             kCountQuestion, "10"};
  Records pairs;
  for (int k = 1; k <= 10; ++k) {
    const std::string number = k < 10 ? std::to_string(k) : "*";
    // The first three answers are item, switch and count, so electrode k begins at index 3+2(k-1).
    // For k = 10 that is typed[21] = "19e-3", with the end at typed[22] = "20e-3".
    expected = expected + Records{begin_prompt(number), typed[3 + 2 * (k - 1)], end_prompt(number),
                                  typed[4 + 2 * (k - 1)]};
  }
  EXPECT_EQ(s.transcript(), transcript_of(expected + kPhysicalSaved));
  // The number shown is "*", but the tenth electrode is still stored at index 10.
  EXPECT_EQ(s.run.FLOATINGEND(10), 20e-3);
}

// A new list has no previous coordinate to keep: an answer without a value
// is asked again instead of being saved as nothing.
TEST_F(Editor, CoordinateWithoutValueIsAskedAgain) {
  // Floating electrodes start disabled here, so "/" at the first beginning coordinate has no value
  // to keep and is refused.
  Session s({"9", "1", "1", "/", "0.1", "0.2"});
  set_default_values(s.run);
  edit_physical(s.run);
  EXPECT_EQ(s.transcript(),
            transcript_of(Records{kItemQuestion, "9", kFloatingQuestion, "1", kRewriteNote, "",
                                  kCountQuestion, "1", begin_prompt("1"), "/"} +
                          kInputError + Records{begin_prompt("1"), "0.1", end_prompt("1"), "0.2"} +
                          kPhysicalSaved));
  EXPECT_EQ(folder.read(kPhysicalFile),
            CaseFolder::crlf(physical_with_floating(
                {begin_record(" 1.0000E-01", "1"), end_record(" 2.0000E-01", "1")})));
}

// ---- program settings ------------------------------------------------------

// One item whose answers are typed in turn; all but the last are refused.
struct SettingCase {
  const char* item;
  Records prompt;
  // Every answer but the last is expected to be refused.
  Records answers;
  int record;
  // The full record expected at index record, value and description.
  const char* expected_record;
};
void PrintTo(const SettingCase& c, std::ostream* os) {
  *os << "item " << c.item << " typed";
  for (const auto& a : c.answers) *os << " " << a;
}

class SettingValue : public Editor, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(SettingValue, RefusedAnswersAskTheWholeQuestionAgain) {
  const SettingCase& c = GetParam();
  // The item number followed by every answer in turn.
  Session s(Records{c.item} + c.answers);
  set_default_values(s.run);
  edit_settings(s.run);

  // asked_until_taken gives prompt and answer for each attempt, with an input error between
  // attempts.
  EXPECT_EQ(s.transcript(), transcript_of(Records{kItemQuestion, c.item} +
                                          asked_until_taken(c.prompt, c.answers) +
                                          kSettingsSaved));
  Records file = default_settings_records();
  file[c.record] = c.expected_record;
  EXPECT_EQ(folder.read(kSettingsFile), CaseFolder::crlf(file));
}

const Records kLengthPrompt = {" Enter the length of input/output data arrays"};
const Records kEdgePrompt = {" Enter the accuracy of calculation on the side surface of chamber [V]"};
const Records kNewtonPrompt = {" Enter the accuracy of calculation in each point [V]"};

// The refused answers show which values each item rejects. "0.5" is refused for item 1 just as "0"
// is. "-0" and "1e-400" are refused for item 2 along with 0, and 2 and -1 are refused for the
// yes/no items.
INSTANTIATE_TEST_SUITE_P(
    Items, SettingValue,
    ::testing::Values(
        SettingCase{"1", kLengthPrompt, {"5000"}, 0,
                    "       5000 - length of input/output data arrays"},
        // a grid needs at least one interval
        SettingCase{"1", kLengthPrompt, {"0", "-5", "0.5", "1"}, 0,
                    "          1 - length of input/output data arrays"},
        SettingCase{"2", kEdgePrompt, {"0.5"}, 1,
                    " 5.0000E-01 - accuracy of calculation on the side surface of chamber [V]"},
        // an accuracy of zero or less would never be met
        SettingCase{"2", kEdgePrompt, {"0", "-0.1", "-0", "1e-400", "0.2"}, 1,
                    " 2.0000E-01 - accuracy of calculation on the side surface of chamber [V]"},
        SettingCase{"3", kNewtonPrompt, {"0", "-1e-3", "1e-3"}, 2,
                    " 1.0000E-03 - accuracy of calculation in each point [V]"},
        SettingCase{"4", {" Should one to display plasma potential?", " Yes - 1; No - 0"},
                    {"2", "-1", "0"}, 3,
                    "          0 - plasma potential displaying: 1 - Enabled, 0 - Disabled"},
        SettingCase{"5", {" Should one to display electrodes voltage?", " Yes - 1; No - 0"},
                    {"0"}, 4,
                    "          0 - electrodes voltage displaying: 1 - Enabled, 0 - Disabled"},
        // 1.9 is taken as 1 and accepted
        SettingCase{"8", {" Should one to display intermediate iterations? Yes - 1; No - 0."},
                    {"2", "1.9"}, 9,
                    "          1 - intermediate iterations displaying: 1 - Enabled, 0 - Disabled"},
        SettingCase{"9", {" Enter the spline interpolation order: 1, 2 or 3"}, {"4", "0", "3"}, 10,
                    "          3 - interpolation order of data from file"},
        // "/" after a refused answer keeps the refused value: refused again
        SettingCase{"9", {" Enter the spline interpolation order: 1, 2 or 3"}, {"4", "/", "2"}, 10,
                    "          2 - interpolation order of data from file"},
        SettingCase{"10", {" Should one to autorange voltage? Yes - 1; No - 0."}, {"3", "1"}, 11,
                    "          1 - autoranging of voltage displaying: 1 - Enabled, 0 - Disabled"}));

// The multiplier is asked only after the switch is turned on; turned off,
// the multiplier stays and is still saved.
struct MultiplierCase {
  // The whole console input, item number first.
  Records typed;
  // Everything expected in the transcript between the item echo and the save confirmation.
  Records transcript_after_item;
  // Index of the switch record. The multiplier record directly follows it.
  int switch_record;
  const char* switch_value;
  const char* multiplier_value;
};
void PrintTo(const MultiplierCase& c, std::ostream* os) {
  for (const auto& a : c.typed) *os << a << " ";
}

class Multiplier : public Editor, public ::testing::WithParamInterface<MultiplierCase> {};

TEST_P(Multiplier, FollowsTheSwitch) {
  const MultiplierCase& c = GetParam();
  Session s(c.typed);
  set_default_values(s.run);
  edit_settings(s.run);
  EXPECT_EQ(s.transcript(), transcript_of(Records{kItemQuestion, c.typed[0]} +
                                          c.transcript_after_item + kSettingsSaved));
  Records file = default_settings_records();
  // Only the 11-column value field is replaced; the description after it stays as in the defaults.
  file[c.switch_record].replace(0, 11, c.switch_value);
  file[c.switch_record + 1].replace(0, 11, c.multiplier_value);
  EXPECT_EQ(folder.read(kSettingsFile), CaseFolder::crlf(file));
}

const Records kCurrentQuestion = {" Should one to display radial current?", " Yes - 1; No - 0"};
const Records kDensityQuestion = {" Should one to display electrodes current density?",
                                  " Yes - 1; No - 0"};

// When a switch is turned off, its multiplier keeps the default " 1.0000E+01". The switch of item
// 6 is record 5 and that of item 7 is record 7. A refused switch answer (5) repeats the switch
// question, and a negative multiplier is accepted.
INSTANTIATE_TEST_SUITE_P(
    Items, Multiplier,
    ::testing::Values(
        MultiplierCase{{"6", "0"}, kCurrentQuestion + Records{"0"}, 5, "          0", " 1.0000E+01"},
        MultiplierCase{{"6", "5", "1", "2.5"},
                       kCurrentQuestion + Records{"5"} + kInputError + kCurrentQuestion +
                           Records{"1", " Enter multiplication factor", "2.5"},
                       5, "          1", " 2.5000E+00"},
        MultiplierCase{{"7", "0"}, kDensityQuestion + Records{"0"}, 7, "          0", " 1.0000E+01"},
        MultiplierCase{{"7", "1", "-0.5"},
                       kDensityQuestion + Records{"1", " Enter multiplication factor", "-0.5"}, 7,
                       "          1", "-5.0000E-01"}));

TEST_F(Editor, FixedVoltageRangeIsStoredAsTypedInAnyOrder) {
  // Autoranging is turned off, then minimum 50 and maximum -50 are given. They are taken without a
  // check of their order.
  Session s({"10", "0", "50", "-50"});
  set_default_values(s.run);
  edit_settings(s.run);
  EXPECT_EQ(s.transcript(),
            transcript_of(Records{kItemQuestion, "10",
                                  " Should one to autorange voltage? Yes - 1; No - 0.", "0",
                                  " Enter the minimum displayed voltage [V]", "50",
                                  " Enter the maximum displayed voltage [V]", "-50"} +
                          kSettingsSaved));
  // UMIN and UMAX compare against float literals.
  EXPECT_EQ(s.run.UMIN, 50.0f);
  EXPECT_EQ(s.run.UMAX, -50.0f);
  Records file = default_settings_records();
  // Records 11 to 13 hold the switch, the minimum and the maximum.
  file[11] = "          0 - autoranging of voltage displaying: 1 - Enabled, 0 - Disabled";
  file[12] = " 5.0000E+01 - minimum of displayed voltage";
  file[13] = "-5.0000E+01 - maximum of displayed voltage";
  EXPECT_EQ(folder.read(kSettingsFile), CaseFolder::crlf(file));
}

// ---- a failure while typing ----------------------------------------------------

struct FailureCase {
  // Chooses edit_physical when true, edit_settings otherwise.
  bool physical;
  Records typed;
  // The Failure number the visit must end with.
  int number;
};
void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << (c.physical ? "physical" : "settings");
  for (const auto& a : c.typed) *os << " " << a;
}

class FailureWhileTyping : public Editor, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureWhileTyping, EndsTheRunAndLeavesTheSettingsFilesAsTheyWere) {
  const FailureCase& c = GetParam();
  Session s(c.typed);
  set_default_values(s.run);
  try {
    if (c.physical) {
      edit_physical(s.run);
    } else {
      edit_settings(s.run);
    }
    // Reached only if the editor returns normally. FAIL() also returns from the test body,
    // skipping the file checks below.
    FAIL() << "the visit ended without a failure";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number(), c.number);
  }
  // Both files still equal the defaults, and no pause was made. So each failure comes before any
  // save.
  EXPECT_EQ(folder.read(kPhysicalFile), CaseFolder::crlf(default_physical_records()));
  EXPECT_EQ(folder.read(kSettingsFile), CaseFolder::crlf(default_settings_records()));
  EXPECT_TRUE(s.front_end.sleeps().empty());
}

// A value beyond the range of float (about 3.4e38) or double (about 1.8e308) gives 64. Text where
// a number is expected gives 59, even at the item question, where an out-of-range number is merely
// refused. The settings case with "0" before "1e309" shows a refusal and the range failure in one
// visit. The last case asks for two electrodes but supplies one pair, so the input runs out and
// the failure is 24.
INSTANTIATE_TEST_SUITE_P(
    Answers, FailureWhileTyping,
    ::testing::Values(
        // beyond the single-precision range
        FailureCase{false, {"6", "1", "1e39"}, 64}, FailureCase{false, {"7", "1", "-4e38"}, 64},
        FailureCase{false, {"10", "0", "-10", "3.5e38"}, 64},
        // beyond the double-precision range
        FailureCase{true, {"4", "2e308"}, 64}, FailureCase{false, {"2", "0", "1e309"}, 64},
        // not a number
        FailureCase{true, {"abc"}, 59}, FailureCase{true, {"4", "x1400"}, 59},
        FailureCase{true, {"9", "1", "2", "0.1", "x"}, 59},
        FailureCase{true, {"12", "1.0", "room"}, 59},
        // the console input ends before the visit does
        FailureCase{true, {"9", "1", "2", "0.1", "0.2"}, 24}));

}  // namespace
}  // namespace mardovex::testing
