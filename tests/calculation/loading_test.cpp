// The profile files: the constant-mode scan at start and the loading step of
// a calculation (copy, interpolation, the electrode voltage file as the
// grid, and the refusals that send the user back to the menu).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "calculation_case.h"
#include "tests/text/held_memory.h"

namespace mardovex::testing {
namespace {
using namespace calc;

const std::string kTemperature = "Input files/Electron temperature.txt";
const std::string kDensity = "Input files/Electron density.txt";
const std::string kGas = "Input files/Background gas density.txt";
const std::string kVoltage = "Input files/Electrodes voltage.txt";

std::string record(double radius, double value) {
  return write_free({radius, value})[0];
}

// n+1 records on the grid of n intervals of RADIUS 0.25, one value.
std::string constant_file(std::int32_t n, double value) { return profile_records(n, 0.25 / n, value); }

struct ScanCase {
  const char* name;
  std::string bytes;
  double expected;
};

TEST(ConstantModeScan, FindsTheCommonValueOrMinusOne) {
  const std::vector<ScanCase> cases = {
      {"all equal", constant_file(10, 5.0), 5.0},
      {"one record", CaseFolder::crlf({record(0.0, 5.0)}), 5.0},
      {"one record, no line end", record(0.0, 5.0), 5.0},
      // Reading stops at the first differing value: the text after it is
      // never read.
      {"differs, then text", CaseFolder::crlf({record(0, 5.0), record(0.1, 5.0), record(0.2, 6.0),
                                               "not a number"}),
       -1.0},
      {"all minus one", constant_file(3, -1.0), -1.0},
      {"minus one first, then text", CaseFolder::crlf({record(0, -1.0), "garbage"}), -1.0},
      {"differs in the last bit", CaseFolder::crlf({record(0, 5.0), record(0.1, 5.00000000000001)}),
       -1.0},
      {"zero", constant_file(2, 0.0), 0.0},
  };
  for (const auto& k : cases) {
    CaseFolder folder;
    Session session{{}};
    folder.write(kTemperature, k.bytes);
    folder.write(kDensity, constant_file(4, 1.0));
    folder.write(kGas, constant_file(4, 9.63756e18));
    constant_mode_scan(session.run);
    EXPECT_TRUE(same_bits(session.run.TECONST, k.expected)) << k.name;
    EXPECT_EQ(session.run.NECONST, 1.0) << k.name;
    EXPECT_EQ(session.run.PCONST, 9.63756e18) << k.name;
  }
}

TEST(ConstantModeScan, EmptyFileOrTrailingEmptyLineIsTheEndOfFileFailure) {
  for (const std::string& bytes : {std::string(), constant_file(2, 5.0) + "\r\n"}) {
    CaseFolder folder;
    Session session{{}};
    folder.write(kTemperature, bytes);
    folder.write(kDensity, constant_file(4, 1.0));
    folder.write(kGas, constant_file(4, 9.63756e18));
    try {
      constant_mode_scan(session.run);
      ADD_FAILURE() << "no failure";
    } catch (const Failure& f) {
      EXPECT_EQ(f.number(), kEndOfFile);
    }
  }
}

// A case folder with the four files of N = 4 intervals written by the
// program's own writers; a test replaces what it needs.
struct LoadCase {
  CaseFolder folder;
  Session session{{}};
  mardovex::Run& run = session.run;
  LoadCase() {
    set_default_values(run);
    run.N = 4;
    run.H = run.RADIUS / 4.0;
    folder.write(kTemperature, constant_file(4, 5.0));
    folder.write(kDensity, constant_file(4, 1.0));
    folder.write(kGas, constant_file(4, 9.63756e18));
    std::vector<std::string> v;
    for (int k = 0; k <= 4; ++k) {
      v.push_back(k < 2 ? record(k * 0.0625, -100.0) : write_free({k * 0.0625, std::int32_t{0}})[0]);
    }
    folder.write(kVoltage, CaseFolder::crlf(v));
  }
};

TEST(LoadProfiles, FilesOfTheProgramsOwnGridAreCopied) {
  LoadCase c;
  ASSERT_TRUE(load_profiles(c.run));
  for (std::int64_t i = 1; i <= 5; ++i) {
    EXPECT_EQ(c.run.R(i), (i - 1) * 0.0625) << i;
    EXPECT_EQ(c.run.ELECTRONTEMP(i), 5.0) << i;
    EXPECT_EQ(c.run.ELECTRONCONC(i), 1.0) << i;
    EXPECT_EQ(c.run.NEUTRALCONC(i), 9.63756e18) << i;
    EXPECT_EQ(c.run.UELECTRODES(i), i <= 2 ? -100.0 : 0.0) << i;
  }
  for (const GridArray* a : {&c.run.CONST1, &c.run.CONST2, &c.run.CONST3, &c.run.CONST4, &c.run.CONST5}) {
    EXPECT_EQ(a->size(), 5);
  }
  EXPECT_TRUE(c.session.transcript().empty());
}

TEST(LoadProfiles, CopyGoesByPositionWhateverTheRadius) {
  LoadCase c;
  c.folder.write(kTemperature, CaseFolder::crlf({record(0.25, 9.0), record(0.1875, 8.0), record(0.125, 7.0),
                                                 record(0.0625, 6.0), record(0.0, 5.0)}));
  ASSERT_TRUE(load_profiles(c.run));
  for (std::int64_t i = 1; i <= 5; ++i) EXPECT_EQ(c.run.ELECTRONTEMP(i), 10.0 - i) << i;
}

TEST(LoadProfiles, OtherRecordCountsAreInterpolatedOntoTheGrid) {
  struct Case {
    const char* name;
    std::vector<std::string> records;
  };
  // Linear data 10*r: the linear interpolation gives it back at the grid.
  const std::vector<Case> cases = {
      {"fewer records", {record(0.0, 0.0), record(0.25, 2.5)}},
      {"more records than grid points, the last ones needed",
       {record(0.05, 0.5), record(0.1, 1.0), record(0.15, 1.5), record(0.2, 2.0), record(0.22, 2.2),
        record(0.0, 0.0), record(0.25, 2.5)}},
  };
  for (const auto& k : cases) {
    LoadCase c;
    c.folder.write(kDensity, CaseFolder::crlf(k.records));
    ASSERT_TRUE(load_profiles(c.run)) << k.name;
    for (std::int64_t i = 1; i <= 5; ++i) {
      EXPECT_NEAR(c.run.ELECTRONCONC(i), 10.0 * (i - 1) * 0.0625, 1e-12) << k.name << " " << i;
    }
  }
}

TEST(LoadProfiles, ElectrodeVoltageRadiiBecomeTheGrid) {
  LoadCase c;
  c.folder.write(kVoltage, CaseFolder::crlf({record(0.0, -1.0), record(0.1, -2.0), record(0.2, -3.0),
                                             record(0.3, -4.0), record(0.4, -5.0)}));
  ASSERT_TRUE(load_profiles(c.run));
  const double radii[] = {0.0, 0.1, 0.2, 0.3, 0.4};
  for (std::int64_t i = 1; i <= 5; ++i) {
    EXPECT_EQ(c.run.R(i), radii[i - 1]) << i;
    EXPECT_EQ(c.run.UELECTRODES(i), -static_cast<double>(i)) << i;
  }
  EXPECT_EQ(c.run.H, 0.0625);
}

struct Refusal {
  const char* name;
  std::string file;
  std::string bytes;
  std::int32_t intermode;
  std::vector<std::string> expected;  // the console records
};

TEST(LoadProfiles, RefusesWhatCannotGiveAValueAtEveryPoint) {
  const std::string grid_count = write_free({std::string_view("holds"), std::int32_t{0},
                                             std::string_view("records; the grid has"),
                                             std::int32_t{5}, std::string_view("points.")})[0];
  auto holds = [](std::int32_t n) {
    return write_free({std::string_view("holds"), n, std::string_view("records; the grid has"),
                       std::int32_t{5}, std::string_view("points.")})[0];
  };
  const std::vector<Refusal> cases = {
      {"empty plasma profile", kGas, "", 1,
       {" Cannot calculate: file 'Background gas density.txt' in 'Input files'", grid_count,
        " A profile needs at least one record."}},
      {"interpolation order 4", kTemperature, CaseFolder::crlf({record(0, 5.0), record(0.25, 5.0)}), 4,
       {" Cannot calculate: file 'Electron temperature.txt' in 'Input files'", holds(2),
        write_free({std::string_view("It needs interpolation, but the order"), std::int32_t{4},
                    std::string_view("is not 1, 2 or 3.")})[0]}},
      {"interpolation order 0", kDensity, CaseFolder::crlf({record(0, 5.0), record(0.25, 5.0)}), 0,
       {" Cannot calculate: file 'Electron density.txt' in 'Input files'", holds(2),
        write_free({std::string_view("It needs interpolation, but the order"), std::int32_t{0},
                    std::string_view("is not 1, 2 or 3.")})[0]}},
      {"one electrode record too few", kVoltage, constant_file(3, 0.0), 1,
       {" Cannot calculate: file 'Electrodes voltage.txt' in 'Input files'", holds(4),
        " It must hold one record per grid point."}},
      {"one electrode record too many", kVoltage, constant_file(5, 0.0), 1,
       {" Cannot calculate: file 'Electrodes voltage.txt' in 'Input files'", holds(6),
        " It must hold one record per grid point."}},
  };
  for (const auto& k : cases) {
    LoadCase c;
    c.run.INTERMODE = k.intermode;
    c.folder.write(k.file, k.bytes);
    EXPECT_FALSE(load_profiles(c.run)) << k.name;
    std::string expected;
    for (const auto& r : k.expected) expected += r + "\n";
    EXPECT_EQ(c.session.transcript(), expected) << k.name;
    // A pause, so that the message can be read before the menu clears it.
    EXPECT_EQ(c.session.front_end.sleeps(), std::vector<int>{2000}) << k.name;
  }
}

TEST(LoadProfiles, BadInterpolationOrderDoesNotMatterForACopiedFile) {
  LoadCase c;
  c.run.INTERMODE = 7;
  EXPECT_TRUE(load_profiles(c.run));
}

TEST(LoadProfiles, TextInAProfileIsTheSyntaxFailure) {
  LoadCase c;
  c.folder.write(kDensity, CaseFolder::crlf({record(0.0, 1.0), "0.1 one"}));
  try {
    load_profiles(c.run);
    ADD_FAILURE() << "no failure";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number(), kSyntaxError);
  }
}

// A line after the last record counts as one more record: its read meets
// the end of the file, and that ends the run with the end-of-file failure
// rather than a count refusal, in a plasma profile and in the electrode file.
TEST(LoadProfiles, EmptyLineAfterTheLastRecordIsTheEndOfFileFailure) {
  for (const std::string& file : {kDensity, kGas, kVoltage}) {
    for (const std::string& tail : {std::string("\r\n"), std::string("   \r\n")}) {
      LoadCase c;
      c.folder.write(file, c.folder.read(file) + tail);
      try {
        load_profiles(c.run);
        ADD_FAILURE() << file << ": no failure";
      } catch (const Failure& f) {
        EXPECT_EQ(f.number(), kEndOfFile) << file;
      }
      EXPECT_TRUE(c.session.transcript().empty()) << file;
    }
  }
}

// The scan takes the temperature first, the loading step the density first:
// with every plasma profile unreadable, the failure names the file each
// reads first, and the scan never opens (so never creates) the others.
TEST(ProfileFiles, ScanAndLoadingReadTheirFilesInTheirOwnOrder) {
  {
    CaseFolder folder;
    Session session{{}};
    try {
      constant_mode_scan(session.run);
      ADD_FAILURE() << "no failure";
    } catch (const Failure& f) {
      EXPECT_EQ(f.number(), kEndOfFile);
      EXPECT_NE(std::string_view(f.what()).find("Electron temperature.txt"), std::string::npos) << f.what();
    }
    EXPECT_TRUE(folder.exists(kTemperature));
    EXPECT_FALSE(folder.exists(kDensity));
    EXPECT_FALSE(folder.exists(kGas));
  }
  {
    LoadCase c;
    for (const std::string& file : {kTemperature, kDensity, kGas}) c.folder.write(file, "0.0 bad\r\n");
    try {
      load_profiles(c.run);
      ADD_FAILURE() << "no failure";
    } catch (const Failure& f) {
      EXPECT_EQ(f.number(), kSyntaxError);
      EXPECT_NE(std::string_view(f.what()).find("Electron density.txt"), std::string::npos) << f.what();
    }
  }
}

// Profiles of 10 MB: once the scan is done the process holds no more than
// before it, and once the loading step is done no more than the
// calculation's arrays more; the files' bytes are never kept.
TEST(ProfileFiles, TheirBytesAreNotHeldOnceRead) {
  constexpr std::int32_t N = 200000;
  constexpr std::size_t kSlack = std::size_t{4} << 20;  // small allocations
  LoadCase c;
  c.run.N = N;
  c.run.H = c.run.RADIUS / N;
  std::string bytes;
  const std::string line = record(0.125, 5.0) + "\r\n";
  for (std::int32_t k = 0; k <= N; ++k) bytes += line;
  for (const std::string& file : {kTemperature, kDensity, kGas, kVoltage}) c.folder.write(file, bytes);
  const std::size_t before = held_bytes();
  constant_mode_scan(c.run);
  EXPECT_EQ(c.run.TECONST, 5.0);
  EXPECT_LE(held_bytes(), before + kSlack);
  ASSERT_TRUE(load_profiles(c.run));
  EXPECT_EQ(c.run.NEUTRALCONC(N + 1), 5.0);
  const std::size_t arrays = 12 * static_cast<std::size_t>(N + 1) * sizeof(double);
  EXPECT_LE(held_bytes(), before + arrays + kSlack);
}

}  // namespace
}  // namespace mardovex::testing
