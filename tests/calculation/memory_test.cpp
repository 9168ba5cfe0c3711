// The memory guard: the arrays of a calculation asked for as one request,
// memory given back counted as given back, and floating-electrode lists that
// cost nothing before their coordinates come. The memory the guard sees is
// set through its source, so no test needs more than a few megabytes.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "calculation/stages.h"
#include "default_case.h"
#include "scenario.h"

namespace mardovex::testing {
namespace {

// The guard's source for the length of one test.
class MemorySourceFor {
 public:
  explicit MemorySourceFor(MemorySource source) : previous_(set_memory_source(source)) {}
  ~MemorySourceFor() { set_memory_source(previous_); }
  MemorySourceFor(const MemorySourceFor&) = delete;
  MemorySourceFor& operator=(const MemorySourceFor&) = delete;

 private:
  MemorySource previous_;
};

// A fixed figure, whatever the process holds.
std::uint64_t fixed_bytes = 0;
std::uint64_t fixed_memory() { return fixed_bytes; }

// A machine with a budget of its own, the way the system reports it: what
// the process holds now is no longer available.
std::uint64_t heap_in_use() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}
std::uint64_t budget_bytes = 0;
std::uint64_t budget_memory() {
  const std::uint64_t used = heap_in_use();
  return used < budget_bytes ? budget_bytes - used : 0;
}

std::uint64_t calculation_bytes(std::int64_t N) {
  return kCalculationArrays * static_cast<std::uint64_t>(N + 1) * sizeof(double);
}

// The default settings files with N grid intervals.
void write_settings_with_N(const CaseFolder& c, std::int64_t N) {
  c.write(kPhysicalFile, CaseFolder::crlf(default_physical_records()));
  std::vector<std::string> settings = default_settings_records();
  settings[0] = format_I(static_cast<std::int32_t>(N), 11) + " - length of input/output data arrays";
  c.write(kSettingsFile, CaseFolder::crlf(settings));
}

// "Physical parameters.txt" with floating electrodes on, the count as
// given, and the coordinate records that follow it.
const std::string kBeginRecord =
    " 1.0000E-01 - radial coordinate of beginning of floating electrode number 1";
const std::string kEndRecord =
    " 1.5000E-01 - radial coordinate of ending of floating electrode number 1";
void write_physical_with_floating(const CaseFolder& c, const std::string& count,
                                  const std::vector<std::string>& coordinates) {
  std::vector<std::string> physical = default_physical_records();
  physical[11] = "          1 - floating electrode: 1 - Enabled, 0 - Disabled";
  physical[12] = count + " - number of floating electrodes";
  physical.insert(physical.end(), coordinates.begin(), coordinates.end());
  c.write(kPhysicalFile, CaseFolder::crlf(physical));
}

int failure_number(const std::function<void()>& step) {
  try {
    step();
  } catch (const Failure& f) {
    return f.number();
  }
  return 0;
}

// The system's own figure heeds an address-space limit (ulimit -v): limited
// to what it maps now and 64 MB more, the guard refuses 128 MB and grants
// 8 MB, without allocating either. 0 when it does.
int guard_under_address_space_limit() {
  std::ifstream status("/proc/self/status");
  std::string line;
  unsigned long long mapped_kb = 0;
  while (std::getline(status, line)) {
    if (line.rfind("VmSize:", 0) == 0) mapped_kb = std::stoull(line.substr(7));
  }
  const rlim_t cap = (mapped_kb + 64 * 1024) * 1024;
  const struct rlimit limit = {cap, cap};
  if (mapped_kb == 0 || setrlimit(RLIMIT_AS, &limit) != 0) return 3;
  const int refused = failure_number([] { check_memory_for(1, 16 << 20); });
  const int granted = failure_number([] { check_memory_for(1, 1 << 20); });
  return refused == 41 && granted == 0 ? 0 : 1;
}

TEST(MemoryGuard, SystemFigureHeedsTheAddressSpaceLimit) {
  // In a child process, which alone takes the limit.
  EXPECT_EXIT(std::_Exit(guard_under_address_space_limit()), ::testing::ExitedWithCode(0), "");
}

// The grid of N 2e9 and one a byte too large: failure 41 before any array
// of the calculation is created.
TEST(MemoryGuard, CalculationTooLargeFailsBeforeAnyArray) {
  struct Case {
    std::int64_t N;
    std::uint64_t available;
  };
  for (const Case& k : {Case{2000000000, std::uint64_t{8} << 30},
                        Case{1000, calculation_bytes(1000) - 1}}) {
    SCOPED_TRACE(k.N);
    CaseFolder c;
    write_settings_with_N(c, k.N);
    write_constant_profiles(c, 10, 0.25);  // for the scan at start
    fixed_bytes = k.available;
    MemorySourceFor source(fixed_memory);
    Session s({"1"});
    try {
      MARDOVEX(s.run);
      ADD_FAILURE() << "the calculation was not refused";
    } catch (const Failure& f) {
      EXPECT_EQ(f.number(), 41);
      EXPECT_STREQ(f.what(), "insufficient virtual memory");
    }
    for (GridArray* array : calculation_arrays(s.run)) EXPECT_TRUE(array->empty());
  }
}

// Each array of the grid fits alone, the whole calculation does not: the
// guard refuses before the first array, not at the twelfth.
TEST(MemoryGuard, ArraysThatFitOneByOneButNotTogetherAreRefusedAtOnce) {
  CaseFolder c;
  write_settings_with_N(c, 1000);
  write_constant_profiles(c, 1000, 0.25);
  fixed_bytes = calculation_bytes(1000) / 2;
  MemorySourceFor source(fixed_memory);
  Session s({"1"});
  EXPECT_EQ(failure_number([&] { MARDOVEX(s.run); }), 41);
  for (GridArray* array : calculation_arrays(s.run)) EXPECT_TRUE(array->empty());
}

// With exactly the memory of one calculation, three whole runs one after
// the other in one process all finish: nothing handed out before is still
// counted against the next.
TEST(MemoryGuard, FinishedCalculationsLeaveNothingCounted) {
  CaseFolder c;
  write_settings_with_N(c, 10);
  write_constant_profiles(c, 10, 0.25);
  fixed_bytes = calculation_bytes(10);
  MemorySourceFor source(fixed_memory);
  Session s({"1", "", "1", "", "1", ""});
  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE(run);
    EXPECT_NE(s.run_program(), 1);
  }
  const std::string t = s.transcript();
  EXPECT_EQ(count_of(t, " The program has finished calculations\n"), 3u);
  EXPECT_EQ(count_of(t, "Failure"), 0u) << t;
}

