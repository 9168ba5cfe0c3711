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
// C lower (C(1) multiplies x(n)), D right-hand side; EQUATIONNUMBER may be
// written back. ERRORCODE:
//    0  solved: the solution is in X;
//    1  fewer than 3 equations: nothing done;
//   65  a pivot of the sweep or of the last equation is zero (p + 1.0 equals
//       1.0, an absolute test); no row exchanges are tried.
// X is written only when ERRORCODE is 0; after 1 or 65 it holds what it held.
void LA30(const GridArray& A, const GridArray& B, const GridArray& C, const GridArray& D,
          GridArray& X, std::int64_t& ERRORCODE, std::int32_t& EQUATIONNUMBER);

// Interpolating cubic spline through (X, Y); coefficients of t, t^2, t^3
// (t = x - X(i)) into B, C, D. ENDMODE, read only with 3 or more points:
//   1  given slopes: LEFTVALUE at X(1), RIGHTVALUE at X(N);
//   2  given second derivatives: LEFTVALUE at X(1), RIGHTVALUE at X(N);
//   3  periodic (the end values are not read);
//   any other value: end rows from the third divided differences of the
//      first and of the last four points (the end values are not read).
// Two points give the chord whatever ENDMODE. A negative POINTNUMBER is
// written back as 0. The status of the LA30 solve is not looked at.
void SPL(const GridArray& X, const GridArray& Y, const std::int32_t& ENDMODE,
         const double& LEFTVALUE, const double& RIGHTVALUE, GridArray& B, GridArray& C,
         GridArray& D, std::int32_t& POINTNUMBER);

// Sorts and merges the table (X, Y) of POINTNUMBER records in place
// (POINTNUMBER lowered to the distinct abscissae, a repeated one carrying
// the mean), writes the grid radii R(i) = (i-1)*SPACING, i =
// 1..INTERVALNUMBER+1, and the profile interpolated into Z with DEGREE
// 1 (linear), 2 (quadratic spline, zero slope at the first point) or 3 (the
// cubic spline of SPL with zero slope at both ends). Any other DEGREE sorts
// and merges only: neither R nor Z is written.
void INTERPOLATION(GridArray& X, GridArray& Y, GridArray& R, GridArray& Z,
                   std::int32_t& POINTNUMBER, const std::int32_t& INTERVALNUMBER,
                   const double& SPACING, const std::int32_t& DEGREE);

}  // namespace mardovex
