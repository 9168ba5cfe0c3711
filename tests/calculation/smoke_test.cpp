#include <gtest/gtest.h>

#include <cmath>

#include "calculation/stages.h"

namespace mardovex {

TEST(CreateArray, IsOneBasedAndStartsAsNaN) {
  GridArray a = create_array(3);
  ASSERT_EQ(a.size(), 3);
  EXPECT_TRUE(std::isnan(a(1)));
  a(3) = 2.0;
  EXPECT_EQ(a.data()[2], 2.0);
}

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
