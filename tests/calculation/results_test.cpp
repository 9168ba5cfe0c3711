// The result files: headers for constant and varying profiles and for
// floating electrodes, the data records, and whole calculations on small
// case folders compared byte for byte with stored result files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "calculation_case.h"

namespace mardovex::testing {
namespace {
using namespace calc;

// Quiet NaN used as a constant-mode value; the header test expects it as a right-justified "NaN"
// in the 11-column field, not as the varying-profile text.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Tests reach these by index: [0] is the plasma potential file, [1] the radial current file and
// [2] the electrodes current density file, and the loops over all three rely on the same order.
const char* kResultNames[] = {"Plasma potential.txt", "Radial current.txt",
                              "Electrodes current density.txt"};

// Reads from the output folder of the case folder, which is the working directory; a file that
// cannot be read comes back as an empty string, so a missing result shows up as a mismatch.
std::string result_file(const CaseFolder& folder, const char* name) {
  return folder.read(std::string(kOutputFolder) + "/" + name);
}

// A run of N = 2 with known results, written without a calculation.
struct Written {
  // Declared first so it is built first: the temporary folder is the working directory before the
  // session and run exist, and it is restored and removed only after they are destroyed.
  CaseFolder folder;
  // No typed lines: nothing these tests call reads from the scripted console.
  Session session{{}};
  mardovex::Run& run = session.run;
  Written() {
    // Defaults, then the grid size, then load_in_memory; the arrays set after it hold one value
    // per grid point, k = 0 to N, so N = 2 gives three points, at radius 0, 0.125 and 0.25 in the
    // expected files.
    set_default_values(run);
    run.N = 2;
    load_in_memory(run);
    run.UPLASMA = GridArray{-3.5, 12.25, 26.875};
    // The radial current file expects each CURRENT value times the CONST1 value of the same point:
    // -2.0e-6 times 3.0e13 gives -6.0000E+07, while 4.5e-6 times 1.0 stays 4.5000E-06.
    run.CURRENT = GridArray{0.0, -2.0e-6, 4.5e-6};
    run.CONST1 = GridArray{2.24274e13, 3.0e13, 1.0};
    // Negative zero at the axis is expected as " 0.0000E+00", without a minus sign.
    run.CURRENTDEN = GridArray{-0.0, -1.6057e-4, 3.8231e-5};
  }
  // Records without their CR LF, so tests index them: 0 to 5 are the fixed physical lines and 6 to
  // 8 the three constant-mode lines.
  std::vector<std::string> plasma_records() { return records_of(result_file(folder, kResultNames[0])); }
};

// The six records every result file opens with, holding the default values, followed by the
// caller's records in file order.
std::vector<std::string> header_with(std::vector<std::string> middle) {
  std::vector<std::string> h = {
      " Physical parameters that used in calculations:",
      "         40 - atom mass number",
      " 2.5000E-19 - interaction cross section on the infinity [m^2]",
      " 1.1100E+01 - relative polarizability",
      " 1.4000E+03 - magnetic field magnitude [G]",
      " 2.5681E-02 - ion temperature [eV]",
  };
  h.insert(h.end(), middle.begin(), middle.end());
  return h;
}

// All three files carry the same 12 header records, then the title and one record per grid point.
TEST(ResultFiles, WholeFileForConstantProfiles) {
  Written w;
  write_result_files(w.run);
  // With the default constant-mode values all three profile lines carry numbers; the two-space
  // record ends the header before the title.
  std::vector<std::string> expected = header_with({
      " 5.0000E+00 - electron temperature (constant) [eV]",
      " 1.0000E+00 - electron density (constant) [any]",
      " 9.6376E+18 - background gas density (constant) [m^-3]",
      "          2 - number of electrodes arrays",
      "          0 - number of floating electrodes",
      "  ",
  });
  // The three files share one header and differ only from the title on.
  std::vector<std::string> plasma = expected, current = expected, density = expected;
  plasma.insert(plasma.end(), {" radius      plasma potential", " 0.0000E+00  -3.5000E+00",
                               " 1.2500E-01   1.2250E+01", " 2.5000E-01   2.6875E+01"});
  current.insert(current.end(), {" radius      radial current", " 0.0000E+00   0.0000E+00",
                                 " 1.2500E-01  -6.0000E+07", " 2.5000E-01   4.5000E-06"});
  density.insert(density.end(), {" radius      radial current density", " 0.0000E+00   0.0000E+00",
                                 " 1.2500E-01  -1.6057E-04", " 2.5000E-01   3.8231E-05"});
  // crlf ends every record, the last included, so a missing final CR LF fails the comparison.
  EXPECT_EQ(result_file(w.folder, kResultNames[0]), CaseFolder::crlf(plasma));
  EXPECT_EQ(result_file(w.folder, kResultNames[1]), CaseFolder::crlf(current));
  EXPECT_EQ(result_file(w.folder, kResultNames[2]), CaseFolder::crlf(density));
}

TEST(ResultFiles, HeaderLinesForEachConstantModeValue) {
  struct Case {
    const char* name;
    double te, ne, gas;
    std::vector<std::string> lines;
  };
  // Each case sets the three constant-mode values and gives the three header records expected at
  // positions 6 to 8 of the plasma potential file.
  const std::vector<Case> cases = {
      {"all varying", -1.0, -1.0, -1.0,
       {" electron temperature wasn't a constant", " electron density wasn't a constant",
        " background gas density wasn't a constant"}},
      {"zero and negative are values", 0.0, -2.0, -1.0,
       {" 0.0000E+00 - electron temperature (constant) [eV]",
        "-2.0000E+00 - electron density (constant) [any]",
        " background gas density wasn't a constant"}},
      // Only -1.0 itself marks a varying profile: other negative values,
      // those next to -1.0 included, are written as they are.
      {"other negatives are values", -2.5, -1.0, -9.63756e18,
       {"-2.5000E+00 - electron temperature (constant) [eV]",
        " electron density wasn't a constant",
        "-9.6376E+18 - background gas density (constant) [m^-3]"}},
      {"next to -1 is a value", std::nextafter(-1.0, -2.0), std::nextafter(-1.0, 0.0), -1.0,
       {"-1.0000E+00 - electron temperature (constant) [eV]",
        "-1.0000E+00 - electron density (constant) [any]",
        " background gas density wasn't a constant"}},
      {"NaN is a value", kNaN, 1.0, 9.63756e18,
       {"        NaN - electron temperature (constant) [eV]",
        " 1.0000E+00 - electron density (constant) [any]",
        " 9.6376E+18 - background gas density (constant) [m^-3]"}},
  };
  // A fresh Written per case, so no file or run value carries over. The nextafter case shows the
  // check is on the value, not the printed text: both neighbours print as -1.0000E+00 yet neither
  // is taken for a varying profile.
  for (const auto& k : cases) {
    Written w;
    w.run.TECONST = k.te;
    w.run.NECONST = k.ne;
    w.run.PCONST = k.gas;
    write_result_files(w.run);
    const auto records = w.plasma_records();
    // Guards the highest index read below, 6 + 2 = 8; a short file stops this case with its name.
    ASSERT_GE(records.size(), 9u) << k.name;
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(records[6 + i], k.lines[i]) << k.name;
  }
}

TEST(ResultFiles, FloatingElectrodesTenAndAboveEndWithAnAsterisk) {
  Written w;
  w.run.ELENABLE = 0;  // the header lists the electrodes whatever the switch
  w.run.FLOATINGNUMBER = 11;
  // Sized 11 and filled from index 1, so the loop reaches FLOATINGBEGIN(1) to FLOATINGBEGIN(11).
  w.run.FLOATINGBEGIN = GridArray(11);
  w.run.FLOATINGEND = GridArray(11);
  for (std::int64_t k = 1; k <= 11; ++k) {
    w.run.FLOATINGBEGIN(k) = 0.01 * static_cast<double>(k);
    w.run.FLOATINGEND(k) = 0.01 * static_cast<double>(k) + 0.005;
  }
  write_result_files(w.run);
  const auto records = w.plasma_records();
  // 11 header records up to the floating count, two per electrode for 11 electrodes, the blank
  // record and the title, then three data records for N = 2.
  ASSERT_EQ(records.size(), 11u + 22u + 2u + 3u);
  EXPECT_EQ(records[10], "         11 - number of floating electrodes");
  EXPECT_EQ(records[11],
            " 1.0000E-02 - radial coordinate of beginning of floating electrode number 1");
  EXPECT_EQ(records[12], " 1.5000E-02 - radial coordinate of ending of floating electrode number 1");
  // Electrode 10 begins at record 11 + 2 × 9 = 29, and its number is written as an asterisk.
  EXPECT_EQ(records[29],
            " 1.0000E-01 - radial coordinate of beginning of floating electrode number *");
  // The ending of electrode 11, record 11 + 2 × 10 + 1 = 32, is the last electrode record and also
  // carries the asterisk.
  EXPECT_EQ(records[32], " 1.1500E-01 - radial coordinate of ending of floating electrode number *");
  EXPECT_EQ(records[33], "  ");
  EXPECT_EQ(records[34], " radius      plasma potential");
}

// coefficient_setup runs before the write, yet record 4 still shows the field as it was set:
// 1234.5 written as 1.2345E+03.
TEST(ResultFiles, FieldStandsInGaussAfterTheSetUp) {
  Written w;
  w.run.MAGNETICFIELD = 1234.5;
  coefficient_setup(w.run);
  write_result_files(w.run);
  EXPECT_EQ(w.plasma_records()[4], " 1.2345E+03 - magnetic field magnitude [G]");
}

TEST(ResultFiles, ConvergedBeforeAnyMarchWritesNaNForEveryUnwrittenPoint) {
  Written w;
  coefficient_setup(w.run);
  // A tolerance of 2e10 lets outer_iteration report Converged at its first check, before any march
  // fills the grid.
  w.run.EDGEACCURACY = 2e10;
  ASSERT_EQ(outer_iteration(w.run), Outcome::Converged);
  write_result_files(w.run);
  for (const char* name : kResultNames) {
    const auto records = records_of(result_file(w.folder, name));
    // 13 records come before the data: the 12 header records and the title, then one data record
    // per point of N = 2.
    ASSERT_EQ(records.size(), 13u + 3u) << name;
    EXPECT_EQ(records[13], " 0.0000E+00          NaN") << name;
    EXPECT_EQ(records[14], " 1.2500E-01          NaN") << name;
  }
  // Only the side surface holds the set-up's first-test value.
  EXPECT_EQ(records_of(result_file(w.folder, kResultNames[0]))[15], " 2.5000E-01   1.0000E+10");
}

TEST(ResultFiles, AreWrittenAnewOverLongerFilesOfAnEarlierRun) {
  Written w;
  write_result_files(w.run);
  std::vector<std::string> fresh;
  for (const char* name : kResultNames) fresh.push_back(result_file(w.folder, name));
  // Three times the size of a fresh plasma potential file, filled with 'x', so any part of the
  // earlier content left behind would show in the comparison.
  const std::string earlier(fresh[0].size() * 3, 'x');
  for (const char* name : kResultNames) w.folder.write(std::string(kOutputFolder) + "/" + name, earlier);
  write_result_files(w.run);
  for (std::size_t i = 0; i < 3; ++i) {
    // Equal byte for byte to the first write: each file is replaced whole, its earlier length
    // included.
    EXPECT_EQ(result_file(w.folder, kResultNames[i]), fresh[i]) << kResultNames[i];
  }
}

// ---- whole calculations on stored case folders --------------------------------

struct StoredCase {
  // Folder name under tests/fixtures; it holds a "case" tree copied into the case folder and an
  // "expected" tree with the three result files.
  const char* fixture;
  // Exit code MARDOVEX must return; 2 also requires the transcript to report non-convergence.
  int exit_code;
};

// Runs the whole calculation on a stored case, then checks the result files, their record counts,
// the end of the transcript and that every scripted reply was used.
void run_stored_case(const StoredCase& k) {
  CaseFolder folder;
  const fs::path fixture = source_dir() / "tests" / "fixtures" / k.fixture;
  folder.copy_from(fixture / "case");
  // Two scripted replies, "1" and an empty line; lines_left at the end checks that the run took
  // both.
  Session session({"1", ""});
  // Runs on session.run, whose seed Session fixed at 12345.
  const int code = MARDOVEX(session.run);
  EXPECT_EQ(code, k.exit_code) << k.fixture;
  for (const char* name : kResultNames) {
    const std::string written = result_file(folder, name);
    EXPECT_EQ(written, read_file(fixture / "expected" / name)) << k.fixture << ": " << name;
    // One data record per grid point after the 13 header records, the
    // blank one and the title.
    EXPECT_EQ(records_of(written).size(), 15u + 21u) << k.fixture << ": " << name;
  }
  const std::string transcript = session.transcript();
  const std::string closing = "\n \n The program has finished calculations\n\n";
  // Guards the substr below against a transcript shorter than the closing text.
  ASSERT_GE(transcript.size(), closing.size());
  EXPECT_EQ(transcript.substr(transcript.size() - closing.size()), closing) << k.fixture;
  // The message may stand anywhere in the transcript. Its presence must match the code-2 case
  // exactly, so a converged run that printed it fails too.
  const bool said_not_converged = transcript.find("\n Not converged, edge error") != std::string::npos;
  EXPECT_EQ(said_not_converged, k.exit_code == 2) << k.fixture;
  EXPECT_EQ(session.front_end.lines_left(), 0u);
}

TEST(WholeCalculation, ConvergesAndWritesTheStoredResultFiles) {
  run_stored_case({"calc_small", 0});
}

TEST(WholeCalculation, NotConvergedAfterStageTenStillWritesItsFilesAndEndsWithCodeTwo) {
  run_stored_case({"calc_not_converged", 2});
}

}  // namespace
}  // namespace mardovex::testing
