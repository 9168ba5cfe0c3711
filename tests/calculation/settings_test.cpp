// The settings files: count tests and reset questions, the defaults byte for
// byte, the read at start with its rewrite, the saves and the re-read.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calculation/stages.h"
#include "scenario.h"
#include "startup_case.h"

namespace mardovex::testing {
namespace {

// Replaces the record at a 1-based index, so with(r, 10, text) changes r[9], the background gas
// density record of the physical file; .at throws std::out_of_range for index 0 or past the end.
std::vector<std::string> with(std::vector<std::string> records, std::size_t index1,
                              const std::string& text) {
  records.at(index1 - 1) = text;
  return records;
}

// A started session: constants set, as the main program does first.
struct Started : Session {
  // set_physical_constants runs before any test step, so constants such as KBOLTZMANN and ECHARGE
  // are in place for the values derived from them.
  explicit Started(std::vector<std::string> typed) : Session(std::move(typed)) {
    set_physical_constants(run);
  }
};

TEST(StartupTest, FirstStartInAnEmptyFolderWritesBothDefaultFiles) {
  CaseFolder c;
  // One reply per question: the physical file is asked about first and the settings file second,
  // and each answer 1 writes that file's defaults.
  Started s({"1", "1"});
  EXPECT_TRUE(startup_test(s.run));
  EXPECT_EQ(s.transcript(),
            transcript_of(concat({kPhysicalQuestion, {"1"}, kSettingsQuestion, {"1"}})));
  EXPECT_EQ(c.read(kPhysicalFile), CaseFolder::crlf(default_physical_records()));
  EXPECT_EQ(c.read(kSettingsFile), CaseFolder::crlf(default_settings_records()));
  // The defaults pass through memory on their way into the files.
  EXPECT_EQ(s.run.NEUTRALTEMP, 298.0 * 1.3807e-23 / 1.60218e-19);
  // N comes from the default settings records: 10000.
  EXPECT_EQ(s.run.N, 10000);
}

TEST(StartupTest, ValidFilesAskNothingAndStayUntouched) {
  CaseFolder c;
  const std::string physical = CaseFolder::crlf(default_physical_records());
  // Bare values: labels are not examined.
  const std::string settings = CaseFolder::crlf(std::vector<std::string>(14, "7"));
  c.write(kPhysicalFile, physical);
  c.write(kSettingsFile, settings);
  // No replies are scripted and the transcript must stay empty, so neither question may be asked.
  Started s({});
  EXPECT_TRUE(startup_test(s.run));
  EXPECT_EQ(s.transcript(), "");
  // Both files are compared byte for byte with what was written: a file that passes its count test
  // is left unchanged.
  EXPECT_EQ(c.read(kPhysicalFile), physical);
  EXPECT_EQ(c.read(kSettingsFile), settings);
}

TEST(StartupTest, RepliesOtherThanExactlyOneOrZeroAskTheWholeQuestionAgain) {
  CaseFolder c;
  c.write(kSettingsFile, CaseFolder::crlf(default_settings_records()));
  // A lone "/" before any reply gives no answer; an empty line is passed
  // over; 1.0 counts as 1.
  Started s({"/", "2", "0.5", "-1", "", "1.0"});
  EXPECT_TRUE(startup_test(s.run));
  std::vector<std::string> expected;
  // Each rejected reply shows the whole question again, then the echoed reply and " Input error":
  // four rounds, for "/", "2", "0.5" and "-1".
  for (const char* reply : {"/", "2", "0.5", "-1"}) {
    expected = concat({expected, kPhysicalQuestion, {reply, " Input error"}});
  }
  // The fifth round shows the empty line passed over and "1.0" accepted, with no error line
  // between them.
  expected = concat({expected, kPhysicalQuestion, {"", "1.0"}});
  EXPECT_EQ(s.transcript(), transcript_of(expected));
  // The accepted reply wrote the default physical file; the valid settings file raised no
  // question.
  EXPECT_EQ(c.read(kPhysicalFile), CaseFolder::crlf(default_physical_records()));
}

TEST(StartupTest, ReplyLineWithSeveralNumbersGivesItsFirst) {
  CaseFolder c;
  c.write(kPhysicalFile, CaseFolder::crlf(default_physical_records()));
  // Only the physical file is present, so the one question is about settings; its reply line "1 0"
  // is read as 1 and the default settings file is written.
  Started s({"1 0"});
  EXPECT_TRUE(startup_test(s.run));
  EXPECT_EQ(c.read(kSettingsFile), CaseFolder::crlf(default_settings_records()));
}

TEST(StartupTest, AnswerZeroAtTheFirstQuestionExaminesNothingElse) {
  CaseFolder c;
  Started s({"0"});
  // false ends the start at the first question; the settings file is never examined, so it is not
  // created.
  EXPECT_FALSE(startup_test(s.run));
  EXPECT_EQ(c.read(kPhysicalFile), "");  // created empty by its count test
  EXPECT_FALSE(c.exists(kSettingsFile));
}

TEST(StartupTest, AnswerZeroAtTheSecondQuestionKeepsTheFirstFile) {
  CaseFolder c;
  c.write(kPhysicalFile, CaseFolder::crlf(default_physical_records()));
  // One record where 14 are needed: the count test fails and the settings question is asked.
  c.write(kSettingsFile, "1\r\n");
  Started s({"0"});
  EXPECT_FALSE(startup_test(s.run));
  // Only the settings question: the physical file with its 13 default records passed.
  EXPECT_EQ(s.transcript(), transcript_of(concat({kSettingsQuestion, {"0"}})));
  // Answer 0 leaves the failing file as it was.
  EXPECT_EQ(c.read(kSettingsFile), "1\r\n");
}

// Record counts: a file passes without a question or fails and asks.
struct CountCase {
  const char* name;
  std::vector<std::string> physical;  // empty: the default file
  std::vector<std::string> settings;  // empty: the default file
  // True when the physical file must fail its count test, so one reply "1" is scripted and its
  // question expected.
  bool asks_physical;
  bool asks_settings;
};

// Default records with record 13, the floating count, replaced, then cut or padded with radial
// coordinate records to count records. A passing file has 13 + 2 × count records, so 15 fits a
// count of 1. With count 12 the replaced record is cut off again.
std::vector<std::string> physical_with_count(int count, const std::string& record13) {
  std::vector<std::string> r = default_physical_records();
  r[12] = record13;
  r.resize(static_cast<std::size_t>(count), " 1.0000E-01 - radial coordinate");
  return r;
}

TEST(StartupTest, RecordCountsDecideTheQuestion) {
  std::vector<std::string> settings13 = default_settings_records();
  // Settings files of 13 and of 15 records both fail: the count test needs exactly 14.
  settings13.pop_back();
  std::vector<std::string> settings15 = default_settings_records();
  settings15.push_back(" 0.0000E+00 - one too many");
  // Worked counts: 15 records with count 0 should be 13 and with count 2 should be 17, and 13
  // records with count 1 should be 15, so all three ask. "1.0" reads as 1 and passes. The bare
  // cases show labels and value ranges are not checked here.
  const std::vector<CountCase> cases = {
      {"15 records, one floating electrode", physical_with_count(15, "1"), {}, false, false},
      {"15 records, none", physical_with_count(15, "0"), {}, true, false},
      {"15 records, two", physical_with_count(15, "2"), {}, true, false},
      {"13 records, one", physical_with_count(13, "1"), {}, true, false},
      {"13 records, -1", physical_with_count(13, "-1"), {}, true, false},
      {"12 records", physical_with_count(12, "0"), {}, true, false},
      {"15 records, count written as 1.0", physical_with_count(15, "1.0"), {}, false,
       false},
      // Read as double precision: a value above the single range passes.
      {"a value above the single range", with(default_physical_records(), 10, " 1.0000E+39"), {},
       false, false},
      {"bare values", {"40", "2.5e-19", "11.1", "1400", "2", "0.25", "0.025681", "5", "1",
                       "9.63756e18", "2", "1", "1", "0.05", "0.1"},
       {}, false, false},
      {"settings of 13 records", {}, settings13, false, true},
      {"settings of 15 records", {}, settings15, false, true},
      {"settings of 14 bare values", {}, std::vector<std::string>(14, "-3e300"), false, false},
  };
  // SCOPED_TRACE names the case in each failure; each case gets its own folder.
  for (const CountCase& cc : cases) {
    SCOPED_TRACE(cc.name);
    CaseFolder c;
    c.write(kPhysicalFile,
            CaseFolder::crlf(cc.physical.empty() ? default_physical_records() : cc.physical));
    c.write(kSettingsFile,
            CaseFolder::crlf(cc.settings.empty() ? default_settings_records() : cc.settings));
    std::vector<std::string> typed;
    std::vector<std::string> expected;
    // Replies are scripted only for files expected to fail, in the order the questions come,
    // physical before settings.
    if (cc.asks_physical) {
      typed.push_back("1");
      expected = concat({kPhysicalQuestion, {"1"}});
    }
    if (cc.asks_settings) {
      typed.push_back("1");
      expected = concat({expected, kSettingsQuestion, {"1"}});
    }
    Started s(typed);
    EXPECT_TRUE(startup_test(s.run));
    // The exact transcript shows no other question was asked.
    EXPECT_EQ(s.transcript(), transcript_of(expected));
  }
}

TEST(StartupTest, UnreadableRecordsEndTheStartBeforeAnyQuestion) {
  struct Case {
    const char* name;
    std::string physical;
    // Failure number startup_test must throw: 59 for a record that is not a number, 24 for an
    // empty record at the end, 64 for a value beyond double precision.
    int failure;
  };
  const std::vector<Case> cases = {
      {"not a number", CaseFolder::crlf(with(default_physical_records(), 5, "two metres")), 59},
      {"an empty line at the end", CaseFolder::crlf(default_physical_records()) + "\r\n", 24},
      {"beyond double precision", CaseFolder::crlf(with(default_physical_records(), 2, "1e400")),
       64},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CaseFolder c;
    c.write(kPhysicalFile, k.physical);
    // Replies are scripted but none may be used: the failure comes before any question.
    Started s({"1", "1"});
    try {
      // Expected to throw Failure; returning normally is reported as a test failure.
      startup_test(s.run);
      ADD_FAILURE() << "no failure";
    } catch (const Failure& f) {
      EXPECT_EQ(f.number(), k.failure);
    }
    EXPECT_EQ(s.transcript(), "");
    // A file that cannot be read is left exactly as written.
    EXPECT_EQ(c.read(kPhysicalFile), k.physical);
  }
}

// ---- start-up read and rewrite ----------------------------------------------

TEST(StartupRead, KeepsTheScannedConstantsAndRewritesThemIntoTheFile) {
  // startup_read keeps the constant-mode values already in memory, not records 8 to 10 of the
  // file, and writes them back into the physical file.
  CaseFolder c;
  c.write(kPhysicalFile, CaseFolder::crlf(default_physical_records()));
  c.write(kSettingsFile, CaseFolder::crlf(default_settings_records()));
  Started s({});
  // As the scan of the profile files leaves them: a varying temperature,
  // a density of 2.0, the default gas density.
  s.run.TECONST = -1.0;
  s.run.NECONST = 2.0;
  s.run.PCONST = 9.63756e18;
  startup_read(s.run);
  // Kept as set, not replaced by the file's default records.
  EXPECT_EQ(s.run.TECONST, -1.0);
  EXPECT_EQ(s.run.NECONST, 2.0);
  std::vector<std::string> expected = default_physical_records();
  // A varying temperature is written here as its value, -1.0000E+00, not as the "wasn't a
  // constant" text of the result headers.
  expected[7] = "-1.0000E+00 - electron temperature in constant mode [eV]";
  expected[8] = " 2.0000E+00 - electron density in constant mode [any]";
  EXPECT_EQ(c.read(kPhysicalFile), CaseFolder::crlf(expected));
  // The settings file ends equal to its default records, and nothing is shown.
  EXPECT_EQ(c.read(kSettingsFile), CaseFolder::crlf(default_settings_records()));
  EXPECT_EQ(s.transcript(), "");
}

TEST(StartupRead, TakesEveryValueOfBothFiles) {
  CaseFolder c;
  // Thirteen bare physical values with count 0 at record 13; records 8 to 10 hold 9s.
  c.write(kPhysicalFile, CaseFolder::crlf({"39.9", "1.5e-19", "3", "-250", "1.25", "0.125",
                                           "0.5", "9", "9", "9", "1.0", "0", "0"}));
  c.write(kSettingsFile,
          CaseFolder::crlf({"20", "0.5", "0.25", "0", "1.0", "0", "2.5", "1", "0.1", "1", "3",
                            "0", "-3.4e38", "1e-50"}));
  Started s({});
  // These constant-mode values are set before the read; the 9s in records 8 to 10 must not replace
  // them.
  s.run.TECONST = 5.0;
  s.run.NECONST = 1.0;
  s.run.PCONST = 4.0;
  startup_read(s.run);
  const mardovex::Run& r = s.run;
  EXPECT_EQ(r.ATOMNUMBER, 39);  // truncated
  EXPECT_EQ(r.INTERACTSECTION, 1.5e-19);
  EXPECT_EQ(r.POLARIZATION, 3.0);
  EXPECT_EQ(r.MAGNETICFIELD, -250.0);
  EXPECT_EQ(r.LENGTH, 1.25);
  EXPECT_EQ(r.RADIUS, 0.125);
  EXPECT_EQ(r.NEUTRALTEMP, 0.5);
  EXPECT_EQ(r.TECONST, 5.0);
  EXPECT_EQ(r.NECONST, 1.0);
  EXPECT_EQ(r.PCONST, 4.0);
  // FACESNUMBER comes from "1.0": a whole value written with a decimal point reads as the integer
  // 1.
  EXPECT_EQ(r.FACESNUMBER, 1);
  EXPECT_EQ(r.ELENABLE, 0);
  EXPECT_EQ(r.FLOATINGNUMBER, 0);
  // N = 20 from the first settings record.
  EXPECT_EQ(r.N, 20);
  EXPECT_EQ(r.EDGEACCURACY, 0.5);
  EXPECT_EQ(r.NEWTONACCURACY, 0.25);
  EXPECT_EQ(r.UENABLE, 0);
  EXPECT_EQ(r.UEENABLE, 1);
  EXPECT_EQ(r.IENABLE, 0);
  EXPECT_EQ(r.IMULTI, 2.5f);
  EXPECT_EQ(r.IDENENABLE, 1);
  EXPECT_EQ(r.IDENMULTI, 0.1f);  // read as single precision, not through a double
  EXPECT_EQ(r.ITERENABLE, 1);
  EXPECT_EQ(r.INTERMODE, 3);
  EXPECT_EQ(r.SCROLLING, 0);
  // -3.4e38 lies within the single range and keeps its value.
  EXPECT_EQ(r.UMIN, -3.4e38f);
  EXPECT_EQ(r.UMAX, 0.0f);  // below the single range: zero
  // The bare values come back with their labels.
  EXPECT_EQ(c.read(kPhysicalFile),
            CaseFolder::crlf({
                "         39 - atom mass number",
                " 1.5000E-19 - interaction cross section on the infinity [m^2]",
                " 3.0000E+00 - relative polarizability",
                "-2.5000E+02 - magnetic field magnitude [G]",
                " 1.2500E+00 - chamber length [m]",
                " 1.2500E-01 - chamber radius [m]",
                " 5.0000E-01 - ion temperature [eV]",
                " 5.0000E+00 - electron temperature in constant mode [eV]",
                " 1.0000E+00 - electron density in constant mode [any]",
                " 4.0000E+00 - background gas density in constant mode [m^-3]",
                "          1 - number of electrodes arrays",
                "          0 - floating electrode: 1 - Enabled, 0 - Disabled",
                "          0 - number of floating electrodes",
            }));
}

// Default physical records with the floating switch and count replaced in their labelled layout,
// then the begin and end values appended bare, one ES11.4 field per record; the rewrite adds the
// labels.
std::vector<std::string> with_floating(std::int32_t elenable, std::int32_t count,
                                       const std::vector<std::pair<double, double>>& pairs) {
  std::vector<std::string> r = default_physical_records();
  // I11 puts the integer right-justified in 11 columns, and the label text follows.
  r[11] = write_fixed(Layout("(I11, A)"),
                      {elenable, std::string_view(" - floating electrode: 1 - Enabled, 0 - Disabled")});
  r[12] = write_fixed(Layout("(I11, A)"),
                      {count, std::string_view(" - number of floating electrodes")});
  for (const auto& [b, e] : pairs) {
    r.push_back(write_fixed(Layout("(ES11.4)"), {b}));
    r.push_back(write_fixed(Layout("(ES11.4)"), {e}));
  }
  return r;
}

// The physical file as given and the default settings file, then the read
// at start with the constant-mode values a scan of the default profiles
// leaves.
void start_on(const CaseFolder& c, Started& s, const std::vector<std::string>& physical) {
  c.write(kPhysicalFile, CaseFolder::crlf(physical));
  c.write(kSettingsFile, CaseFolder::crlf(default_settings_records()));
  s.run.TECONST = 5.0;
  s.run.NECONST = 1.0;
  s.run.PCONST = 9.63756e18;
  // startup_read reads and rewrites the physical file; tests examine the rewrite afterwards.
  startup_read(s.run);
}

TEST(StartupRead, FloatingElectrodesAreReadAndWrittenBackInTheirLayout) {
  CaseFolder c;
  Started s({});
  // Switch 1 and count 2, so the file has 13 + 4 = 17 records.
  start_on(c, s, with_floating(1, 2, {{0.05, 0.1}, {0.15, 0.2}}));
  ASSERT_EQ(s.run.FLOATINGBEGIN.size(), 2);
  ASSERT_EQ(s.run.FLOATINGEND.size(), 2);
  // The lists run from index 1 to FLOATINGNUMBER.
  EXPECT_EQ(s.run.FLOATINGBEGIN(1), 0.05);
  EXPECT_EQ(s.run.FLOATINGEND(1), 0.1);
  EXPECT_EQ(s.run.FLOATINGBEGIN(2), 0.15);
  EXPECT_EQ(s.run.FLOATINGEND(2), 0.2);
  std::vector<std::string> expected = default_physical_records();
  expected[11] = "          1 - floating electrode: 1 - Enabled, 0 - Disabled";
  expected[12] = "          2 - number of floating electrodes";
  // Each bare value comes back in ES11.4 with its label and electrode number.
  for (const char* r : {
           " 5.0000E-02 - radial coordinate of beginning of floating electrode number 1",
           " 1.0000E-01 - radial coordinate of ending of floating electrode number 1",
           " 1.5000E-01 - radial coordinate of beginning of floating electrode number 2",
           " 2.0000E-01 - radial coordinate of ending of floating electrode number 2",
       }) {
    expected.push_back(r);
  }
  EXPECT_EQ(c.read(kPhysicalFile), CaseFolder::crlf(expected));
}

TEST(StartupRead, ElectrodesTenAndAboveCarryAStarAndStillReadBack) {
  CaseFolder c;
  std::vector<std::pair<double, double>> pairs;
  // Electrode k begins at 0.01k and ends 0.005 further on: electrode 10 spans 0.1 to 0.105.
  for (int k = 1; k <= 10; ++k) pairs.push_back({0.01 * k, 0.01 * k + 0.005});
  Started s({});
  start_on(c, s, with_floating(1, 10, pairs));
  const std::string written = c.read(kPhysicalFile);
  // Electrode 10 carries an asterisk in place of its number, in both of its records.
  EXPECT_NE(written.find(" 1.0000E-01 - radial coordinate of beginning of floating electrode "
                         "number *\r\n 1.0500E-01 - radial coordinate of ending of floating "
                         "electrode number *\r\n"),
            std::string::npos);
  // Electrode 9 still carries its digit.
  EXPECT_NE(written.find("number 9\r\n"), std::string::npos);
  // Read again (as a re-read does) the starred records give their numbers.
  reread_settings(s.run);
  // The asterisk does not stop the read: only the values are taken, so electrode 10 comes back
  // from 1.0000E-01 and 1.0500E-01.
  EXPECT_EQ(s.run.FLOATINGNUMBER, 10);
  EXPECT_EQ(s.run.FLOATINGBEGIN(10), 0.1);
  EXPECT_EQ(s.run.FLOATINGEND(10), 0.105);
}

TEST(StartupRead, FloatingElectrodesCountOnlyWhileEnabled) {
  struct Case {
    const char* name;
    std::vector<std::string> file;
    std::int32_t elenable;
  };
  // In all three cases the read leaves no electrodes: switch 0 or 2 ignores the count, and switch
  // 1 with count 0 has none.
  const std::vector<Case> cases = {
      // Hand-made: a count with the switch off reads as no floating electrodes.
      {"switched off with two", with_floating(0, 2, {{0.05, 0.1}, {0.15, 0.2}}), 0},
      {"switch 2 with one", with_floating(2, 1, {{0.05, 0.1}}), 2},
      {"enabled with none", with_floating(1, 0, {}), 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CaseFolder c;
    Started s({});
    start_on(c, s, k.file);
    // No electrodes, and the begin list has size 0.
    EXPECT_EQ(s.run.FLOATINGNUMBER, 0);
    EXPECT_EQ(s.run.FLOATINGBEGIN.size(), 0);
    // The rewrite keeps the switch as it stood, writes the count record of the defaults and drops
    // the electrode records, leaving 13 records.
    std::vector<std::string> expected = default_physical_records();
    expected[11] = write_fixed(Layout("(I11, A)"),
                               {k.elenable, std::string_view(" - floating electrode: 1 - Enabled, 0 - Disabled")});
    EXPECT_EQ(c.read(kPhysicalFile), CaseFolder::crlf(expected));
    // The rewritten file passes the next start's count test.
    Started next({});
    // Built in the same folder, next reads the rewritten file: its 13 records pass the count test,
    // so no question is asked.
    EXPECT_TRUE(startup_test(next.run));
    EXPECT_EQ(next.transcript(), "");
  }
}

// ---- saves --------------------------------------------------------------------

TEST(Saves, WriteFromMemoryConfirmAndPause) {
  CaseFolder c;
  Started s({});
  set_default_values(s.run);
  // NEUTRALTEMP is set from 298 × KBOLTZMANN / ECHARGE, the value the first start writes into the
  // default physical file.
  s.run.NEUTRALTEMP = 298.0 * s.run.KBOLTZMANN / s.run.ECHARGE;
  save_physical(s.run);
  save_settings(s.run);
  EXPECT_EQ(c.read(kPhysicalFile), CaseFolder::crlf(default_physical_records()));
  EXPECT_EQ(c.read(kSettingsFile), CaseFolder::crlf(default_settings_records()));
  EXPECT_EQ(s.transcript(), transcript_of({" Your physical parameters have been saved", "",
                                           " Your program settings have been saved", ""}));
  // Each save shows its message, then a blank line, and pauses 2000 on the front end.
  EXPECT_EQ(s.front_end.sleeps(), (std::vector<int>{2000, 2000}));
}

TEST(Saves, SettingsRecordsKeepSinglePrecisionValuesAndLongLabelsWhole) {
  CaseFolder c;
  Started s({});
  set_default_values(s.run);
  s.run.IMULTI = 0.1f;  // stored slightly above 0.1
  s.run.UMIN = -1.0e-5f;
  // The smallest 32-bit value: its 11 characters fill the I11 field exactly.
  s.run.N = -2147483647 - 1;
  // write_settings_file writes the file alone: no message and no pause, unlike save_settings.
  write_settings_file(s.run);
  std::vector<std::string> expected = default_settings_records();
  expected[0] = "-2147483648 - length of input/output data arrays";
  // 0.1f, stored a little above 0.1, still prints as 1.0000E-01 at four decimals.
  expected[6] = " 1.0000E-01 - multiplication factor for radial current";
  expected[12] = "-1.0000E-05 - minimum of displayed voltage";
  EXPECT_EQ(c.read(kSettingsFile), CaseFolder::crlf(expected));
  EXPECT_EQ(s.transcript(), "");
  EXPECT_TRUE(s.front_end.sleeps().empty());
}

// ---- re-read ----------------------------------------------------------------

TEST(Reread, TakesEveryRecordAndSetsTheGridStep) {
  CaseFolder c;
  Started s({});
  set_default_values(s.run);
  // The saves write these values rounded to ES11.4; the re-read must bring back the rounded
  // values.
  s.run.NEUTRALTEMP = 0.0256805477536856;
  s.run.TECONST = 5.123456;
  save_physical(s.run);
  save_settings(s.run);
  // Values in memory that the files do not hold are replaced.
  s.run.NEUTRALTEMP = 1.0;
  s.run.TECONST = -1.0;
  // N = 3 in memory must give way to the 10000 of the settings file.
  s.run.N = 3;
  reread_settings(s.run);
  EXPECT_EQ(s.run.NEUTRALTEMP, 0.025681);  // five significant digits
  EXPECT_EQ(s.run.TECONST, 5.1235);  // records 8 to 10 are taken this time
  EXPECT_EQ(s.run.NECONST, 1.0);
  EXPECT_EQ(s.run.PCONST, 9.6376e18);
  EXPECT_EQ(s.run.N, 10000);
  // H is RADIUS / N, set by the re-read: 0.25 / 10000 = 2.5e-5.
  EXPECT_EQ(s.run.H, 2.5e-5);
  EXPECT_EQ(s.run.H, 0.25 / 10000.0);
}

TEST(Reread, GridStepDividesInDoublePrecision) {
  CaseFolder c;
  Started s({});
  set_default_values(s.run);
  s.run.RADIUS = 0.3;
  // 0.3 / 7 has no exact binary value, so matching the double quotient bit for bit rules out a
  // quotient formed in single precision.
  s.run.N = 7;
  save_physical(s.run);
  save_settings(s.run);
  reread_settings(s.run);
  EXPECT_EQ(s.run.H, 0.3 / 7.0);
}

TEST(Reread, FloatingListsFollowTheCountStoredNow) {
  CaseFolder c;
  Started s({});
  // One electrode at first, so the lists have size 1 before the file changes.
  start_on(c, s, with_floating(1, 1, {{0.05, 0.1}}));
  ASSERT_EQ(s.run.FLOATINGBEGIN.size(), 1);

  // Changed by hand while the menu was shown: three electrodes now.
  c.write(kPhysicalFile,
          CaseFolder::crlf(with_floating(1, 3, {{0.01, 0.02}, {0.03, 0.04}, {0.05, 0.06}})));
  // The re-read sizes both lists by the count now in the file, 3, not by the 1 in memory.
  reread_settings(s.run);
  ASSERT_EQ(s.run.FLOATINGNUMBER, 3);
  ASSERT_EQ(s.run.FLOATINGBEGIN.size(), 3);
  ASSERT_EQ(s.run.FLOATINGEND.size(), 3);
  EXPECT_EQ(s.run.FLOATINGBEGIN(3), 0.05);
  EXPECT_EQ(s.run.FLOATINGEND(3), 0.06);

  // And switched off by hand: no floating electrodes.
  c.write(kPhysicalFile,
          CaseFolder::crlf(with_floating(0, 3, {{0.01, 0.02}, {0.03, 0.04}, {0.05, 0.06}})));
  reread_settings(s.run);
  // Switch 0 gives no electrodes, though the file still holds count 3 and six electrode records.
  EXPECT_EQ(s.run.FLOATINGNUMBER, 0);
}

TEST(Reread, AShortenedFileIsTheEndOfFileFailure) {
  CaseFolder c;
  c.write(kSettingsFile, CaseFolder::crlf(default_settings_records()));
  std::vector<std::string> physical = default_physical_records();
  // Twelve records: record 13, the floating count, is missing.
  physical.resize(12);
  c.write(kPhysicalFile, CaseFolder::crlf(physical));
  Started s({});
  try {
    reread_settings(s.run);
    ADD_FAILURE() << "no failure";
  } catch (const Failure& f) {
    // 24, the same number an empty record at the end of the physical file gives at start.
    EXPECT_EQ(f.number(), 24);
  }
}

}  // namespace
}  // namespace mardovex::testing
