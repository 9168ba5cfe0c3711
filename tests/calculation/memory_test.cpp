// The memory guard: the system's figure (meminfo, an address-space limit),
// the arrays of a calculation asked for as one request, memory given back
// counted as given back, and floating-electrode lists whose typed count is
// measured at once while the lists themselves cost nothing before their
// coordinates come; a count in a file is judged by its records alone. The
// memory the guard sees is set through its source, so no test needs more
// than a few megabytes.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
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

// The guard sees a fixed figure, whatever the process holds, for the length
// of one test.
std::uint64_t fixed_bytes = 0;
class FixedMemory {
 public:
  explicit FixedMemory(std::uint64_t bytes) { fixed_bytes = bytes; }

 private:
  MemorySourceFor source_{[] { return fixed_bytes; }};
};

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

// "Physical parameters.txt" with floating electrodes on (or as `enabled`
// says), the count as given, and the coordinate records that follow it.
const std::string kBeginRecord =
    " 1.0000E-01 - radial coordinate of beginning of floating electrode number 1";
const std::string kEndRecord =
    " 1.5000E-01 - radial coordinate of ending of floating electrode number 1";
void write_physical_with_floating(const CaseFolder& c, const std::string& count,
                                  const std::vector<std::string>& coordinates,
                                  const std::string& enabled = "1") {
  std::vector<std::string> physical = default_physical_records();
  physical[11] = "          " + enabled + " - floating electrode: 1 - Enabled, 0 - Disabled";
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

// The system's own figure heeds an address-space limit (ulimit -v), less
// what the process has mapped already. A gigabyte reserved beforehand (no
// access, so it costs no memory) makes what is mapped far larger than any
// request here: limited to what it maps now and 64 MB more, the guard
// refuses 128 MB and grants 8 MB, without allocating either. 0 when it does.
int guard_under_address_space_limit() {
  constexpr std::size_t kReserved = std::size_t{1} << 30;
  void* reserved = mmap(nullptr, kReserved, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                        -1, 0);
  if (reserved == MAP_FAILED) return 3;
  std::ifstream status("/proc/self/status");
  std::string line;
  unsigned long long mapped_kb = 0;
  while (std::getline(status, line)) {
    if (line.rfind("VmSize:", 0) == 0) mapped_kb = std::stoull(line.substr(7));
  }
  const rlim_t cap = (mapped_kb + 64 * 1024) * 1024;
  const struct rlimit limit = {cap, cap};
  if (mapped_kb * 1024 < kReserved || setrlimit(RLIMIT_AS, &limit) != 0) return 4;
  const int refused = failure_number([] { check_memory_for(1, 16 << 20); });
  const int granted = failure_number([] { check_memory_for(1, 1 << 20); });
  return refused == 41 && granted == 0 ? 0 : 1;
}

TEST(MemoryGuard, SystemFigureHeedsTheAddressSpaceLimit) {
  // In a child process, which alone takes the limit and the reservation.
  EXPECT_EXIT(std::_Exit(guard_under_address_space_limit()), ::testing::ExitedWithCode(0), "");
}

// Files in the form of /proc/meminfo, the figures in kB of 1024 bytes:
// available memory and free swap together, and nothing from a file without
// MemAvailable (an old kernel), where the system's figure comes from
// sysinfo instead.
TEST(MemoryGuard, MeminfoGivesAvailableMemoryAndFreeSwap) {
  struct Case {
    const char* name;
    const char* text;
    std::optional<std::uint64_t> bytes;
  } cases[] = {
      {"both", "MemTotal:       16384 kB\nMemFree:          100 kB\nMemAvailable:    2000 kB\n"
               "Buffers:           10 kB\nSwapCached:         0 kB\nSwapTotal:       8192 kB\n"
               "SwapFree:         300 kB\n",
       std::uint64_t{2300} * 1024},
      {"no swap line", "MemTotal:       16384 kB\nMemAvailable:       3 kB\n",
       std::uint64_t{3} * 1024},
      {"swap first", "SwapFree:         5 kB\nMemAvailable:      7 kB\n",
       std::uint64_t{12} * 1024},
      {"large", "MemAvailable:   33554432 kB\nSwapFree:       8388608 kB\n",
       std::uint64_t{40} << 30},
      {"no MemAvailable", "MemTotal:       16384 kB\nMemFree:         4000 kB\n"
                          "SwapFree:         300 kB\n",
       std::nullopt},
      {"empty", "", std::nullopt},
  };
  CaseFolder c;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    c.write("meminfo", k.text);
    EXPECT_EQ(meminfo_available("meminfo"), k.bytes);
  }
  EXPECT_EQ(meminfo_available("no such file"), std::nullopt);
}

