#include <gtest/gtest.h>

#include "calculation/stages.h"

namespace mardovex {
TEST(GridArray, IsOneBasedAndStartsAsNaN) {
  GridArray a = create_array(3);
  ASSERT_EQ(a.size(), 3);
  EXPECT_TRUE(std::isnan(a(1)));
  a(3) = 2.0;
  EXPECT_EQ(a.data()[2], 2.0);
}
TEST(GridArray, OversizedArrayIsFailure179) {
  try {
    create_array(std::int64_t{1} << 62);
    FAIL();
  } catch (const Failure& f) {
    EXPECT_EQ(f.number(), 179);
  }
}
}  // namespace mardovex
