// Profile interpolation of a full-size unsorted table onto the default grid,
// and the cyclic tridiagonal solver on a million equations.
#include "numerics/numerics.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using mardovex::GridArray;

constexpr std::int32_t kIntervals = 10000;  // grid of 10,001 points
constexpr double kRadius = 0.25;

// 10,001 records of a smooth profile over the radius, shuffled.
struct Records {
  GridArray x, y;
};

Records unsorted_records() {
  const std::int32_t n = kIntervals + 1;
  std::vector<std::int32_t> order(n);
  for (std::int32_t i = 0; i < n; ++i) order[i] = i;
  std::mt19937_64 rng(42);
  std::shuffle(order.begin(), order.end(), rng);
  Records r{GridArray(n), GridArray(n)};
  for (std::int32_t i = 0; i < n; ++i) {
    const double radius = kRadius * order[i] / (n - 1);
    r.x(i + 1) = radius;
    r.y(i + 1) = 5.0 + 3.0 * (1.0 - (radius / kRadius) * (radius / kRadius));
  }
  return r;
}

void BM_Interpolation(benchmark::State& state) {
  const auto degree = static_cast<std::int32_t>(state.range(0));
  const Records records = unsorted_records();
  const double spacing = kRadius / kIntervals;
  GridArray x, y, grid_r(kIntervals + 1), z(kIntervals + 1);
  for (auto _ : state) {
    // The routine sorts in place: start every round from the shuffled table
    // (the copy costs microseconds).
    x = records.x;
    y = records.y;
    std::int32_t count = kIntervals + 1;
    mardovex::INTERPOLATION(x, y, grid_r, z, count, kIntervals, spacing, degree);
    benchmark::DoNotOptimize(z.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Interpolation)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_La30(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  GridArray a(n), b(n), c(n), d(n), x(n);
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> u(0.1, 1.0);
  for (std::int32_t i = 1; i <= n; ++i) {
    b(i) = u(rng);
    c(i) = u(rng);
    a(i) = 2.0 * (b(i) + c(i));
    d(i) = u(rng);
  }
  for (auto _ : state) {
    std::int64_t status = 0;
    std::int32_t count = n;
    mardovex::LA30(a, b, c, d, x, status, count);
    benchmark::DoNotOptimize(status);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}
BENCHMARK(BM_La30)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