// An array grows only as far as the guard allows: the new block, which for
// a list growing past its room is twice the old size, must fit in what the
// memory source says. A refused growth leaves the array as it was.
TEST(MemoryGuard, GrowArrayIsMeasuredByTheGuard) {
  struct Case {
    std::int64_t from;
    std::int64_t to;
    std::uint64_t available;
    int failure;
  } cases[] = {
      {0, 1 << 17, std::uint64_t{1} << 20, 0},         // 1 MB in 1 MB
      {0, (1 << 17) + 1, std::uint64_t{1} << 20, 41},  // a double more
      {0, 1 << 24, std::uint64_t{1} << 20, 41},        // 128 MB
      {1000, 1001, 2000 * sizeof(double), 0},          // room for twice the size
      {1000, 1001, 2000 * sizeof(double) - 1, 41},
      {1000, 999, 0, 0},                                // shrinking asks nothing
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.from) + " to " + std::to_string(k.to) + " in " +
                 std::to_string(k.available));
    GridArray array(k.from, 0.5);
    FixedMemory memory(k.available);
    EXPECT_EQ(failure_number([&] { grow_array(array, k.to); }), k.failure);
    EXPECT_EQ(array.size(), k.failure ? k.from : std::max(k.from, k.to));
  }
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
    FixedMemory memory(k.available);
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
  FixedMemory memory(calculation_bytes(1000) / 2);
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
  FixedMemory memory(calculation_bytes(10));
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
    FixedMemory memory(k.available);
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

// A count of a thousand million floating electrodes is typed, its lists
// 16 GB: the guard measures them at once, without making them. With room
// for them the first coordinate is asked for, and the lists have grown by
// no more than that coordinate when the input ends; a byte less ends the
// dialogue with failure 41 right after the count, the settings file as it
// was.
TEST(MemoryGuard, TypedFloatingElectrodeCountIsMeasuredBeforeItsCoordinates) {
  constexpr std::uint64_t kLists = std::uint64_t{2} * 1000000000 * sizeof(double);
  const std::string count_typed = " Enter the number of floating electrodes\n1000000000\n";
  const std::string first_prompt =
      "\nEnter the radial coordinate of beginning of floating electrode number 1\n";
  struct Case {
    std::uint64_t available;
    int failure;
    const std::string& transcript_end;
  } cases[] = {{kLists, 24, first_prompt}, {kLists - 1, 41, count_typed}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.available);
    CaseFolder c;
    write_settings_with_N(c, 10);
    const std::string physical = read_file(kPhysicalFile);
    FixedMemory memory(k.available);
    Session s({"9", "1", "1000000000"});
    set_default_values(s.run);
    EXPECT_EQ(failure_number([&] { edit_physical(s.run); }), k.failure);
    const std::string t = s.transcript();
    ASSERT_GE(t.size(), k.transcript_end.size());
    EXPECT_EQ(t.substr(t.size() - k.transcript_end.size()), k.transcript_end);
    EXPECT_LE(s.run.FLOATINGBEGIN.size(), 1);
    EXPECT_EQ(s.run.FLOATINGEND.size(), 0);
    EXPECT_EQ(read_file(kPhysicalFile), physical);
  }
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

// The count read at start is judged against the records that follow it,
// never against memory: a count that one pair of coordinates does not bear
// out, however large and whatever the memory, is offered for the reset
// (answered 0 here) with the file as it was, the electrodes on or off. A
// count that its records bear out passes even with no memory to spare: the
// count test makes nothing.
TEST(MemoryGuard, FloatingElectrodeCountInTheFileIsJudgedByItsRecords) {
  struct Case {
    const char* enabled;
    std::string count;
    bool passes;
  } cases[] = {
      {"1", " 2000000000", false}, {"1", " 2147483647", false}, {"1", "  300000000", false},
      {"0", " 2000000000", false}, {"1", "          1", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.enabled) + k.count);
    CaseFolder c;
    write_settings_with_N(c, 10);
    write_physical_with_floating(c, k.count, {kBeginRecord, kEndRecord}, k.enabled);
    const std::string physical = read_file(kPhysicalFile);
    FixedMemory memory(0);
    Session s({"0"});
    set_physical_constants(s.run);
    bool passed = false;
    EXPECT_EQ(failure_number([&] { passed = startup_test(s.run); }), 0);
    EXPECT_EQ(passed, k.passes);
    const bool asked = s.transcript().find("does not contain necessary data") != std::string::npos;
    EXPECT_EQ(asked, !k.passes) << s.transcript();
    EXPECT_EQ(read_file(kPhysicalFile), physical);
  }
}

