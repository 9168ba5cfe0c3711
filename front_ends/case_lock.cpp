#include "front_ends/case_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace mardovex {

namespace {

struct Attempt {
  FolderLock result = FolderLock::Unavailable;
  int fd = -1;     // open while it holds the lock
  int error = 0;   // why it is Unavailable
};

Attempt try_lock(const char* path, int extra_flags) {
  const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | extra_flags);
  if (fd < 0) return {FolderLock::Unavailable, -1, errno};
  int result = 0;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return {FolderLock::Taken, fd, 0};
  const int error = errno;
  ::close(fd);
  return {error == EWOULDBLOCK ? FolderLock::Busy : FolderLock::Unavailable, -1, error};
}

// The case folder as the user knows it; the kernel names it even where the
// folder cannot be read.
std::string case_folder_name() {
  std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
  return cwd ? std::string(cwd.get()) : std::string(".");
}

}  // namespace

FolderLock lock_folder(const std::string& path) {
  return try_lock(path.c_str(), 0).result;  // fd stays open when Taken: it holds the lock
}

bool lock_case_folder(Window& window) {
  // The case folder first, so that two programs that can both open it
  // settle the matter there, as they always did.
  static constexpr const char* kFolders[] = {".", "Settings and parameters", "Input files", "Output files"};
  std::vector<int> held;
  int why = 0;
  for (const char* folder : kFolders) {
    const bool sub_folder = folder != kFolders[0];
    const Attempt attempt = try_lock(folder, sub_folder ? O_NOFOLLOW : 0);
    if (attempt.result == FolderLock::Busy) {
      // Turned away: what this program took goes back at once.
      for (int fd : held) ::close(fd);
      report_to_user(window, "Another mardovex is already running in " + case_folder_name());
      return false;
    }
    if (attempt.result == FolderLock::Taken) held.push_back(attempt.fd);
    if (attempt.result == FolderLock::Unavailable && !sub_folder) why = attempt.error;
  }
  if (held.empty()) {
    report_to_user(window, "cannot lock " + case_folder_name() + " (" + std::strerror(why) +
                               "); a second program here would not be noticed");
    // The listing clears the console next: a pause as after a save, so that
    // the line can be read in the window too.
    window.sleep_ms(kReadingPauseMs);
  }
  return true;  // the descriptors in `held` stay open: they hold the lock
}

}  // namespace mardovex
