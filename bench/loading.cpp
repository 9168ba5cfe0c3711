// Reading the profile files at N = 10^6 (four files of 43 to 50 MB, from the
// page cache): the constant-mode scan at start and the loading step of a
// calculation, with what they read into the grid's arrays. Built on two
// versions of the program, it compares what reading the files costs alone;
// bench/file_memory.sh compares whole runs.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "calculation/dialogue.h"
#include "calculation/stages.h"

namespace {

using namespace mardovex;
namespace fs = std::filesystem;

constexpr std::int32_t kN = 1000000;

// A case folder of its own, the working directory while it lives, with the
// default case's profiles on kN intervals: constant plasma profiles, the
// electrode voltage -100 V out to 0.1 m and 0 beyond.
class ProfileFolder {
 public:
  ProfileFolder() : old_(fs::current_path()) {
    std::string temp = (fs::temp_directory_path() / "mardovex-bench-XXXXXX").string();
    if (mkdtemp(temp.data()) == nullptr) throw std::runtime_error("no temporary folder");
    dir_ = temp;
    fs::create_directory(dir_ / std::string(kInputFolder));
    fs::current_path(dir_);
    const double H = 0.25 / kN;
    FileUnit file;
    for (const auto& [name, value] : {std::pair{"Electron temperature.txt", 5.0},
                                      {"Electron density.txt", 1.0},
                                      {"Background gas density.txt", 9.63756e18},
                                      {"Electrodes voltage.txt", -100.0}}) {
      file.open(kInputFolder, name);
      for (std::int32_t k = 0; k <= kN; ++k) {
        const double r = k * H;
        file.write_free({r, value == -100.0 && r > 0.1 ? 0.0 : value});
      }
      file.close();
    }
  }
  ~ProfileFolder() {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  ProfileFolder(const ProfileFolder&) = delete;
  ProfileFolder& operator=(const ProfileFolder&) = delete;

 private:
  fs::path old_;
  fs::path dir_;
};

// One run through every iteration, as the program reads the files again at
// each calculation; the scan at its start, untimed, reads them first.
void BM_ProfileFiles(benchmark::State& state, bool loading) {
  static const ProfileFolder folder;  // made once, for every run
  ScriptedFrontEnd front_end;
  Window window;
  window.set_front_end(&front_end);
  Run run(window);
  set_default_physical_parameters(run);
  set_default_program_settings(run);
  run.N = kN;
  run.H = run.RADIUS / kN;
  constant_mode_scan(run);
  for (auto _ : state) {
    if (loading) {
      benchmark::DoNotOptimize(load_profiles(run));
    } else {
      constant_mode_scan(run);
    }
  }
}

void BM_ConstantModeScan(benchmark::State& state) { BM_ProfileFiles(state, false); }
void BM_LoadProfiles(benchmark::State& state) { BM_ProfileFiles(state, true); }

BENCHMARK(BM_ConstantModeScan)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_LoadProfiles)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
