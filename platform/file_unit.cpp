// The file unit: one file at a time, read whole records or written whole
// records. A file is read into memory at its first read; a write goes to a
// temporary file beside it that replaces the file only when it is closed,
// so a failure or a killed process never leaves a file half written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "platform/text_records.h"
#include "platform/text_records_detail.h"

namespace mardovex {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kFlushSize = std::size_t{1} << 17;

// The failure of an open (or of creating the file that replaces another).
int open_failure_number(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return kFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
      return kWriteError;
    default:
      return kOpenFailure;
  }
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

  std::string target;  // writing: the file to replace, and its stand-in
  std::string temp;
  int temp_fd = -1;
  std::string out;  // records not yet handed to the system

  Failure failure(int number) const { return io_failure(number, kUnitNumber, full); }

  void close_read_side() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    data = std::string();
    pos = 0;
  }

  // Drops an unfinished write: the old file stays as it was.
  void discard() {
    if (temp_fd >= 0) ::close(temp_fd);
    temp_fd = -1;
    if (!temp.empty()) ::unlink(temp.c_str());
    temp.clear();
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
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) data.reserve(static_cast<std::size_t>(st.st_size));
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

  void start_writing() {
    if (mode == Mode::Writing) return;
    need_open("write");
    if (mode == Mode::Reading) throw std::logic_error("file unit: write to a file opened for reading");
    close_read_side();
    // Write through a symbolic link to the file it names.
    target = relative;
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      if (char* resolved = ::realpath(target.c_str(), nullptr)) {
        target = resolved;
        std::free(resolved);
      }
    }
    mode_t permissions = 0644;
    if (::stat(target.c_str(), &st) == 0) {
      permissions = st.st_mode & 07777;
      // A file we may not write stays as it is, as the system would keep it.
      if (::access(target.c_str(), W_OK) != 0) fail_and_drop(open_failure_number(errno));
    }
    const std::size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : target.substr(0, slash);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    temp = dir + "/." + base.substr(0, 200) + ".XXXXXX";
    temp_fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (temp_fd < 0) {
      const int err = errno;
      temp.clear();
      fail_and_drop(open_failure_number(err));
    }
    ::fchmod(temp_fd, permissions);
    out.clear();
    out.reserve(kFlushSize + 4096);
    mode = Mode::Writing;
  }

  void flush() {
    const char* p = out.data();
    std::size_t left = out.size();
    while (left > 0) {
      const ssize_t n = ::write(temp_fd, p, left);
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
    if (::fdatasync(temp_fd) != 0 && errno != EINVAL) fail_and_drop(kWriteError);
    const int fd_to_close = temp_fd;
    temp_fd = -1;
    if (::close(fd_to_close) != 0) fail_and_drop(kWriteError);
    if (::rename(temp.c_str(), target.c_str()) != 0) {
      const int err = errno;
      fail_and_drop(err == EACCES || err == EPERM || err == EROFS ? kPermissionDenied : kWriteError);
    }
    temp.clear();
    out = std::string();
    mode = Mode::Closed;
  }
};

FileUnit::FileUnit() : s_(std::make_unique<State>()) {}

FileUnit::~FileUnit() { s_->drop(); }

void FileUnit::open(std::string_view folder, std::string_view name) {
  // A write that was never closed is incomplete: it is dropped.
  s_->drop();
  s_->relative = folder.empty() ? std::string(name) : std::string(folder) + '/' + std::string(name);
  s_->full = absolute_path(s_->relative);
  const char* path = s_->relative.c_str();
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    // A missing file is created empty; a missing folder is not.
    const int created = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (created < 0) throw s_->failure(open_failure_number(errno));
    ::close(created);
    fd = ::open(path, O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) throw s_->failure(open_failure_number(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    throw s_->failure(kOpenFailure);
  }
  s_->fd = fd;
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
