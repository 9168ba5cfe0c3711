#pragma once
// The memory a test process holds, for the tests of memory given back.
#include <malloc.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>

namespace mardovex::testing {

// What the process has mapped, less what the allocator keeps mapped but
// free (where bytes kept by mistake could lie without mapping more).
inline std::size_t held_bytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) - mallinfo2().fordblks;
}

}  // namespace mardovex::testing
