// The file unit: one file at a time, read whole records or written whole
// records. A file is read into memory at its first read; a write goes to a
// temporary file beside it that replaces the file only when it is closed,
// so a failure or a killed process never leaves a file half written. What
// cannot be replaced is written in place: a device, a FIFO or a socket, and
// a file in a folder where no new file can be made.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "text/temporary_files.h"
#include "text/text_records.h"
#include "text/text_records_detail.h"

namespace mardovex {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kFlushSize = std::size_t{1} << 17;

// The system refused: no permission, or a read-only file system.
bool refused(int err) { return err == EACCES || err == EPERM || err == EROFS; }

}  // namespace

int open_failure_number(int err) {
  if (refused(err)) return kPermissionDenied;
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return kFileNotFound;
    case ENOSPC:
    case EDQUOT:
      return kWriteError;
    default:
      return kOpenFailure;
  }
}

namespace {

// open(2), again when a signal interrupts it.
int open_retrying(const char* path, int flags) {
  int fd = -1;
  do {
    fd = ::open(path, flags);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// The file's status, a missing file being created empty first (a missing
// folder is not); the error number, or 0.
int stat_creating(const std::string& path, struct stat& st) {
  if (::stat(path.c_str(), &st) == 0) return 0;
  if (errno != ENOENT) return errno;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  ::close(fd);
  return ::stat(path.c_str(), &st) == 0 ? 0 : errno;
}

// A temporary file is named ".NAME." and six letters or digits, NAME being
// the file's name (cut to leave room in a folder entry).
constexpr std::size_t kSuffixLength = 6;
constexpr std::string_view kSuffixChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string temporary_prefix(const std::string& base) { return "." + base.substr(0, 200) + "."; }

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

bool is_temporary_name(std::string_view name, std::string_view prefix) {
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
    if (!is_temporary_name(e->d_name, prefix)) continue;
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

std::string absolute_path(const std::string& relative) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(relative, ec);
  if (ec) return relative;
  return p.lexically_normal().string();
}

}  // namespace

struct FileUnit::State {
  enum class Mode { Closed, Opened, Reading, Writing };
  Mode mode = Mode::Closed;
  std::string relative;  // folder/name as opened
  std::string full;      // absolute, for failure reports
  int fd = -1;           // the opened file, read side

  std::string data;  // reading: the whole file
  std::size_t pos = 0;

  std::string target;  // writing: the file written (a link's target)
  std::string temp;    // its stand-in until the close; empty when written in place
  PendingTemporary pending;
  int out_fd = -1;
  std::string out;  // records not yet handed to the system

  Failure failure(int number) const { return io_failure(number, kUnitNumber, full); }

  void close_read_side() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    data = std::string();
    pos = 0;
  }

  // Drops an unfinished write: a replaced file stays as it was (a file
  // written in place keeps what reached it).
  void discard() {
    if (!temp.empty()) {
      ::unlink(temp.c_str());
      pending.release();
    }
    temp.clear();
    if (out_fd >= 0) ::close(out_fd);
    out_fd = -1;
    out = std::string();
    mode = Mode::Closed;
  }

  void drop() {
    if (mode == Mode::Writing) {
      discard();
    } else {
      close_read_side();
    }
    mode = Mode::Closed;
  }

  [[noreturn]] void fail_and_drop(int number) {
    Failure f = failure(number);
    drop();
    throw f;
  }

  void need_open(const char* what) const {
    if (mode == Mode::Closed) throw std::logic_error(std::string("file unit: ") + what + " with no file open");
  }

  void start_reading() {
    if (mode == Mode::Reading) return;
    need_open("read");
    if (mode == Mode::Writing) throw std::logic_error("file unit: read from a file opened for writing");
    // Opened for reading only now: a file to be written is never read.
    fd = open_retrying(relative.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail_and_drop(open_failure_number(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) fail_and_drop(kOpenFailure);
    if (st.st_size > 0) data.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[1 << 16];
    for (;;) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n > 0) {
        data.append(chunk, static_cast<std::size_t>(n));
      } else if (n == 0) {
        break;
      } else if (errno != EINTR) {
        fail_and_drop(kReadError);
      }
    }
    ::close(fd);
    fd = -1;
    pos = 0;
    mode = Mode::Reading;
  }

  // The next record: CR LF, a lone LF or the end of the file ends it.
  bool next_record(std::string_view& rec) {
    if (pos >= data.size()) return false;
    const char* begin = data.data() + pos;
    const std::size_t left = data.size() - pos;
    const void* nl = std::memchr(begin, '\n', left);
    std::size_t len = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - begin) : left;
    pos += nl ? len + 1 : len;
    if (len > 0 && begin[len - 1] == '\r') --len;
    rec = std::string_view(begin, len);
    return true;
  }

  // Where the written records go: a temporary file beside the target that
  // replaces it on close, or the target itself where no replacement is
  // possible or sound (see start_writing).
  void start_writing() {
    if (mode == Mode::Writing) return;
    need_open("write");
    if (mode == Mode::Reading) throw std::logic_error("file unit: write to a file opened for reading");
    close_read_side();
    target = relative;
    // A symbolic link stays a link: the file it names is written.
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      char* resolved = ::realpath(target.c_str(), nullptr);
      if (!resolved) fail_and_drop(open_failure_number(errno));
      target = resolved;
      std::free(resolved);
    }
    // Gone since it was opened: made again, as the open would have.
    if (const int err = stat_creating(target, st); err != 0) fail_and_drop(open_failure_number(err));
    mode = Mode::Writing;
    out.clear();
    out.reserve(kFlushSize + 4096);
    // A device, a FIFO or a socket is written, never replaced. Opening a
    // FIFO waits for its reader, as reading one waits for its writer.
    if (!S_ISREG(st.st_mode)) return open_in_place(0);
    // A file we may not write stays as it is, as the system would keep it.
    if (::access(target.c_str(), W_OK) != 0) fail_and_drop(open_failure_number(errno));

