// One program per case folder: the lock on the open folder, and the line a
// second program is turned away with; a case folder its owner cannot read,
// locked through its sub-folders or, where nothing can be locked, run with
// one line that says so. Across real processes (and after a crash) in
// tests/e2e/second_instance.sh and tests/e2e/unlockable_folder.sh.
#include <grp.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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

// ---- a case folder its owner cannot read -------------------------------------------

// Permission bits bind only an ordinary user: as root the case is handed to
// uid 65534 and the locks are tried in a child process as that user; as an
// ordinary user, in a child process as oneself. The child reports back
// through a pipe; nullopt, with `skip` set, where the bits cannot bind.
constexpr uid_t kOrdinaryUser = 65534;

std::optional<std::string> as_owner(const std::function<std::string()>& body, std::string& skip) {
  int out[2];
  if (::pipe(out) != 0) {
    skip = "no pipe";
    return std::nullopt;
  }
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    skip = "cannot fork";
    return std::nullopt;
  }
  if (pid == 0) {
    ::close(out[0]);
    std::string result;
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(kOrdinaryUser, kOrdinaryUser, kOrdinaryUser) != 0 ||
                             ::setresuid(kOrdinaryUser, kOrdinaryUser, kOrdinaryUser) != 0)) {
      result = std::string("SKIP: cannot switch to uid 65534: ") + std::strerror(errno);
    } else {
      result = body();
    }
    const char* p = result.data();
    std::size_t left = result.size();
    while (left > 0) {
      const ssize_t n = ::write(out[1], p, left);
      if (n <= 0) break;
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    ::_exit(0);  // no exit handlers of the test program in the child
  }
  ::close(out[1]);
  std::string got;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(out[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    skip.clear();
    return "the child process did not end normally: status " + std::to_string(status);
  }
  if (got.rfind("SKIP: ", 0) == 0) {
    skip = got.substr(6);
    return std::nullopt;
  }
  return got;
}

// One program's try at the case: its answer, standard error, console and
// pauses.
std::string one_program() {
  ScriptedFrontEnd console;
  Window window;
  window.set_front_end(&console);
  ::testing::internal::CaptureStderr();
  const bool runs = lock_case_folder(window);
  const std::string err = ::testing::internal::GetCapturedStderr();
  window.set_front_end(nullptr);
  std::string got = std::string(runs ? "runs" : "refused") + "|" + err + "|" + console.transcript();
  for (const int ms : console.sleeps()) got += "|pause " + std::to_string(ms);
  return got;
}

std::string lock_state_name(FolderLock lock) {
  switch (lock) {
    case FolderLock::Taken: return "Taken";
    case FolderLock::Busy: return "Busy";
    case FolderLock::Unavailable: return "Unavailable";
  }
  return "?";
}

// Each row: the case folder's mode when the first program starts and when
// the second does (two locks in one process are two programs to the
// kernel), its sub-folders, and what the two programs then see. Afterwards
// a third try at the case folder alone shows that a program turned away
// gave back what it had taken.
TEST(CaseLock, UnreadableCaseFolder) {
  enum class Seen { SecondRefused, BothWarned };
  struct SubFolder {
    const char* name;
    mode_t mode;  // 0: a symbolic link to a readable folder outside the case
  };
  struct Case {
    const char* what;
    mode_t first_mode, second_mode;
    std::vector<SubFolder> sub_folders;
    Seen seen;
    FolderLock folder_afterwards;
  } cases[] = {
      {"0311, readable sub-folders", 0311, 0311,
       {{"Settings and parameters", 0755}, {"Input files", 0755}, {"Output files", 0755}},
       Seen::SecondRefused, FolderLock::Unavailable},
      {"0111, one readable sub-folder", 0111, 0111,
       {{"Settings and parameters", 0311}, {"Input files", 0311}, {"Output files", 0700}},
       Seen::SecondRefused, FolderLock::Unavailable},
      {"0311, no sub-folders", 0311, 0311, {}, Seen::BothWarned, FolderLock::Unavailable},
      {"0311, unreadable sub-folders", 0311, 0311,
       {{"Settings and parameters", 0311}, {"Input files", 0111}, {"Output files", 0311}},
       Seen::BothWarned, FolderLock::Unavailable},
      {"0311, a linked sub-folder", 0311, 0311, {{"Input files", 0}}, Seen::BothWarned,
       FolderLock::Unavailable},
      {"readable at the first start, 0311 at the second", 0711, 0311,
       {{"Settings and parameters", 0755}, {"Input files", 0755}, {"Output files", 0755}},
       Seen::SecondRefused, FolderLock::Unavailable},
      {"0311 at the first start, readable at the second", 0311, 0711,
       {{"Settings and parameters", 0755}, {"Input files", 0755}, {"Output files", 0755}},
       Seen::SecondRefused, FolderLock::Taken},
  };
  const bool root = ::geteuid() == 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder base;
    const fs::path dir = base.path() / "case";
    const fs::path outside = base.path() / "shared input";
    fs::create_directory(dir);
    fs::create_directory(outside);
    for (const SubFolder& sub : c.sub_folders) {
      if (sub.mode == 0) {
        fs::create_directory_symlink(outside, dir / sub.name);
      } else {
        fs::create_directory(dir / sub.name);
        ASSERT_EQ(::chmod((dir / sub.name).c_str(), sub.mode), 0);
      }
    }
    if (root) {
      for (const auto& entry : fs::recursive_directory_iterator(base.path())) {
        ASSERT_EQ(::lchown(entry.path().c_str(), kOrdinaryUser, kOrdinaryUser), 0);
      }
      ASSERT_EQ(::chown(base.path().c_str(), kOrdinaryUser, kOrdinaryUser), 0);
    }
    ASSERT_EQ(::chmod(dir.c_str(), c.first_mode), 0);

    std::string skip;
    const auto got = as_owner(
        [&] {
          if (::chdir(dir.c_str()) != 0) return std::string("SKIP: the case is out of the user's reach");
          if ((c.first_mode & 0400) == 0 && ::access(".", R_OK) == 0)
            return std::string("SKIP: permission bits do not bind this user");
          std::string seen = one_program() + "\n";
          if (::chmod(".", c.second_mode) != 0) return std::string("SKIP: cannot change the mode");
          seen += one_program() + "\n";
          return seen + lock_state_name(lock_folder(".")) + "\n";
        },
        skip);
    ::chmod(dir.c_str(), 0755);  // for the clean-up as an ordinary user
    for (const SubFolder& sub : c.sub_folders) ::chmod((dir / sub.name).c_str(), 0755);
    if (!got) GTEST_SKIP() << skip;

    const std::string name = dir.string();
    const std::string warning =
        "cannot lock " + name + " (Permission denied); a second program here would not be noticed";
    const std::string refusal = "Another mardovex is already running in " + name;
    const std::string expected =
        c.seen == Seen::SecondRefused
            ? "runs||\nrefused|mardovex: " + refusal + "\n| " + refusal + "\n\n"
            // the warning, and a pause to read it before the listing clears it
            : "runs|mardovex: " + warning + "\n| " + warning + "\n|pause 2000\n" + "runs|mardovex: " + warning +
                  "\n| " + warning + "\n|pause 2000\n";
    EXPECT_EQ(*got, expected + lock_state_name(c.folder_afterwards) + "\n");
    // Nothing was made in the case.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names.size(), c.sub_folders.size());
  }
}

}  // namespace
}  // namespace mardovex
