#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

#include "numerics/numerics.h"

namespace mardovex {

namespace {

struct Entry {
  double x;
  double y;
};

// Sorts (X, Y) by ascending abscissa into `sorted`, equal abscissae keeping
// their order. Without NaN abscissae a stable sort gives exactly what the
// pairwise exchange sort gives. A NaN compares false with everything, so it
// is never exchanged and splits the table into parts sorted on their own;
// that behaviour is kept by running the exchange sort itself.
void sort_table(GridArray& X, GridArray& Y, std::int64_t count, std::vector<Entry>& sorted) {
  bool has_nan = false;
  for (std::int64_t i = 1; i <= count && !has_nan; ++i) has_nan = std::isnan(X(i));
  if (has_nan) {
    for (std::int64_t pass = 1; pass <= count; ++pass) {
      bool exchanged = false;
      for (std::int64_t j = 1; j <= count - pass; ++j) {
        if (X(j) > X(j + 1)) {
          std::swap(X(j), X(j + 1));
          std::swap(Y(j), Y(j + 1));
          exchanged = true;
        }
      }
      // A pass without exchange leaves the table as it is, and the later
      // passes look at fewer pairs of the same table.
      if (!exchanged) break;
    }
  }
  sorted.clear();
  sorted.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 1; i <= count; ++i) sorted.push_back({X(i), Y(i)});
  if (!has_nan) {
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Entry& a, const Entry& b) { return a.x < b.x; });
  }
}

// Merges runs of abscissae equal to the run's first one into one entry with
// the mean value, writes the result back into X and Y, and returns the new
// count. Done in one pass; the elements beyond the new count end up as the
// element-by-element shifting of the table leaves them: each merge of a run of
// m entries, with c entries in the table, leaves in positions c-m+2 .. c the
// entries that stood there, which are the sorted entries shifted by the
// merges so far.
std::int64_t merge_table(const std::vector<Entry>& sorted, GridArray& X, GridArray& Y) {
  const std::size_t total = sorted.size();
  std::size_t current = total;  // count as the merging lowers it
  std::int64_t written = 0;
  std::size_t k = 0;
  while (k < total) {
    const Entry& head = sorted[k];
    std::int64_t m = 1;
    double s = head.y;
    for (++k; k < total && sorted[k].x == head.x; ++k) {
      m = m + 1;
      s = s + sorted[k].y;
    }
    ++written;
    X(written) = head.x;
    Y(written) = s / static_cast<double>(m);
    if (m > 1) {
      const auto lowered = current - static_cast<std::size_t>(m - 1);
      // Position p (1-based) of the table holds sorted entry p + total - current.
      for (std::size_t p = lowered + 1; p <= current; ++p) {
        const Entry& e = sorted[p + total - current - 1];
        X(static_cast<std::int64_t>(p)) = e.x;
        Y(static_cast<std::int64_t>(p)) = e.y;
      }
      current = lowered;
    }
  }
  return written;
}

// Finds, for a radius, the last interval j (X(j) <= r <= X(j+1)) of the merged
// table, as testing every interval in turn would, or 0 when none contains it.
// The table is cut at NaN abscissae into pieces of strictly increasing
// abscissae; an interval touching a NaN contains nothing.
class IntervalFinder {
 public:
  IntervalFinder(const GridArray& X, std::int64_t count) : x_(X.data()) {
    std::int64_t i = 1;
    while (i <= count) {
      if (std::isnan(X(i))) {
        ++i;
        continue;
      }
      std::int64_t last = i;
      while (last + 1 <= count && !std::isnan(X(last + 1))) ++last;
      if (last > i) pieces_.push_back({i, last});
      i = last + 1;
    }
  }

