/*
 * Defines every routine declared in numerics.h without computing anything: INTEG gives an integral
 * of 0.0 and LA30 reports ERRORCODE 0 without writing X, while DIF, SPL and INTERPOLATION leave
 * all their arguments as they were.
 */
#include "numerics/numerics.h"

namespace mardovex {
// NOT BUILT YET: empty calls until the numerical routines land.
void INTEG(const double&, const GridArray&, const std::int32_t&, double& INTEGRAL) { INTEGRAL = 0.0; }
void DIF(const double&, const GridArray&, const std::int32_t&, GridArray&) {}
void LA30(const GridArray&, const GridArray&, const GridArray&, const GridArray&, GridArray&,
          std::int64_t& ERRORCODE, std::int32_t&) { ERRORCODE = 0; }
void SPL(const GridArray&, const GridArray&, const std::int32_t&, const double&, const double&,
         GridArray&, GridArray&, GridArray&, std::int32_t&) {}
void INTERPOLATION(GridArray&, GridArray&, GridArray&, GridArray&, std::int32_t&,
                   const std::int32_t&, const double&, const std::int32_t&) {}
}  // namespace mardovex
