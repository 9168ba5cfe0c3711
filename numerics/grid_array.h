#pragma once
// A one-dimensional array of doubles indexed from 1, as the formulas of the
// program are written. Bounds are checked when MARDOVEX_BOUNDS_CHECK is set
// (debug builds), so an off-by-one cannot hide.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <vector>

namespace mardovex {

class GridArray {
 public:
  GridArray() = default;
  // n elements, all holding `fill` (NaN unless told otherwise, so an element
  // no step wrote can never pass for a result).
  explicit GridArray(std::int64_t n, double fill = std::numeric_limits<double>::quiet_NaN())
      : v_(n > 0 ? static_cast<std::size_t>(n) : 0, fill) {}
  GridArray(std::initializer_list<double> values) : v_(values) {}

  double& operator()(std::int64_t i) { check(i); return v_[static_cast<std::size_t>(i - 1)]; }
  const double& operator()(std::int64_t i) const { check(i); return v_[static_cast<std::size_t>(i - 1)]; }

  std::int64_t size() const { return static_cast<std::int64_t>(v_.size()); }
  bool empty() const { return v_.empty(); }
  // Element 1 at data()[0].
  double* data() { return v_.data(); }
  const double* data() const { return v_.data(); }
  std::vector<double>& values() { return v_; }
  const std::vector<double>& values() const { return v_; }

 private:
  void check([[maybe_unused]] std::int64_t i) const {
#ifdef MARDOVEX_BOUNDS_CHECK
    if (i < 1 || i > size()) throw std::out_of_range("GridArray index out of range");
#endif
  }
  std::vector<double> v_;
};

}  // namespace mardovex
