// Writing and reading back one million records of two doubles in free
// format, next to a plain snprintf("%.15E") / strtod baseline doing the same
// work: once through files, once in memory only.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "text/text_records.h"
#include "text/text_records_detail.h"

namespace {

using namespace mardovex;
namespace fs = std::filesystem;

// Every reading benchmark checks its record count against this, so a file that is partly written
// is reported rather than timed.
constexpr int kRecords = 1000000;

// Radii on a grid and a potential-like profile.
struct Data {
  std::vector<double> r, u;
  // Record k has radius k*h, from 0 to just below 0.25, and a damped cosine plus a ramp of 1e-3*k;
  // k = 0 gives r = 0 and u = -200*1*1 + 0 = -200.
  Data() : r(kRecords), u(kRecords) {
    const double h = 0.25 / kRecords;
    for (int k = 0; k < kRecords; ++k) {
      r[k] = k * h;
      u[k] = -200.0 * std::exp(-r[k] * 12.5) * std::cos(r[k] * 40.0) + 1e-3 * k;
    }
  }
};
// Built on first call and shared by every benchmark; each calls it before its timed loop, so
// building it is never timed.
const Data& data() {
  static const Data d;
  return d;
}

// A temporary folder that lives for the whole run.
const fs::path& folder() {
  // mkdtemp replaces the XXXXXX in the buffer itself, so the path is read back from it. There is
  // no benchmark state here to report an error to, hence the abort.
  static const fs::path dir = [] {
    std::string tmpl = (fs::temp_directory_path() / "mardovex-bench-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    return fs::path(tmpl);
  }();
  return dir;
}

// The baseline's form of record k: each value %.15E in 24 columns.
int baseline_record(char (&line)[128], const Data& d, int k) {
  // Returns the length written, so callers append or fwrite it without a strlen. Two 24-column
  // fields and CRLF make 50 characters, well inside the 128-byte line.
  return std::snprintf(line, sizeof line, "%24.15E%24.15E\r\n", d.r[k], d.u[k]);
}

// Every record as one text: in free format, or in the baseline's form.
void append_free_text(std::string& text, const Data& d) {
  // Same CRLF ending as the baseline, so both texts compare like for like.
  for (int k = 0; k < kRecords; ++k) {
    const OutItem items[] = {d.r[k], d.u[k]};
    append_free_records(text, items, "\r\n");
  }
}
void append_baseline_text(std::string& text, const Data& d) {
  char line[128];
  for (int k = 0; k < kRecords; ++k) {
    text.append(line, static_cast<std::size_t>(baseline_record(line, d, k)));
  }
}

// Items are records, so the reported rate is records per second.
void report(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kRecords);
}

// ---- through files ---------------------------------------------------------

void BM_FileUnitWrite(benchmark::State& state) {
  const Data& d = data();
  const std::string dir = folder().string();
  // One unit reused: each round opens the file, writes every record and closes it.
  FileUnit unit;
  for (auto _ : state) {
    unit.open(dir, "free.txt");
    for (int k = 0; k < kRecords; ++k) unit.write_free({d.r[k], d.u[k]});
    unit.close();
  }
  report(state);
}
BENCHMARK(BM_FileUnitWrite)->Unit(benchmark::kMillisecond);

void BM_FileUnitRead(benchmark::State& state) {
  const std::string dir = folder().string();
  FileUnit unit;
  // An untimed probe: at_end straight after open means there is no record to read. This relies on
  // BM_FileUnitWrite, registered first, having run.
  unit.open(dir, "free.txt");
  if (unit.at_end()) {
    unit.close();
    state.SkipWithError("run BM_FileUnitWrite first");
    return;
  }
  unit.close();
  double sum = 0.0;
  for (auto _ : state) {
    unit.open(dir, "free.txt");
    int count = 0;
    while (!unit.at_end()) {
      double r = 0.0;
      double u = 0.0;
      unit.read({&r, &u});
      sum += r + u;
      ++count;
    }
    unit.close();
    if (count != kRecords) state.SkipWithError("wrong record count");
  }
  // The running sum keeps the parsed values in use.
  benchmark::DoNotOptimize(sum);
  report(state);
}
BENCHMARK(BM_FileUnitRead)->Unit(benchmark::kMillisecond);

void BM_BaselineFileWrite(benchmark::State& state) {
  const Data& d = data();
  const std::string path = (folder() / "baseline.txt").string();
  for (auto _ : state) {
    // Binary mode writes the "\r\n" bytes unchanged.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    char line[128];
    for (int k = 0; k < kRecords; ++k) {
      std::fwrite(line, 1, static_cast<std::size_t>(baseline_record(line, d, k)), f);
    }
    std::fclose(f);
  }
  report(state);
}
BENCHMARK(BM_BaselineFileWrite)->Unit(benchmark::kMillisecond);

void BM_BaselineFileRead(benchmark::State& state) {
  const std::string path = (folder() / "baseline.txt").string();
  double sum = 0.0;
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
      state.SkipWithError("run BM_BaselineFileWrite first");
      return;
    }
    char line[128];
    int count = 0;
    // The 128-byte buffer holds a whole 50-character record, so each fgets returns one record.
    while (std::fgets(line, sizeof line, f)) {
      char* end = nullptr;
      const double r = std::strtod(line, &end);
      // strtod skips the field's leading blanks and starts where the first value ended.
      const double u = std::strtod(end, nullptr);
      sum += r + u;
      ++count;
    }
    std::fclose(f);
    if (count != kRecords) state.SkipWithError("wrong record count");
  }
  benchmark::DoNotOptimize(sum);
  report(state);
}
BENCHMARK(BM_BaselineFileRead)->Unit(benchmark::kMillisecond);

