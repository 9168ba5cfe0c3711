#pragma once
// The numerical routines: trapezoid integral, five-point derivative, cyclic
// tridiagonal solver, cubic spline and profile interpolation onto the grid.
// Pure functions on arrays: no state, no files, no console, no window.
// Every argument is passed by reference; arrays go with their element
// counts; results come back only through the output arguments.
#include <cstdint>

#include "numerics/grid_array.h"

namespace mardovex {

// Trapezoid-rule integral of U over points 1..POINTNUMBER with step SPACING.
void INTEG(const double& SPACING, const GridArray& U, const std::int32_t& POINTNUMBER,
           double& INTEGRAL);

// Five-point first derivative of U into UD.
void DIF(const double& SPACING, const GridArray& U, const std::int32_t& POINTNUMBER,
         GridArray& UD);

// Cyclic tridiagonal system: A main diagonal, B upper (B(n) multiplies x(1)),
// C lower (C(1) multiplies x(n)), D right-hand side; X written only when
// ERRORCODE is 0. EQUATIONNUMBER may be written back.
void LA30(const GridArray& A, const GridArray& B, const GridArray& C, const GridArray& D,
          GridArray& X, std::int64_t& ERRORCODE, std::int32_t& EQUATIONNUMBER);

// Interpolating cubic spline through (X, Y) with end conditions ENDMODE;
// coefficients of t, t^2, t^3 into B, C, D.
void SPL(const GridArray& X, const GridArray& Y, const std::int32_t& ENDMODE,
         const double& LEFTVALUE, const double& RIGHTVALUE, GridArray& B, GridArray& C,
         GridArray& D, std::int32_t& POINTNUMBER);

// Sorts and merges the table (X, Y) of POINTNUMBER records in place, writes
// the grid radii R(i) = (i-1)*SPACING, i = 1..INTERVALNUMBER+1, and the
// profile interpolated with DEGREE 1, 2 or 3 into Z.
void INTERPOLATION(GridArray& X, GridArray& Y, GridArray& R, GridArray& Z,
                   std::int32_t& POINTNUMBER, const std::int32_t& INTERVALNUMBER,
                   const double& SPACING, const std::int32_t& DEGREE);

}  // namespace mardovex