// The reads that make the lists, at start and before a calculation (the
// file may have been changed by hand while the menu was shown), grow them
// as the coordinates come: a count that the records do not bear out meets
// the end of the file (failure 24) with no more in the lists than the
// records gave, however large the count; each growth is measured, so the
// lists of a file that holds its coordinates fit to the byte or fail with
// failure 41 before a coordinate is read.
TEST(MemoryGuard, FloatingElectrodeListsReadFromTheFileGrowAsTheirRecordsCome) {
  struct Case {
    const char* name;
    void (*read)(mardovex::Run&);
    std::string count;
    std::vector<std::string> records;
    std::uint64_t available;
    int failure;
    std::int64_t entries;  // in FLOATINGBEGIN afterwards
  } cases[] = {
      {"start, records run out", startup_read, "       1000", {kBeginRecord}, 1u << 20, 24, 1},
      {"re-read, records run out", reread_settings, "       1000", {kBeginRecord}, 1u << 20, 24, 1},
      {"start, 2e9", startup_read, " 2000000000", {kBeginRecord}, 1u << 20, 24, 1},
      {"re-read, 2^31-1", reread_settings, " 2147483647", {kBeginRecord}, 1u << 20, 24, 1},
      {"start, fits exactly", startup_read, "          1", {kBeginRecord, kEndRecord},
       sizeof(double), 0, 1},
      {"start, a byte short", startup_read, "          1", {kBeginRecord, kEndRecord},
       sizeof(double) - 1, 41, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CaseFolder c;
    write_settings_with_N(c, 10);
    write_physical_with_floating(c, k.count, k.records);
    const std::string physical = read_file(kPhysicalFile);
    FixedMemory memory(k.available);
    Session s({});
    set_default_values(s.run);
    s.run.FLOATINGBEGIN = GridArray{0.5, 0.6};  // what an earlier edit left
    EXPECT_EQ(failure_number([&] { k.read(s.run); }), k.failure);
    ASSERT_EQ(s.run.FLOATINGBEGIN.size(), k.entries);
    if (k.entries > 0) {
      EXPECT_EQ(s.run.FLOATINGBEGIN(1), 0.1);
    }
    // The start rewrites the file it has read whole (with the same bytes
    // here); a failed read writes nothing.
    EXPECT_EQ(read_file(kPhysicalFile), physical);
  }
}


// ---- the arrays themselves -----------------------------------------------------

TEST(CreateArray, IsOneBasedAndStartsAsNaN) {
  GridArray a = create_array(3);
  ASSERT_EQ(a.size(), 3);
  EXPECT_TRUE(std::isnan(a(1)));
  a(3) = 2.0;
  EXPECT_EQ(a.data()[2], 2.0);
}

TEST(CreateArray, SizesThatCannotBeHadAreCleanFailures) {
  // Bytes not representable: 179. Representable but beyond memory and swap
  // (a typed N of 2^40): 41, before a page is touched.
  EXPECT_EQ(failure_number([] { create_array(std::int64_t{1} << 62); }), 179);
  EXPECT_EQ(failure_number([] { create_array(std::int64_t{1} << 40); }), 41);
  EXPECT_EQ(failure_number([] { create_array(0); }), 0);
}

TEST(GrowArray, KeepsItsValuesAddsNaNAndFailsCleanlyBeyondMemory) {
  GridArray a = create_array(2);
  a(1) = 1.5;
  a(2) = -2.5;
  grow_array(a, 4);
  ASSERT_EQ(a.size(), 4);
  EXPECT_EQ(a(1), 1.5);
  EXPECT_EQ(a(2), -2.5);
  EXPECT_TRUE(std::isnan(a(4)));
  grow_array(a, 3);  // never shrinks
  EXPECT_EQ(a.size(), 4);
  EXPECT_EQ(failure_number([&] { grow_array(a, std::int64_t{1} << 40); }), 41);
  EXPECT_EQ(a.size(), 4);
}

}  // namespace
}  // namespace mardovex::testing