    const std::size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : target.substr(0, slash);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::string prefix = temporary_prefix(base);
    remove_stale_temporaries(dir, prefix);
    for (;;) {
      temp = dir + "/" + prefix + random_suffix();
      // Known to the signal handlers before it exists, so that no ending
      // leaves it behind.
      pending.hold(temp);
      out_fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      const int err = errno;
      pending.created(out_fd >= 0);
      if (out_fd >= 0) break;
      temp.clear();
      if (err == EEXIST) continue;
      // A folder where no new file can be made: the file itself is
      // emptied and written.
      if (refused(err)) return open_in_place(O_TRUNC);
      fail_and_drop(open_failure_number(err));
    }
    // Held until the file is renamed or removed: a later run takes only
    // unheld files for the leftovers of a killed one.
    ::flock(out_fd, LOCK_EX | LOCK_NB);
    // The replacement keeps the file's owner where the system lets us (as
    // root), and its permissions.
    if (::fchown(out_fd, st.st_uid, st.st_gid) != 0) errno = 0;
    ::fchmod(out_fd, st.st_mode & 07777);
  }

  void open_in_place(int flags) {
    out_fd = open_retrying(target.c_str(), O_WRONLY | O_CLOEXEC | flags);
    if (out_fd < 0) fail_and_drop(open_failure_number(errno));
  }

  void flush() {
    const char* p = out.data();
    std::size_t left = out.size();
    while (left > 0) {
      const ssize_t n = ::write(out_fd, p, left);
      if (n >= 0) {
        p += n;
        left -= static_cast<std::size_t>(n);
      } else if (errno != EINTR) {
        fail_and_drop(kWriteError);
      }
    }
    out.clear();
  }

  void written() {
    if (out.size() >= kFlushSize) flush();
  }

  void finish_writing() {
    flush();
    // The data reach the disk before the new file takes the old one's name.
    // (Pipes and terminals have no disk: EINVAL.)
    if (::fdatasync(out_fd) != 0 && errno != EINVAL) fail_and_drop(kWriteError);
    if (!temp.empty()) {
      if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        fail_and_drop(refused(err) ? kPermissionDenied : kWriteError);
      }
      temp.clear();
      pending.release();
    }
    const int fd_to_close = out_fd;
    out_fd = -1;
    out = std::string();
    mode = Mode::Closed;
    if (::close(fd_to_close) != 0 && errno != EINTR) throw failure(kWriteError);
  }
};

FileUnit::FileUnit() : s_(std::make_unique<State>()) {}

FileUnit::~FileUnit() { s_->drop(); }

void FileUnit::open(std::string_view folder, std::string_view name) {
  // A write that was never closed is incomplete: it is dropped.
  s_->drop();
  s_->relative = folder.empty() ? std::string(name) : std::string(folder) + '/' + std::string(name);
  s_->full = absolute_path(s_->relative);
  // The file is opened for reading or writing at its first read or write.
  struct stat st {};
  if (const int err = stat_creating(s_->relative, st); err != 0) throw s_->failure(open_failure_number(err));
  if (S_ISDIR(st.st_mode)) throw s_->failure(kOpenFailure);
  s_->mode = State::Mode::Opened;
}

bool FileUnit::at_end() {
  s_->start_reading();
  return s_->pos >= s_->data.size();
}

void FileUnit::read(std::initializer_list<InItem> items) {
  read(std::span<const InItem>(items.begin(), items.size()));
}

void FileUnit::read(std::span<const InItem> items) {
  s_->start_reading();
  State& s = *s_;
  detail::read_items([&](std::string_view& rec) { return s.next_record(rec); },
                     [&](int number) { return s.failure(number); }, items);
}

void FileUnit::write_fixed(const Layout& layout, std::initializer_list<OutItem> items) {
  s_->start_writing();
  const std::size_t before = s_->out.size();
  try {
    append_fixed(s_->out, layout, std::span<const OutItem>(items.begin(), items.size()));
  } catch (...) {
    s_->out.resize(before);  // no partial record
    throw;
  }
  s_->out.append(kLineEnd);
  s_->written();
}

void FileUnit::write_free(std::initializer_list<OutItem> items) {
  s_->start_writing();
  append_free_records(s_->out, std::span<const OutItem>(items.begin(), items.size()), kLineEnd);
  s_->written();
}

void FileUnit::write_record(std::string_view record) {
  s_->start_writing();
  s_->out.append(record);
  s_->out.append(kLineEnd);
  s_->written();
}

void FileUnit::close() {
  if (s_->mode == State::Mode::Writing) {
    s_->finish_writing();
  } else {
    s_->drop();
  }
}

bool FileUnit::is_open() const { return s_->mode != State::Mode::Closed; }

const std::string& FileUnit::path() const { return s_->full; }

}  // namespace mardovex
