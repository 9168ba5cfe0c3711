#pragma once
// Helpers of the text-record tests.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "text/failure.h"

namespace mardovex::testing {

// The failure number `action` throws, or 0 when it succeeds.
inline int failure_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const Failure& f) {
    return f.number();
  }
  return 0;
}

// Runs `action` in a child process and returns the code it gives, 255 when
// it throws, -1 when the child did not exit.
inline int in_child(const std::function<int()>& action) {
  const pid_t pid = fork();
  if (pid == 0) {
    int code = 255;
    try {
      code = action();
    } catch (...) {
    }
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file, whole.
inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A reader of the FIFO `path`, there before the write under test starts,
// with a writer end of its own that keeps the FIFO from ending early: so
// nothing waits for ever, whatever that write does. `take()` lets go of that
// end and gives everything read.
class FifoReader {
 public:
  explicit FifoReader(const std::filesystem::path& path)
      : in_(::open(path.c_str(), O_RDONLY | O_NONBLOCK)), keeper_(in_ < 0 ? -1 : ::open(path.c_str(), O_WRONLY)) {
    ::fcntl(in_, F_SETFL, 0);
    reader_ = std::thread([this] {
      char buf[4096];
      ssize_t n = 0;
      while ((n = ::read(in_, buf, sizeof buf)) > 0) got_.append(buf, static_cast<std::size_t>(n));
    });
  }
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;
  ~FifoReader() {
    if (reader_.joinable()) take();
  }
  // Both ends are open.
  bool ready() const { return in_ >= 0 && keeper_ >= 0; }
  std::string take() {
    ::close(keeper_);
    reader_.join();
    ::close(in_);
    return got_;
  }

 private:
  int in_;
  int keeper_;
  std::string got_;
  std::thread reader_;
};

// A working directory of its own with one folder "data" in it, for a test
// of files; removed at the end, its permissions given back first.
class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    std::string tmpl = (std::filesystem::temp_directory_path() / "mardovex-text-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    std::filesystem::create_directory(dir_ / "data");
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    std::filesystem::permissions(dir_ / "data", std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir_, ec);
  }
  // A file of "data", whole.
  std::string get(const std::string& name) { return read_file(dir_ / "data" / name); }
  std::filesystem::path old_;
  std::filesystem::path dir_;
};

// Expected characters are written with ␣ for each blank, so that leading and
// trailing blanks stay visible in the tables.
inline std::string blanks(std::string_view shown) {
  std::string out;
  const std::string_view mark = "\u2423";
  for (std::size_t i = 0; i < shown.size();) {
    if (shown.substr(i, mark.size()) == mark) {
      out.push_back(' ');
      i += mark.size();
    } else {
      out.push_back(shown[i++]);
    }
  }
  return out;
}

}  // namespace mardovex::testing
