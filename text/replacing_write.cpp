#include "text/replacing_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace mardovex {

namespace {

constexpr std::string_view kMarker = "mardovex-";
constexpr std::size_t kSuffixLength = 6;
constexpr std::string_view kSuffixChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Links followed for a file that does not exist yet, as the system allows.
constexpr int kMaxLinks = 40;

std::string temporary_prefix(std::string_view base) {
  return "." + std::string(base.substr(0, 200)) + "." + std::string(kMarker);
}

std::string random_suffix() {
  unsigned char bytes[kSuffixLength];
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    static std::uint64_t counter = 0;
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    std::uint64_t x = (++counter * 0x9E3779B97F4A7C15ull) ^ static_cast<std::uint64_t>(::getpid()) ^
                      static_cast<std::uint64_t>(now.tv_nsec);
    for (unsigned char& b : bytes) {
      b = static_cast<unsigned char>(x);
      x = (x >> 8) | (x << 56);
    }
  }
  std::string suffix(kSuffixLength, ' ');
  for (std::size_t i = 0; i < kSuffixLength; ++i) suffix[i] = kSuffixChars[bytes[i] % kSuffixChars.size()];
  return suffix;
}

bool has_temporary_form(std::string_view name, std::string_view prefix) {
  if (name.size() != prefix.size() + kSuffixLength || !name.starts_with(prefix)) return false;
  for (char c : name.substr(prefix.size())) {
    if (kSuffixChars.find(c) == std::string_view::npos) return false;
  }
  return true;
}

// The temporary files of this name that a killed run left: every regular
// file of the pattern whose lock no running writer holds.
void remove_stale_temporaries(const std::string& dir, const std::string& prefix) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (const dirent* e = ::readdir(d)) {
    if (!has_temporary_form(e->d_name, prefix)) continue;
    const std::string path = dir + "/" + e->d_name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      ::unlink(path.c_str());
    }
    ::close(fd);
  }
  ::closedir(d);
}

// The name a chain of links ends at, whether or not a file has it yet; the
// error number, or 0.
int follow_links(std::string& path) {
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(st.st_mode)) return 0;
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n < 0) return errno;
    if (static_cast<std::size_t>(n) >= link.size()) return ENAMETOOLONG;
    link.resize(static_cast<std::size_t>(n));
    if (link.starts_with('/')) {
      path = link;
    } else {
      const std::size_t slash = path.rfind('/');
      path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + link;
    }
  }
  return ELOOP;
}

}  // namespace

// open(2), again when a signal interrupts it.
int open_retrying(const char* path, int flags) {
  int fd = -1;
  do {
    fd = ::open(path, flags);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool is_temporary_file_name(std::string_view name, std::string_view file_name) {
  return has_temporary_form(name, temporary_prefix(file_name));
}

bool access_refused(int err) { return err == EACCES || err == EPERM || err == EROFS; }

int stat_creating(const std::string& path, struct stat& st) {
  if (::stat(path.c_str(), &st) == 0) return 0;
  if (errno != ENOENT) return errno;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  ::close(fd);
  return ::stat(path.c_str(), &st) == 0 ? 0 : errno;
}

bool ReplacingWrite::fail(Step step, int number) {
  discard();
  error_ = {step, number};
  return false;
}

bool ReplacingWrite::start(const std::string& path, bool create_missing) {
  discard();
  error_ = {};
  target_ = path;
  struct stat st {};
  bool missing = false;
  if (create_missing) {
    // A symbolic link stays a link: the file it names is written.
    if (::lstat(target_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      char* resolved = ::realpath(target_.c_str(), nullptr);
      if (!resolved) return fail(Step::kOpen, errno);
      target_ = resolved;
      std::free(resolved);
    }
    if (const int err = stat_creating(target_, st); err != 0) return fail(Step::kOpen, err);
  } else {
    // The same, also for a link whose file is still to be made.
    if (const int err = follow_links(target_); err != 0) return fail(Step::kOpen, err);
    if (::stat(target_.c_str(), &st) != 0) {
      if (errno != ENOENT) return fail(Step::kOpen, errno);
      missing = true;
    }
  }
  // A device, a FIFO or a socket is written, never replaced. Opening a FIFO
  // waits for its reader, as reading one waits for its writer.
  if (!missing && !S_ISREG(st.st_mode)) return open_in_place(0);
  // A file we may not write stays as it is, as the system would keep it.
  if (!missing && ::access(target_.c_str(), W_OK) != 0) return fail(Step::kOpen, errno);

  const std::size_t slash = target_.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string(".") : target_.substr(0, slash);
  const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  const std::string prefix = temporary_prefix(base);
  remove_stale_temporaries(dir, prefix);
  for (;;) {
    temp_ = dir + "/" + prefix + random_suffix();
    // Known to the signal handlers before it exists, so that no ending
    // leaves it behind.
    pending_.hold(temp_);
    // A new file gets the permissions any new file gets; a replacement
    // those of the file it replaces (below).
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, missing ? 0666 : 0600);
    const int err = errno;
    pending_.created(fd_ >= 0);
    if (fd_ >= 0) break;
    temp_.clear();
    if (err == EEXIST) continue;
    // A folder where no new file can be made: the file itself is emptied
    // and written.
    if (access_refused(err) && !missing) return open_in_place(O_TRUNC);
    return fail(Step::kOpen, err);
  }
  // Held until the file is renamed or removed: a later run takes only
  // unheld files for the leftovers of a killed one.
  ::flock(fd_, LOCK_EX | LOCK_NB);
  if (!missing) {
    // The replacement keeps the file's owner where the system lets us (as
    // root), and its permissions.
    if (::fchown(fd_, st.st_uid, st.st_gid) != 0) errno = 0;
    ::fchmod(fd_, st.st_mode & 07777);
  }
  return true;
}

bool ReplacingWrite::open_in_place(int flags) {
  fd_ = open_retrying(target_.c_str(), O_WRONLY | O_CLOEXEC | flags);
  if (fd_ < 0) return fail(Step::kOpen, errno);
  return true;
}

bool ReplacingWrite::write(std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd_, p, left);
    if (n >= 0) {
      p += n;
      left -= static_cast<std::size_t>(n);
    } else if (errno != EINTR) {
      return fail(Step::kWrite, errno);
    }
  }
  return true;
}

bool ReplacingWrite::finish() {
  // The data reach the disk before the new file takes the old one's name.
  // (Pipes and terminals have no disk: EINVAL.)
  if (::fdatasync(fd_) != 0 && errno != EINVAL) return fail(Step::kWrite, errno);
  if (!temp_.empty()) {
    if (::rename(temp_.c_str(), target_.c_str()) != 0) return fail(Step::kReplace, errno);
    temp_.clear();
    pending_.release();
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) {
    error_ = {Step::kWrite, errno};
    return false;
  }
  return true;
}

void ReplacingWrite::discard() {
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    pending_.release();
  }
  temp_.clear();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace mardovex
