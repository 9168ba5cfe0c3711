#include <memory>

#include "numerics/numerics.h"

namespace mardovex {

namespace {
// A pivot counts as zero when adding it to 1.0 leaves 1.0: an absolute test,
// not scaled by the coefficients. NaN and infinite pivots pass.
bool is_zero_pivot(double e) { return e + 1.0 == 1.0; }
}  // namespace

// Elimination in natural order without row exchanges. The forward sweep
// keeps x(i) = P(i+1) + Q(i+1)*x(i+1) + R(i+1)*x(n); the back substitution
// turns that into x(i) = S(i)*x(n) + T(i), and the last equation gives x(n).
// X is written only once the system is known to be solvable.
void LA30(const GridArray& A, const GridArray& B, const GridArray& C, const GridArray& D,
          GridArray& X, std::int64_t& ERRORCODE, std::int32_t& EQUATIONNUMBER) {
  std::int32_t n = EQUATIONNUMBER;
  if (n < 0) n = 0;
  EQUATIONNUMBER = n;
  if (n < 3) {
    ERRORCODE = 1;
    return;
  }

  // Work arrays indexed 1..n (element 0 unused). Every element read is
  // written first, so they need no filling.
  const auto size = static_cast<std::size_t>(n) + 1;
  const std::unique_ptr<double[]> P(new double[size]), Q(new double[size]), R(new double[size]),
      S(new double[size]), T(new double[size]);

  // x(0) is x(n).
  P[1] = 0.0;
  Q[1] = 0.0;
  R[1] = 1.0;
  for (std::int32_t i = 1; i <= n - 1; ++i) {
    const double e = A(i) + (Q[i] * C(i));
    if (is_zero_pivot(e)) {
      ERRORCODE = 65;
      return;
    }
    P[i + 1] = (D(i) - (P[i] * C(i))) / e;
    Q[i + 1] = -(B(i) / e);
    R[i + 1] = -((R[i] * C(i)) / e);
  }

  S[n] = 1.0;
  T[n] = 0.0;
  for (std::int32_t i = n - 1; i >= 1; --i) {
    S[i] = (Q[i + 1] * S[i + 1]) + R[i + 1];
    T[i] = (Q[i + 1] * T[i + 1]) + P[i + 1];
  }

  const double g = (A(n) + (B(n) * S[1])) + (C(n) * S[n - 1]);
  if (is_zero_pivot(g)) {
    ERRORCODE = 65;
    return;
  }
  X(n) = ((D(n) - (B(n) * T[1])) - (C(n) * T[n - 1])) / g;
  for (std::int32_t i = 1; i <= n - 1; ++i) {
    X(i) = (S[i] * X(n)) + T[i];
  }
  ERRORCODE = 0;
}

}  // namespace mardovex
