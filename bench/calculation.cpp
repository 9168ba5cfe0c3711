// The whole calculation (set-up and outer iteration, no file I/O) on the
// default case: constant profiles 5.0 eV, 1.0 and 9.63756e18 m^-3, and the
// step electrode voltage of depth 100 V out to 0.1 m, with the default
// parameters and settings. Run with the running sums at N = 10^4 and 10^6,
// and with the integral taken from the axis at every point at N = 10^4.
// And the pictures of a calculation at N = 10^6: one live frame (its pause
// not waited) and the final plot of all four curves, for the terminal and
// for a front end that shows pictures.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "calculation/solver.h"
#include "calculation/stages.h"

namespace {

using namespace mardovex;

// The default parameters and settings as a start on the default files leaves
// them (the ion temperature as its record " 2.5681E-02" reads back), with N
// grid intervals.
void default_parameters(Run& run, std::int32_t N) {
  set_physical_constants(run);
  set_default_physical_parameters(run);
  set_default_program_settings(run);
  run.NEUTRALTEMP = 0.025681;
  run.N = N;
}

// What the loading step leaves for the files of the program's own writers:
// record k at radius k*H, the step up to KSTEP = int(N*0.1/RADIUS).
void default_profiles(Run& run) {
  const std::int64_t points = std::int64_t{run.N} + 1;
  run.H = run.RADIUS / static_cast<double>(run.N);
  for (GridArray* a : {&run.R, &run.ELECTRONCONC, &run.UELECTRODES, &run.ELECTRONTEMP, &run.NEUTRALCONC,
                       &run.X, &run.Y, &run.CONST1, &run.CONST2, &run.CONST3, &run.CONST4, &run.CONST5}) {
    *a = create_array(points);
  }
  const auto KSTEP = static_cast<std::int64_t>((static_cast<double>(run.N) * 0.1) / run.RADIUS);
  for (std::int64_t i = 1; i <= points; ++i) {
    const std::int64_t k = i - 1;
    run.R(i) = static_cast<double>(k) * run.H;
    run.ELECTRONTEMP(i) = 5.0;
    run.ELECTRONCONC(i) = 1.0;
    run.NEUTRALCONC(i) = 9.63756e18;
    run.UELECTRODES(i) = k < KSTEP ? -100.0 : 0.0;
  }
}

void BM_Calculation(benchmark::State& state, bool literal) {
  const auto N = static_cast<std::int32_t>(state.range(0));
  ScriptedFrontEnd front_end;
  Window window;
  window.set_front_end(&front_end);
  SolverOptions options;
  options.literal = literal;
  std::int64_t marches = 0;
  options.after_march = [&marches](const Run&, std::int64_t, bool) { ++marches; };
  std::int32_t passes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Run run(window);
    run.seed_source = [] { return std::uint64_t{12345}; };
    default_parameters(run, N);
    default_profiles(run);
    marches = 0;
    state.ResumeTiming();
    coefficient_setup(run);
    const Outcome outcome = outer_iteration(run, options);
    benchmark::DoNotOptimize(outcome);
    benchmark::DoNotOptimize(run.UPLASMA(1));
    passes = run.ITERCOUNT;
  }
  state.counters["passes"] = passes;
  state.counters["marches"] = static_cast<double>(marches);
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(marches) * (N + 1.0),
                                                  benchmark::Counter::kIsIterationInvariantRate);
}

void BM_CalculationFast(benchmark::State& state) { BM_Calculation(state, false); }
void BM_CalculationLiteral(benchmark::State& state) { BM_Calculation(state, true); }

BENCHMARK(BM_CalculationFast)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalculationLiteral)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

// A converged-looking run to draw: the default case with every result
// array filled, the display ranges of its stage start set.
void drawable_run(Run& run, std::int32_t N) {
  default_parameters(run, N);
  default_profiles(run);
  coefficient_setup(run);
  const std::int64_t points = std::int64_t{N} + 1;
  for (std::int64_t i = 1; i <= points; ++i) {
    const double r = run.R(i) / run.RADIUS;
    run.UPLASMA(i) = run.UELECTRODES(i) + 20.0 * (1.0 - r * r);
    run.CURRENT(i) = 1e-3 * r;
    run.CURRENTDEN(i) = 1e-2 * run.CONST1(i) * std::sin(6.0 * r);
  }
  display_setup(run);
}

// The front end that shows pictures (as the desktop window does, without a
// screen): the window keeps the last whole picture while the next is drawn.
struct ShowingFrontEnd : ScriptedFrontEnd {
  bool shows_pictures() const override { return true; }
};

// A picture drawn for the terminal (a front end that shows none) or for a
// front end that shows them.
void BM_Picture(benchmark::State& state, void (*draw)(Run&), bool showing) {
  const auto N = static_cast<std::int32_t>(state.range(0));
  ScriptedFrontEnd terminal;
  ShowingFrontEnd desktop;
  Window window;
  window.set_front_end(showing ? &desktop : &terminal);
  Run run(window);
  run.seed_source = [] { return std::uint64_t{12345}; };
  drawable_run(run, N);
  for (auto _ : state) {
    draw(run);
    benchmark::DoNotOptimize(window.text_row());
  }
}
void BM_LiveFrame(benchmark::State& state) { BM_Picture(state, live_frame, false); }
void BM_FinalPlot(benchmark::State& state) { BM_Picture(state, final_plot, false); }
void BM_LiveFrameShown(benchmark::State& state) { BM_Picture(state, live_frame, true); }
void BM_FinalPlotShown(benchmark::State& state) { BM_Picture(state, final_plot, true); }

BENCHMARK(BM_LiveFrame)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinalPlot)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveFrameShown)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinalPlotShown)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
