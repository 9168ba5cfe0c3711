// The arrays of the run, and the memory guard every one of them is created
// through: a request that memory cannot back is failure 41 before a page of
// it is touched.
#include <sys/resource.h>
#include <sys/sysinfo.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <vector>

#include "calculation/stages.h"

namespace mardovex {

namespace {

constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();

[[noreturn]] void insufficient_memory() {
  throw memory_failure();
}

[[noreturn]] void size_overflow() {
  throw Failure(kSizeOverflow, "Cannot allocate array - overflow on array size calculation.");
}

// The "kB" figures of the named fields of a /proc file, in bytes; a field
// the file lacks stays nullopt.
template <std::size_t Count>
bool read_kilobyte_fields(const char* path, const char* const (&names)[Count],
                          std::optional<std::uint64_t> (&values)[Count]) {
  std::FILE* file = std::fopen(path, "re");
  if (!file) return false;
  char line[256];
  while (std::fgets(line, sizeof line, file)) {
    for (std::size_t i = 0; i < Count; ++i) {
      const std::size_t length = std::strlen(names[i]);
      unsigned long long kilobytes = 0;
      if (std::strncmp(line, names[i], length) == 0 && line[length] == ':' &&
          std::sscanf(line + length + 1, "%llu", &kilobytes) == 1) {
        values[i] = static_cast<std::uint64_t>(kilobytes) * 1024u;
      }
    }
  }
  std::fclose(file);
  return true;
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > kNoLimit - b ? kNoLimit : a + b;
}

// What memory and swap can give now. Linux grants almost any allocation and
// kills the process when the pages are touched, so a request is measured
// against what the kernel could really back (meminfo_available).
std::uint64_t system_memory_available() {
  std::uint64_t available = kNoLimit;
  if (const std::optional<std::uint64_t> figure = meminfo_available("/proc/meminfo")) {
    available = *figure;
  } else {
    // Without /proc (or on a kernel too old for MemAvailable): free memory,
    // buffers and free swap, a smaller figure on the safe side.
    struct sysinfo info {};
    if (sysinfo(&info) == 0) {
      const std::uint64_t unit = info.mem_unit ? info.mem_unit : 1;
      available = (static_cast<std::uint64_t>(info.freeram) + info.bufferram + info.freeswap) * unit;
    }
  }
  // An address-space limit (ulimit -v) caps what this process can map,
  // whatever the machine has.
  struct rlimit limit {};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    static const char* const kSize[] = {"VmSize"};
    std::optional<std::uint64_t> mapped[1];
    if (read_kilobyte_fields("/proc/self/status", kSize, mapped) && mapped[0]) {
      const std::uint64_t cap = limit.rlim_cur > *mapped[0] ? limit.rlim_cur - *mapped[0] : 0;
      if (cap < available) available = cap;
    }
  }
  return available;
}

MemorySource memory_source = nullptr;

std::uint64_t memory_available() {
  return memory_source ? memory_source() : system_memory_available();
}

// The bytes of one array of n elements, or failure 179 when they cannot be
// represented.
std::uint64_t array_bytes(std::int64_t n) {
  if (n < 0) n = 0;
  const auto count = static_cast<std::uint64_t>(n);
  if (count > std::numeric_limits<std::size_t>::max() / sizeof(double) ||
      count > static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()) / sizeof(double)) {
    size_overflow();
  }
  return count * sizeof(double);
}

}  // namespace

// MemAvailable counts the free memory and the caches the kernel can drop,
// SwapFree what can still be swapped out.
std::optional<std::uint64_t> meminfo_available(const char* path) {
  static const char* const kFields[] = {"MemAvailable", "SwapFree"};
  std::optional<std::uint64_t> values[2];
  if (!read_kilobyte_fields(path, kFields, values) || !values[0]) return std::nullopt;
  return saturating_add(*values[0], values[1].value_or(0));
}

MemorySource set_memory_source(MemorySource source) {
  const MemorySource previous = memory_source;
  memory_source = source;
  return previous;
}

void check_memory_for(std::int64_t arrays, std::int64_t n) {
  const std::uint64_t each = array_bytes(n);
  if (arrays <= 0 || each == 0) return;
  const auto count = static_cast<std::uint64_t>(arrays);
  const std::uint64_t available = memory_available();
  if (each > available / count) insufficient_memory();
}

GridArray create_array(std::int64_t n) {
  if (n < 0) n = 0;
  check_memory_for(1, n);
  try {
    return GridArray(n);
  } catch (const std::bad_alloc&) {
    insufficient_memory();
  } catch (const std::length_error&) {
    size_overflow();
  }
}

void grow_array(GridArray& array, std::int64_t n) {
  if (n <= array.size()) return;
  std::vector<double>& values = array.values();
  try {
    if (static_cast<std::uint64_t>(n) > values.capacity()) {
      // Room for twice the size at least, so that a list that grows one
      // entry at a time is copied only now and then. The new block stands
      // beside the old one until the copy is done.
      const std::int64_t room = std::max(n, array.size() * 2);
      check_memory_for(1, room);
      values.reserve(static_cast<std::size_t>(room));
    }
    values.resize(static_cast<std::size_t>(n), std::numeric_limits<double>::quiet_NaN());
  } catch (const std::bad_alloc&) {
    insufficient_memory();
  } catch (const std::length_error&) {
    size_overflow();
  }
}

std::array<GridArray*, kCalculationArrays> calculation_arrays(Run& run) {
  return {&run.R,      &run.ELECTRONCONC, &run.UELECTRODES, &run.ELECTRONTEMP, &run.NEUTRALCONC,
          &run.X,      &run.Y,            &run.CONST1,      &run.CONST2,       &run.CONST3,
          &run.CONST4, &run.CONST5,       &run.CO1,         &run.CO2,          &run.CO3,
          &run.CO4,    &run.CO5,          &run.UPLASMA,     &run.CURRENT,      &run.CURRENTDEN};
}

void release_calculation_arrays(Run& run) {
  for (GridArray* array : calculation_arrays(run)) *array = GridArray();
#if defined(__GLIBC__)
  // Freed heap pages go back to the system, where the next request is
  // measured.
  malloc_trim(0);
#endif
}

}  // namespace mardovex
