// One program per case folder: the lock on the open folder, and the line a
// second program is turned away with. Across real processes (and after a
// crash) in tests/e2e/second_instance.sh.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "front_ends/case_lock.h"

namespace mardovex {
namespace {

namespace fs = std::filesystem;

class TempFolder {
 public:
  TempFolder() {
    std::string tmpl = (fs::temp_directory_path() / "mardovex-lock-XXXXXX").string();
    path_ = fs::canonical(mkdtemp(tmpl.data()));
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Each lock below is another open of the folder, as a second process would
// make: the second on one folder finds it busy, other folders are free.
TEST(CaseLock, OneHolderPerFolder) {
  TempFolder a, b, links;
  std::ofstream(a.path() / "file.txt") << "x";
  fs::create_directory_symlink(a.path(), links.path() / "a");
  struct Case {
    fs::path path;
    FolderLock expected;
  } cases[] = {
      {a.path(), FolderLock::Taken},
      {a.path(), FolderLock::Busy},
      {a.path() / ".", FolderLock::Busy},
      {links.path() / "a", FolderLock::Busy},  // the folder, not its name, is locked
      {b.path(), FolderLock::Taken},
      {a.path() / "missing", FolderLock::Unavailable},
      {a.path() / "file.txt", FolderLock::Unavailable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    EXPECT_EQ(lock_folder(c.path.string()), c.expected);
  }
  // Nothing was made in the folders.
  EXPECT_EQ(std::distance(fs::directory_iterator(a.path()), fs::directory_iterator()), 1);
  EXPECT_TRUE(fs::is_empty(b.path()));
}

// The first program in a folder goes on without a word; a second one shows
// one line naming the folder on its console and on standard error.
TEST(CaseLock, SecondProgramIsTurnedAwayWithOneLineNamingTheFolder) {
  TempFolder folder;
  const fs::path old = fs::current_path();
  fs::current_path(folder.path());

  ScriptedFrontEnd first_console;
  Window first;
  first.set_front_end(&first_console);
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(lock_case_folder(first));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(first_console.transcript(), "");

  ScriptedFrontEnd second_console;
  Window second;
  second.set_front_end(&second_console);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(lock_case_folder(second));
  const std::string line = "Another mardovex is already running in " + folder.path().string();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "mardovex: " + line + "\n");
  EXPECT_EQ(second_console.transcript(), " " + line + "\n");
  EXPECT_TRUE(fs::is_empty(folder.path()));

  first.set_front_end(nullptr);
  second.set_front_end(nullptr);
  fs::current_path(old);
}

}  // namespace
}  // namespace mardovex
