#pragma once
// Scenario fixture: a temporary case folder as the working directory, a
// window with a scripted console, and a run with a fixed seed. Each test
// runs in its own process (ctest), so changing the working directory is safe.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "calculation/stages.h"

namespace mardovex::testing {

namespace fs = std::filesystem;

inline const char* kSettingsFolder = "Settings and parameters";
inline const char* kInputFolder = "Input files";
inline const char* kOutputFolder = "Output files";

// The bytes of a file, all of them; empty when it cannot be read.
inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The records of a file, each without its CR LF. A last record without one
// is marked, so that it never passes for a whole record.
inline std::vector<std::string> records_of(const std::string& bytes) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      out.push_back(bytes.substr(start) + "<no CR LF>");
      break;
    }
    out.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

// The lines of a console transcript, each without its '\n'.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// How often `part` stands in `text` (overlaps counted).
inline std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class CaseFolder {
 public:
  CaseFolder() {
    old_ = fs::current_path();
    std::string tmpl = (fs::temp_directory_path() / "mardovex-case-XXXXXX").string();
    dir_ = mkdtemp(tmpl.data());
    fs::create_directories(dir_ / kSettingsFolder);
    fs::create_directories(dir_ / kInputFolder);
    fs::create_directories(dir_ / kOutputFolder);
    fs::current_path(dir_);
  }
  ~CaseFolder() {
    std::error_code ec;
    fs::current_path(old_, ec);
    fs::remove_all(dir_, ec);
  }
  const fs::path& dir() const { return dir_; }

  // Writes a file byte for byte (relative to the case folder).
  void write(const std::string& relative, const std::string& bytes) const {
    std::ofstream out(dir_ / relative, std::ios::binary);
    out << bytes;
  }
  // Lines joined with CR LF, the last one included.
  static std::string crlf(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
  }
  std::string read(const std::string& relative) const { return read_file(dir_ / relative); }
  bool exists(const std::string& relative) const { return fs::exists(dir_ / relative); }
  // Copies a folder tree (e.g. a fixture or examples/default) into the case.
  void copy_from(const fs::path& source) const {
    fs::copy(source, dir_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }

 private:
  fs::path old_;
  fs::path dir_;
};

// A whole program run in-process: typed lines in, transcript and exit code out.
struct Session {
  explicit Session(std::vector<std::string> typed) : front_end(std::move(typed)) {
    window.set_front_end(&front_end);
    run.seed_source = [] { return std::uint64_t{12345}; };
    run.random.seed(12345);
  }
  ScriptedFrontEnd front_end;
  Window window;
  Run run{window};
  std::string transcript() const { return front_end.transcript(); }
  // The whole program as its thread runs it: failures reported in the window
  // and on standard error, the exit code returned. Works on a run of its own
  // (not `run`), with the same fixed seed.
  int run_program() {
    return run_main_program(window, [] { return std::uint64_t{12345}; });
  }
};

// Profile records as the program's own writers put them: radius and value,
// two free-format doubles, N+1 records at radius k*H (k = 0 to N).
inline std::string profile_records(int N, double H, double value) {
  std::string s;
  for (int k = 0; k <= N; ++k) {
    for (const auto& record : write_free({static_cast<double>(k) * H, value})) s += record + "\r\n";
  }
  return s;
}

// The four profile files of "Input files", each constant: electron
// temperature, electron density, background gas density, and a flat
// electrode voltage, for a grid of N intervals over `radius`.
inline void write_constant_profiles(const CaseFolder& c, int N, double radius, double te = 5.0,
                                    double ne = 1.0, double p = 9.63756e18,
                                    double voltage = -100.0) {
  const double H = radius / static_cast<double>(N);
  c.write(std::string(kInputFolder) + "/Electron temperature.txt", profile_records(N, H, te));
  c.write(std::string(kInputFolder) + "/Electron density.txt", profile_records(N, H, ne));
  c.write(std::string(kInputFolder) + "/Background gas density.txt", profile_records(N, H, p));
  c.write(std::string(kInputFolder) + "/Electrodes voltage.txt", profile_records(N, H, voltage));
}

inline fs::path source_dir() { return fs::path(MARDOVEX_SOURCE_DIR); }

}  // namespace mardovex::testing
