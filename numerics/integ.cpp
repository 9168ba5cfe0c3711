#include "numerics/numerics.h"

namespace mardovex {

// Trapezoid rule, summed term by term from point 1 upward into INTEGRAL
// itself. The march calls this at every grid point and its results depend
// on this exact order.
void INTEG(const double& SPACING, const GridArray& U, const std::int32_t& POINTNUMBER,
           double& INTEGRAL) {
  INTEGRAL = +0.0;
  const std::int64_t intervals = std::int64_t{POINTNUMBER} - 1;  // taken once, on entry
  for (std::int64_t i = 1; i <= intervals; ++i) {
    INTEGRAL = INTEGRAL + ((SPACING * (U(i) + U(i + 1))) * 0.5);
  }
}

}  // namespace mardovex
