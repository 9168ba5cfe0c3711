#include "front_ends/case_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace mardovex {

FolderLock lock_folder(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return FolderLock::Unavailable;
  int result = 0;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return FolderLock::Taken;  // fd stays open: it holds the lock
  const int error = errno;
  ::close(fd);
  return error == EWOULDBLOCK ? FolderLock::Busy : FolderLock::Unavailable;
}

bool lock_case_folder(Window& window) {
  if (lock_folder(".") != FolderLock::Busy) return true;
  std::string folder = ".";
  std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
  if (cwd) folder = cwd.get();
  const std::string message = "Another mardovex is already running in " + folder;
  window.put_record(" " + message);
  std::cerr << "mardovex: " << message << std::endl;
  return false;
}

}  // namespace mardovex
