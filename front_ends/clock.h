#pragma once
// The clock and the pause, the program's only contact with real time. Tests
// pass a fixed seed and a front end that records pauses instead.
#include <cstdint>

namespace mardovex {

// A seed for the random generator, taken from the clock.
std::uint64_t clock_seed();
// Waits `ms` milliseconds (nothing for 0 or less).
void sleep_for_ms(int ms);

}  // namespace mardovex
