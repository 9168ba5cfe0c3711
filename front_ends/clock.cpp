/*
 * Supplies a random seed from the wall clock's tick count, and a millisecond pause that skips zero
 * or negative waits.
 */
#include "front_ends/clock.h"

#include <chrono>
#include <thread>

namespace mardovex {

std::uint64_t clock_seed() {
  // The count's unit is whatever the library's system clock ticks in, so seeds differ between
  // platforms.
  return static_cast<std::uint64_t>(
      std::chrono::system_clock::now().time_since_epoch().count());
}

void sleep_for_ms(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace mardovex