// ---- in memory -------------------------------------------------------------

// The whole text written again and again into one buffer.
void write_in_memory(benchmark::State& state, void (*append)(std::string&, const Data&)) {
  const Data& d = data();
  std::string text;
  // 50 bytes per record is the baseline's width, so the baseline text never grows the buffer
  // inside the timed loop; clear() keeps this capacity.
  text.reserve(std::size_t{kRecords} * 50);
  for (auto _ : state) {
    text.clear();
    append(text, d);
    benchmark::DoNotOptimize(text.data());
  }
  report(state);
}

void BM_FreeFormatInMemory(benchmark::State& state) { write_in_memory(state, append_free_text); }
BENCHMARK(BM_FreeFormatInMemory)->Unit(benchmark::kMillisecond);

void BM_SnprintfInMemory(benchmark::State& state) { write_in_memory(state, append_baseline_text); }
BENCHMARK(BM_SnprintfInMemory)->Unit(benchmark::kMillisecond);

// Records of the text as views, the way the file unit hands them over.
void BM_FreeReadInMemory(benchmark::State& state) {
  const Data& d = data();
  std::string text;
  append_free_text(text, d);
  double sum = 0.0;
  for (auto _ : state) {
    std::size_t pos = 0;
    // Hands over one record without its line end: the length nl - 1 - pos drops both "\r" and
    // "\n". For "a b\r\n" at pos 0, nl = 4 and the view is "a b". It returns false once pos passes
    // the text.
    auto next = [&](std::string_view& rec) {
      if (pos >= text.size()) return false;
      const std::size_t nl = text.find('\n', pos);
      rec = std::string_view(text).substr(pos, nl - 1 - pos);
      pos = nl + 1;
      return true;
    };
    auto fail = [](int number) { return io_failure(number, 0, "memory"); };
    double r = 0.0;
    double u = 0.0;
    const std::vector<InItem> items{&r, &u};
    for (int k = 0; k < kRecords; ++k) {
      // pos carries from record to record within a round and starts again at 0 in each new round.
      detail::read_items(next, fail, std::span<const InItem>(items));
      sum += r + u;
    }
  }
  benchmark::DoNotOptimize(sum);
  report(state);
}
BENCHMARK(BM_FreeReadInMemory)->Unit(benchmark::kMillisecond);

void BM_StrtodInMemory(benchmark::State& state) {
  const Data& d = data();
  std::string text;
  append_baseline_text(text, d);
  double sum = 0.0;
  for (auto _ : state) {
    const char* p = text.c_str();
    for (int k = 0; k < kRecords; ++k) {
      char* end = nullptr;
      const double r = std::strtod(p, &end);
      const double u = std::strtod(end, &end);
      // end stops at the "\r" after the second value; adding 2 skips the CRLF to the next record.
      p = end + 2;
      sum += r + u;
    }
  }
  benchmark::DoNotOptimize(sum);
  report(state);
}
BENCHMARK(BM_StrtodInMemory)->Unit(benchmark::kMillisecond);

}  // namespace

// An explicit main in place of BENCHMARK_MAIN, so the shared folder is removed after every
// benchmark has run; the error_code overload keeps a failed removal from throwing.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(folder(), ec);
  return 0;
}
