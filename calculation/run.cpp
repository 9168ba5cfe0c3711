#include <limits>
#include <new>

#include "calculation/stages.h"

namespace mardovex {

GridArray create_array(std::int64_t n) {
  if (n < 0) n = 0;
  if (static_cast<std::uint64_t>(n) > std::numeric_limits<std::size_t>::max() / sizeof(double) ||
      static_cast<std::uint64_t>(n) > static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()) / sizeof(double)) {
    throw Failure(kSizeOverflow, "Cannot allocate array - overflow on array size calculation.");
  }
  try {
    return GridArray(n);
  } catch (const std::bad_alloc&) {
    throw Failure(kInsufficientMemory, "insufficient virtual memory");
  } catch (const std::length_error&) {
    throw Failure(kSizeOverflow, "Cannot allocate array - overflow on array size calculation.");
  }
}

}  // namespace mardovex
