#include <sys/sysinfo.h>

#include <atomic>
#include <limits>
#include <new>

#include "calculation/stages.h"

namespace mardovex {

namespace {

[[noreturn]] void insufficient_memory() {
  throw Failure(kInsufficientMemory, "insufficient virtual memory");
}

// Bytes handed out so far. Linux grants almost any allocation and kills the
// process when the pages are touched, so an array that cannot fit beside the
// earlier ones in memory and swap is refused here, as a clean failure 41.
std::atomic<std::uint64_t> bytes_created{0};

std::uint64_t memory_available_for_arrays() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return std::numeric_limits<std::uint64_t>::max();
  const std::uint64_t unit = info.mem_unit ? info.mem_unit : 1;
  return (static_cast<std::uint64_t>(info.totalram) + info.totalswap) * unit;
}

}  // namespace

GridArray create_array(std::int64_t n) {
  if (n < 0) n = 0;
  const auto count = static_cast<std::uint64_t>(n);
  if (count > std::numeric_limits<std::size_t>::max() / sizeof(double) ||
      count > static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()) / sizeof(double)) {
    throw Failure(kSizeOverflow, "Cannot allocate array - overflow on array size calculation.");
  }
  const std::uint64_t bytes = count * sizeof(double);
  const std::uint64_t limit = memory_available_for_arrays();
  if (bytes > limit || bytes_created.load() > limit - bytes) insufficient_memory();
  try {
    GridArray array(n);
    bytes_created += bytes;
    return array;
  } catch (const std::bad_alloc&) {
    insufficient_memory();
  } catch (const std::length_error&) {
    throw Failure(kSizeOverflow, "Cannot allocate array - overflow on array size calculation.");
  }
}

}  // namespace mardovex
