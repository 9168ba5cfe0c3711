// The file unit where it meets the system: the failure number of each error
// an open can meet (on real read-only and full file systems where this
// process may mount them), records handed to the temporary file as they are
// written rather than held to the close, no partial record from a failed
// fixed write, and closed standard streams that never become a file's.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "text/temporary_files.h"
#include "text/text_records.h"
#include "tests/text/text_test_support.h"

namespace mardovex {
namespace {

namespace fs = std::filesystem;
using testing::failure_of;
using testing::in_child;
using testing::read_file;

class ScratchFolder : public testing::DataFolderTest {};

TEST(TextOpenFailures, EachSystemErrorHasItsNumber) {
  const struct {
    int err;
    int number;
  } cases[] = {
      {EACCES, kPermissionDenied}, {EPERM, kPermissionDenied}, {EROFS, kPermissionDenied},
      {ENOENT, kFileNotFound},     {ENOTDIR, kFileNotFound},   {ENOSPC, kWriteError},
      {EDQUOT, kWriteError},       {EISDIR, kOpenFailure},     {ENAMETOOLONG, kOpenFailure},
      {ELOOP, kOpenFailure},       {EMFILE, kOpenFailure},     {EIO, kOpenFailure},
      {ETXTBSY, kOpenFailure},     {0, kOpenFailure},
  };
  for (const auto& c : cases) EXPECT_EQ(open_failure_number(c.err), c.number) << std::strerror(c.err);
}

// ---- real file systems --------------------------------------------------------

constexpr int kCannotMount = 253;
constexpr int kOldFileChanged = 252;

// In a child with a mount namespace of its own: a small tmpfs on the test's
// folder with data/old.txt in it, made read-only when asked, then `action`'s
// failure number; kCannotMount where this process may not mount. The mount
// goes with the child.
int failure_on_tmpfs(const fs::path& dir, const char* options, bool read_only,
                     const std::function<void()>& action) {
  return in_child([&] {
    if (::unshare(CLONE_NEWNS) != 0) return kCannotMount;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return kCannotMount;
    if (::mount("mardovex-test", dir.c_str(), "tmpfs", 0, options) != 0) return kCannotMount;
    // The working directory is still the folder under the mount.
    if (::chdir(dir.c_str()) != 0) return kCannotMount;
    fs::create_directory(dir / "data");
    std::ofstream(dir / "data" / "old.txt", std::ios::binary) << "old\r\n";
    if (read_only && ::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
      return kCannotMount;
    }
    const int number = failure_of(action);
    if (read_file(dir / "data" / "old.txt") != "old\r\n") return kOldFileChanged;
    return number;
  });
}

void write_old() {
  FileUnit unit;
  unit.open("data", "old.txt");
  unit.write_record("new");
  unit.close();
}

void open_new() { FileUnit().open("data", "new.txt"); }

TEST_F(ScratchFolder, ReadOnlyAndFullFileSystems) {
  const struct {
    const char* name;
    const char* options;
    bool read_only;
    void (*action)();
    int number;
  } cases[] = {
      {"read-only: a file written", "size=64k", true, write_old, kPermissionDenied},
      {"read-only: a missing file opened", "size=64k", true, open_new, kPermissionDenied},
      // the root, data and old.txt take every inode there is
      {"full: a file written", "size=64k,nr_inodes=3", false, write_old, kWriteError},
      {"full: a missing file opened", "size=64k,nr_inodes=3", false, open_new, kWriteError},
  };
  for (const auto& c : cases) {
    const int number = failure_on_tmpfs(dir_, c.options, c.read_only, c.action);
    if (number == kCannotMount) GTEST_SKIP() << "this process may not mount a file system of its own";
    EXPECT_EQ(number, c.number) << c.name;
  }
}

// ---- records on their way ----------------------------------------------------

// The files beside data/NAME that a write of NAME may have made.
std::vector<fs::path> temporaries_of(const fs::path& folder, const std::string& name) {
  std::vector<fs::path> found;
  const std::string prefix = "." + name + ".";
  for (const auto& e : fs::directory_iterator(folder)) {
    if (e.path().filename().string().starts_with(prefix)) found.push_back(e.path());
  }
  return found;
}

// A long write is handed to its temporary file as it goes: what the unit
// holds in memory stays small however long the file.
TEST_F(ScratchFolder, RecordsReachTheTemporaryFileBeforeTheClose) {
  constexpr int kRecords = 160000;  // 8 MB
  constexpr std::size_t kMostHeld = std::size_t{1} << 20;
  std::string expected;
  FileUnit unit;
  unit.open("data", "grid.txt");
  for (int k = 0; k < kRecords; ++k) {
    unit.write_free({k * 0.25, -1.0 * k});
    expected += write_free({k * 0.25, -1.0 * k})[0] + "\r\n";
  }
  const std::vector<fs::path> temps = temporaries_of(dir_ / "data", "grid.txt");
  ASSERT_EQ(temps.size(), 1u);
  const std::string so_far = read_file(temps[0]);
  EXPECT_GE(so_far.size() + kMostHeld, expected.size()) << "records held back";
  EXPECT_EQ(so_far, expected.substr(0, so_far.size()));
  EXPECT_EQ(read_file(dir_ / "data" / "grid.txt"), "");  // not replaced yet
  unit.close();
  EXPECT_EQ(read_file(dir_ / "data" / "grid.txt"), expected);
  EXPECT_TRUE(temporaries_of(dir_ / "data", "grid.txt").empty());
}

// A fixed write whose formatting fails after its first fields leaves
// nothing of its record: the records before and after it are whole.
TEST_F(ScratchFolder, FailedFixedWriteLeavesNoPartialRecord) {
  const Layout layout("(I5, A, I3)");
  const struct {
    const char* name;
    bool record_after;
    const char* file;
  } cases[] = {
      {"a record follows", true, "first\r\n    1 ok\r\n"},
      {"the file is closed", false, "first\r\n"},
  };
  for (const auto& c : cases) {
    FileUnit unit;
    unit.open("data", "out.txt");
    unit.write_record("first");
    EXPECT_THROW(unit.write_fixed(layout, {std::int32_t{7}, std::string_view(" items"), 2.5}), std::invalid_argument)
        << c.name;
    if (c.record_after) unit.write_fixed(layout, {std::int32_t{1}, std::string_view(" ok")});
    unit.close();
    EXPECT_EQ(read_file(dir_ / "data" / "out.txt"), c.file) << c.name;
  }
}

// ---- standard streams ----------------------------------------------------------

// A standard stream closed when the program starts is /dev/null from then
// on: a file opened later never takes its number, so console text and error
// lines written meanwhile never land in the file.
TEST_F(ScratchFolder, ClosedStandardStreamsNeverBecomeAFile) {
  for (int closed = 0; closed <= 2; ++closed) {
    SCOPED_TRACE("closed: " + std::to_string(closed));
    fs::remove(dir_ / "data" / "settings.txt");
    const int code = in_child([&] {
      ::close(closed);
      install_process_signal_handling();
      char target[64] = {};
      const std::string fd_path = "/proc/self/fd/" + std::to_string(closed);
      const bool null = ::readlink(fd_path.c_str(), target, sizeof target - 1) > 0 && std::string(target) == "/dev/null";
      FileUnit unit;
      unit.open("data", "settings.txt");
      unit.write_record("         40 - atom mass number");
      if (closed == 1) std::cout << "console text" << std::endl;
      if (closed == 2) std::cerr << "mardovex: an error line" << std::endl;
      if (::write(closed, "raw\n", 4) < 0) errno = 0;
      unit.write_record("          2 - number of electrodes arrays");
      unit.close();
      return null ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(read_file(dir_ / "data" / "settings.txt"),
              "         40 - atom mass number\r\n          2 - number of electrodes arrays\r\n");
  }
}

}  // namespace
}  // namespace mardovex