  std::int64_t find(double r) const {
    for (auto it = pieces_.rbegin(); it != pieces_.rend(); ++it) {
      const std::int64_t first = it->first;
      const std::int64_t last = it->second;
      if (at(first) <= r && r <= at(last)) {
        // Last abscissa not above r; on an inner abscissa that is the start
        // of the interval to the right, which is the later match.
        const double* begin = x_ + (first - 1);
        const double* end = x_ + last;
        const auto pos = std::upper_bound(begin, end, r) - x_;  // 1-based index of last x <= r
        return std::min<std::int64_t>(pos, last - 1);
      }
    }
    return 0;
  }

 private:
  double at(std::int64_t i) const { return x_[i - 1]; }
  const double* x_;
  std::vector<std::pair<std::int64_t, std::int64_t>> pieces_;
};

// The cube as an integer power: the products in extended precision, rounded
// once to double.
double cube(double t) {
  const long double lt = t;
  return static_cast<double>((lt * lt) * lt);
}

}  // namespace

void INTERPOLATION(GridArray& X, GridArray& Y, GridArray& R, GridArray& Z,
                   std::int32_t& POINTNUMBER, const std::int32_t& INTERVALNUMBER,
                   const double& SPACING, const std::int32_t& DEGREE) {
  const std::int32_t entries = POINTNUMBER;  // count at entry, sizes the work arrays

  if (entries > 0) {
    std::vector<Entry> sorted;
    sort_table(X, Y, entries, sorted);
    POINTNUMBER = static_cast<std::int32_t>(merge_table(sorted, X, Y));
  }

  GridArray B(entries);
  GridArray C(entries);
  GridArray D(entries);
  const std::int32_t degree = DEGREE;
  switch (degree) {
    case 3:
      SPL(X, Y, 1, 0.0, 0.0, B, C, D, POINTNUMBER);
      break;
    case 2:
      // Quadratic spline with zero slope at the first point: B(j) is the
      // slope at X(j), C(j+1) the second derivative on interval j.
      if (entries > 0) {
        B(1) = 0.0;
        for (std::int32_t j = 1; j <= POINTNUMBER - 1; ++j) {
          const double dx = X(j + 1) - X(j);
          B(j + 1) = (2.0 * (Y(j + 1) - Y(j))) / dx - B(j);
          C(j + 1) = (2.0 * ((Y(j + 1) - Y(j)) / dx - B(j))) / dx;
        }
      }
      break;
    case 1:
      break;
    default:
      return;  // the caller reports the unknown degree
  }

  const std::int64_t points = POINTNUMBER;  // distinct abscissae
  const IntervalFinder finder(X, points);
  const std::int64_t grid_points = std::int64_t{INTERVALNUMBER} + 1;
  for (std::int64_t i = 1; i <= grid_points; ++i) {
    R(i) = static_cast<double>(i - 1) * SPACING;
    const double r = R(i);
    if (points <= 0) continue;  // empty table: radii only
    const std::int64_t j = finder.find(r);
    if (j > 0) {
      switch (degree) {
        case 1:
          Z(i) = (((Y(j + 1) - Y(j)) * r + X(j + 1) * Y(j)) - X(j) * Y(j + 1)) / (X(j + 1) - X(j));
          break;
        case 2: {
          const double d = r - X(j + 1);
          Z(i) = (Y(j + 1) + B(j + 1) * d) + ((C(j + 1) * d) * d) * 0.5;
          break;
        }
        default: {
          const double t = r - X(j);
          Z(i) = ((Y(j) + B(j) * t) + C(j) * (t * t)) + D(j) * cube(t);
          break;
        }
      }
    } else if (points == 1 || r < X(1)) {
      // Outside the table (or a single abscissa): the nearest end point.
      Z(i) = Y(1);
    } else if (r > X(points)) {
      Z(i) = Y(points);
    } else {
      // Only a table with NaN abscissae (or a NaN radius) leaves a point in
      // range but in no interval; it gets no number.
      Z(i) = std::numeric_limits<double>::quiet_NaN();
    }
  }
}

}  // namespace mardovex
