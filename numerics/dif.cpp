#include "numerics/numerics.h"

namespace mardovex {

// Five-point first derivative. The end formulas reach four points inward, so
// with fewer than five points nothing is read or written and UD keeps what it
// held.
void DIF(const double& SPACING, const GridArray& U, const std::int32_t& POINTNUMBER,
         GridArray& UD) {
  const std::int64_t n = POINTNUMBER;
  if (n < 5) return;
  const double h = SPACING;

  UD(1) =
      ((((-(25.0 * U(1)) + 48.0 * U(2)) - 36.0 * U(3)) + 16.0 * U(4)) - 3.0 * U(5)) / (12.0 * h);
  UD(2) = ((((-(3.0 * U(1)) - 10.0 * U(2)) + 18.0 * U(3)) - 6.0 * U(4)) + U(5)) / (12.0 * h);
  const std::int64_t last_interior = n - 2;
  for (std::int64_t i = 3; i <= last_interior; ++i) {
    UD(i) = (((U(i - 2) - 8.0 * U(i - 1)) + 8.0 * U(i + 1)) - U(i + 2)) / (12.0 * h);
  }
  UD(n - 1) = ((((3.0 * U(n) + 10.0 * U(n - 1)) - 18.0 * U(n - 2)) + 6.0 * U(n - 3)) - U(n - 4)) /
              (12.0 * h);
  UD(n) =
      ((((25.0 * U(n) - 48.0 * U(n - 1)) + 36.0 * U(n - 2)) - 16.0 * U(n - 3)) + 3.0 * U(n - 4)) /
      (12.0 * h);
}

}  // namespace mardovex
