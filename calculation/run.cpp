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

[[noreturn]] void size_overflow() {
  throw Failure(kSizeOverflow, "Cannot allocate array - overflow on array size calculation.");
}

// Takes `added` more elements from what memory and swap can give, or fails
// with the failure of that size.
std::uint64_t reserve_elements(std::int64_t added) {
  if (added < 0) added = 0;
  const auto count = static_cast<std::uint64_t>(added);
  if (count > std::numeric_limits<std::size_t>::max() / sizeof(double) ||
      count > static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()) / sizeof(double)) {
    size_overflow();
  }
  const std::uint64_t bytes = count * sizeof(double);
  const std::uint64_t limit = memory_available_for_arrays();
  if (bytes > limit || bytes_created.load() > limit - bytes) insufficient_memory();
  return bytes;
}

}  // namespace

GridArray create_array(std::int64_t n) {
  if (n < 0) n = 0;
  const std::uint64_t bytes = reserve_elements(n);
  try {
    GridArray array(n);
    bytes_created += bytes;
    return array;
  } catch (const std::bad_alloc&) {
    insufficient_memory();
  } catch (const std::length_error&) {
    size_overflow();
  }
}

void grow_array(GridArray& array, std::int64_t n) {
  if (n <= array.size()) return;
  const std::uint64_t bytes = reserve_elements(n - array.size());
  try {
    array.values().resize(static_cast<std::size_t>(n), std::numeric_limits<double>::quiet_NaN());
    bytes_created += bytes;
  } catch (const std::bad_alloc&) {
    insufficient_memory();
  } catch (const std::length_error&) {
    size_overflow();
  }
}

}  // namespace mardovex
