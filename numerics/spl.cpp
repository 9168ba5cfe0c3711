#include "numerics/numerics.h"

namespace mardovex {

namespace {
// Fallback when the solver met a zero pivot: S holds no solution, so every
// interval gets its chord (slope of the interval, no curvature). The last
// point repeats the last interval's slope, as a solved spline does.
void chord_coefficients(const GridArray& X, const GridArray& Y, std::int32_t n, GridArray& B,
                        GridArray& C, GridArray& D) {
  const std::int32_t m = n - 1;
  for (std::int32_t i = 1; i <= m; ++i) {
    B(i) = (Y(i + 1) - Y(i)) / (X(i + 1) - X(i));
    C(i) = 0.0;
    D(i) = 0.0;
  }
  B(n) = B(m);
  C(n) = 0.0;
  D(n) = 0.0;
}
}  // namespace

// Interpolating cubic spline. The unknowns s(i) are one sixth of the second
// derivatives; while the system is built, B, C and D hold its upper and lower
// diagonals and right-hand side, and are overwritten with the coefficients
// once it is solved.
void SPL(const GridArray& X, const GridArray& Y, const std::int32_t& ENDMODE,
         const double& LEFTVALUE, const double& RIGHTVALUE, GridArray& B, GridArray& C,
         GridArray& D, std::int32_t& POINTNUMBER) {
  std::int32_t n = POINTNUMBER;
  if (n < 0) n = 0;
  POINTNUMBER = n;
  if (n == 0) return;  // no point: nothing to touch
  if (n == 1) {
    B(1) = 0.0;
    C(1) = 0.0;
    D(1) = 0.0;
    return;
  }
  if (n == 2) {
    // The chord, whatever the end kind.
    B(1) = (Y(2) - Y(1)) / (X(2) - X(1));
    C(1) = 0.0;
    D(1) = 0.0;
    B(2) = 0.0;
    C(2) = 0.0;
    D(2) = 0.0;
    return;
  }

  const std::int32_t m = n - 1;
  B(1) = X(2) - X(1);
  B(n) = 0.0;
  C(1) = 0.0;
  C(2) = B(1);
  D(1) = (Y(2) - Y(1)) / B(1);
  D(2) = D(1);

  GridArray A(n);
  GridArray S(n);

  for (std::int32_t i = 2; i <= m; ++i) {
    B(i) = X(i + 1) - X(i);
    C(i + 1) = B(i);
    A(i) = 2.0 * (X(i + 1) - X(i - 1));
    D(i + 1) = (Y(i + 1) - Y(i)) / B(i);
    D(i) = D(i + 1) - D(i);
  }

  const std::int32_t endmode = ENDMODE;
  std::int32_t equations = n;
  switch (endmode) {
    case 1:  // given slopes
      A(1) = 2.0 * B(1);
      A(n) = 2.0 * B(m);
      D(1) = D(1) - LEFTVALUE;
      D(n) = RIGHTVALUE - D(n);
      break;
    case 2:  // given second derivatives
      A(1) = 6.0;
      A(n) = 6.0;
      B(1) = 0.0;
      C(n) = 0.0;
      D(1) = LEFTVALUE;
      D(n) = RIGHTVALUE;
      break;
    case 3:  // periodic
      D(1) = D(1) - D(n);
      if (n == 3) {
        // The two-equation periodic system, written as a diagonal one.
        A(1) = X(3) - X(1);
        A(2) = A(1);
        A(3) = A(1);
        D(3) = D(1);
        B(1) = 0.0;
        B(2) = 0.0;
        C(2) = 0.0;
        C(3) = 0.0;
      } else {
        A(1) = 2.0 * (B(1) + B(m));
        C(1) = B(m);
        equations = m;
      }
      break;
    default:
      // The third derivative on the first and on the last interval equals
      // that of the cubic through the four end points, so cubic polynomials
      // are reproduced.
      A(1) = -B(1);
      A(n) = -B(m);
      if (n == 3) {
        D(1) = 0.0;
        D(3) = 0.0;
      } else {
        D(1) = (D(3) / (X(4) - X(2))) - (D(2) / (X(3) - X(1)));
        D(n) = (D(m) / (X(n) - X(n - 2))) - (D(n - 2) / (X(m) - X(n - 3)));
        D(1) = ((D(1) * B(1)) * B(1)) / (X(4) - X(1));
        D(n) = -(((D(n) * B(m)) * B(m)) / (X(n) - X(n - 3)));
      }
      break;
  }

  std::int64_t status = 0;
  LA30(A, B, C, D, S, status, equations);
  if (status != 0) {
    chord_coefficients(X, Y, n, B, C, D);
    return;
  }

  B(1) = X(2) - X(1);
  if (endmode == 3) {
    S(n) = S(1);
    B(2) = X(3) - X(2);
  }
  for (std::int32_t i = 1; i <= m; ++i) {
    D(i) = (S(i + 1) - S(i)) / B(i);
    C(i) = 3.0 * S(i);
    B(i) = ((Y(i + 1) - Y(i)) / B(i)) - (B(i) * (S(i + 1) + (2.0 * S(i))));
  }
  D(n) = D(m);
  C(n) = 3.0 * S(n);
  B(n) = B(m);
}

}  // namespace mardovex
