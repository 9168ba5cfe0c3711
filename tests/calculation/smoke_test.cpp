/*
 * Tests the grid tables of the calculation: create_array gives one-based tables filled with NaN,
 * and grow_array keeps old values, pads with NaN and never shrinks. Sizes that cannot be allocated
 * end in a Failure with its number.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "calculation/stages.h"

namespace mardovex {

TEST(CreateArray, IsOneBasedAndStartsAsNaN) {
  GridArray a = create_array(3);
  ASSERT_EQ(a.size(), 3);
  EXPECT_TRUE(std::isnan(a(1)));
  a(3) = 2.0;
  // Point 3 is stored at data()[2], so index i maps to element i - 1.
  EXPECT_EQ(a.data()[2], 2.0);
}

// Returns the number of the Failure thrown for n points, or 0 when creation succeeds.
int failure_number_of(std::int64_t n) {
  try {
    create_array(n);
  } catch (const Failure& f) {
    return f.number();
  }
  return 0;
}

TEST(CreateArray, SizesThatCannotBeHadAreCleanFailures) {
  // Bytes not representable: 179. Representable but beyond memory and swap
  // (a typed N of 2^40): 41, before a page is touched.
  EXPECT_EQ(failure_number_of(std::int64_t{1} << 62), 179);
  EXPECT_EQ(failure_number_of(std::int64_t{1} << 40), 41);
  EXPECT_EQ(failure_number_of(0), 0);
}

}  // namespace mardovex

namespace mardovex {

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
  try {
    grow_array(a, std::int64_t{1} << 40);
    FAIL() << "a table beyond memory and swap was grown";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number(), 41);
  }
  // The failed growth leaves the table at its old size of 4.
  EXPECT_EQ(a.size(), 4);
}

}  // namespace mardovex