// The request covers what the calculation will hold: with floating
// electrodes, the march's table of the points they cover as well.
TEST(MemoryGuard, FloatingElectrodesAskForTheMarchTableToo) {
  struct Case {
    bool floating;
    std::uint64_t available;
    int failure;
  } cases[] = {
      {false, calculation_bytes(10), 0},
      {true, calculation_bytes(10), 41},
      {true, calculation_bytes(10) + 2 * 11 * sizeof(double), 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.floating) + " " + std::to_string(k.available));
    CaseFolder c;
    write_settings_with_N(c, 10);
    write_constant_profiles(c, 10, 0.25);
    if (k.floating) {
      write_physical_with_floating(c, "          1", {kBeginRecord, kEndRecord});
    }
    fixed_bytes = k.available;
    MemorySourceFor source(fixed_memory);
    Session s({"1", ""});
    EXPECT_EQ(failure_number([&] { MARDOVEX(s.run); }), k.failure);
  }
}

// Calculations refused after their first arrays were made (a profile to be
// interpolated with an order that does not exist), again and again, on a
// machine with room for one calculation and a little more: each new attempt
// finds the memory of the last one given back.
TEST(MemoryGuard, RefusedCalculationsGiveTheirArraysBack) {
  constexpr std::int64_t N = 100000;  // 0.8 MB an array
  CaseFolder c;
  write_settings_with_N(c, N);
  std::vector<std::string> settings = default_settings_records();
  settings[0] = format_I(N, 11) + " - length of input/output data arrays";
  settings[10] = "          4 - interpolation order of data from file";
  c.write(kSettingsFile, CaseFolder::crlf(settings));
  for (const char* name : {"Electron temperature.txt", "Electron density.txt",
                           "Background gas density.txt"}) {
    c.write(std::string(kInputFolder) + "/" + name, "0.0 5.0\r\n");
  }
  Session s({"1", "1", "1", "1"});
  budget_bytes = heap_in_use() + calculation_bytes(N) + (2u << 20);
  MemorySourceFor source(budget_memory);
  // The typed lines end at the menu: the end of the input, nothing else.
  EXPECT_EQ(failure_number([&] { MARDOVEX(s.run); }), 24);
  EXPECT_EQ(count_of(s.transcript(), " is not 1, 2 or 3.\n"), 4u) << s.transcript();
}

// A count of a thousand million floating electrodes is typed, then the
// input ends: the first coordinate is asked for on a machine of 1 MB.
TEST(MemoryGuard, FloatingElectrodeCountCostsNothingBeforeItsCoordinates) {
  CaseFolder c;
  write_settings_with_N(c, 10);
  fixed_bytes = 1u << 20;
  MemorySourceFor source(fixed_memory);
  Session s({"9", "1", "1000000000"});
  set_default_values(s.run);
  EXPECT_EQ(failure_number([&] { edit_physical(s.run); }), 24);
  const std::string prompt =
      "\nEnter the radial coordinate of beginning of floating electrode number 1\n";
  const std::string t = s.transcript();
  ASSERT_GE(t.size(), prompt.size());
  EXPECT_EQ(t.substr(t.size() - prompt.size()), prompt);
  EXPECT_LE(s.run.FLOATINGBEGIN.size(), 1);
  EXPECT_EQ(s.run.FLOATINGEND.size(), 0);
}

// However the lists grow, each holds exactly the count's entries when the
// item is done, in the order typed.
TEST(MemoryGuard, FloatingElectrodeListsHoldExactlyTheCount) {
  CaseFolder c;
  write_settings_with_N(c, 10);
  constexpr int kCount = 33;  // past several doublings
  std::vector<std::string> typed = {"9", "1", std::to_string(kCount)};
  for (int k = 1; k <= 2 * kCount; ++k) typed.push_back(std::to_string(k) + ".5");
  Session s(typed);
  set_default_values(s.run);
  edit_physical(s.run);
  ASSERT_EQ(s.run.FLOATINGBEGIN.size(), kCount);
  ASSERT_EQ(s.run.FLOATINGEND.size(), kCount);
  for (int k = 1; k <= kCount; ++k) {
    EXPECT_EQ(s.run.FLOATINGBEGIN(k), (2 * k - 1) + 0.5);
    EXPECT_EQ(s.run.FLOATINGEND(k), (2 * k) + 0.5);
  }
}

// "Physical parameters.txt" changed by hand while the menu is shown, to a
// count its records do not bear out: the re-read of choice 1 meets the end
// of the file (failure 24) without first asking for the lists' memory.
TEST(MemoryGuard, RereadCountWithoutItsRecordsCostsNothing) {
  CaseFolder c;
  write_settings_with_N(c, 10);
  write_physical_with_floating(c, " 1000000000", {kBeginRecord});
  fixed_bytes = 1u << 20;
  MemorySourceFor source(fixed_memory);
  Session s({});
  set_default_values(s.run);
  EXPECT_EQ(failure_number([&] { reread_settings(s.run); }), 24);
  EXPECT_EQ(s.run.FLOATINGBEGIN.size(), 1);
  EXPECT_EQ(s.run.FLOATINGBEGIN(1), 0.1);
}

}  // namespace
}  // namespace mardovex::testing
