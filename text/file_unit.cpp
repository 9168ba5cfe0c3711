// The file unit: one file at a time, read whole records or written whole
// records. A file is read into memory at its first read, and that memory
// goes back to the system when it is closed; a write goes to a
// temporary file beside it that replaces the file only when it is closed,
// so a failure or a killed process never leaves a file half written. What
// cannot be replaced is written in place: a device, a FIFO or a socket, and
// a file in a folder where no new file can be made.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <new>
#include <stdexcept>

#include "text/replacing_write.h"
#include "text/text_records.h"
#include "text/text_records_detail.h"

namespace mardovex {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kFlushSize = std::size_t{1} << 17;
// The first room for a file that gives no size (a FIFO, a device).
constexpr std::size_t kFirstRoom = std::size_t{1} << 16;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// The bytes of a file being read, in anonymous memory of their own: given
// back, they go back to the system at once, where a string's buffer would
// stay with the string or the allocator. Large ones ask for huge pages, so
// that fresh memory for each file (or each loading step) costs about what
// reusing old memory did.
class ReadBuffer {
 public:
  ReadBuffer() = default;
  ReadBuffer(const ReadBuffer&) = delete;
  ReadBuffer& operator=(const ReadBuffer&) = delete;
  ~ReadBuffer() { release(); }

  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  // Where the next bytes go, how many fit there, and counting them in.
  char* room() { return data_ + size_; }
  std::size_t room_size() const { return capacity_ - size_; }
  void grew(std::size_t bytes) { size_ += bytes; }
  // Empty, its memory kept for the next file.
  void clear() { size_ = 0; }

  // Room for `bytes` in all, the bytes held kept. std::bad_alloc when the
  // system refuses the memory, as for any other request.
  void reserve(std::size_t bytes) {
    if (bytes <= capacity_) return;
    const std::size_t unit = bytes >= kHugePage ? kHugePage : static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    if (bytes > SIZE_MAX - unit) throw std::bad_alloc();
    const std::size_t length = (bytes + unit - 1) / unit * unit;
    void* p = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // Advice only: where huge pages are off, the memory is the same in
    // small pages.
    if (unit == kHugePage) ::madvise(p, length, MADV_HUGEPAGE);
#endif
    const std::size_t kept = size_;
    if (kept > 0) std::memcpy(p, data_, kept);
    release();
    data_ = static_cast<char*>(p);
    capacity_ = length;
    size_ = kept;
  }

  void release() {
    if (data_ != nullptr) ::munmap(data_, capacity_);
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
  }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace

int open_failure_number(int err) {
  if (access_refused(err)) return kPermissionDenied;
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

// The failure of a write of the file through `writer`.
int write_failure_number(const ReplacingWrite::Error& error) {
  switch (error.step) {
    case ReplacingWrite::Step::kOpen: return open_failure_number(error.number);
    case ReplacingWrite::Step::kWrite: return kWriteError;
    case ReplacingWrite::Step::kReplace: return access_refused(error.number) ? kPermissionDenied : kWriteError;
  }
  return kWriteError;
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

  ReadBuffer data;  // reading: the whole file
  std::size_t pos = 0;
  int steps = 0;  // reading steps that keep `data` from file to file

  ReplacingWrite writer;  // writing: the file, or its stand-in until the close
  std::string out;        // records not yet handed to the system

  Failure failure(int number) const { return io_failure(number, kUnitNumber, full); }

  void close_read_side() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (steps > 0) {
      data.clear();
    } else {
      data.release();
    }
    pos = 0;
  }

  // Closes the file; an unfinished write is dropped (see
  // ReplacingWrite::discard). Each half is idle in the other mode.
  void drop() {
    close_read_side();
    writer.discard();
    out = std::string();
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
    // Read straight into the buffer. A byte of room past the size the file
    // gives lets the read that meets its end go without growing it. The
    // buffer is empty here: every close empties it.
    data.reserve(std::max(static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)) + 1, kFirstRoom));
    for (;;) {
      if (data.room_size() == 0) data.reserve(data.capacity() * 2);
      const ssize_t n = ::read(fd, data.room(), data.room_size());
      if (n > 0) {
        data.grew(static_cast<std::size_t>(n));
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

  // Where the written records go: a temporary file beside the file that
  // replaces it on close, or the file itself where no replacement is
  // possible or sound (see ReplacingWrite).
  void start_writing() {
    if (mode == Mode::Writing) return;
    need_open("write");
    if (mode == Mode::Reading) throw std::logic_error("file unit: write to a file opened for reading");
    close_read_side();
    mode = Mode::Writing;
    out.clear();
    out.reserve(kFlushSize + 4096);
    // Gone since it was opened: made again, as the open would have.
    if (!writer.start(relative, true)) fail_and_drop(write_failure_number(writer.error()));
  }

  void flush() {
    if (!writer.write(out)) fail_and_drop(write_failure_number(writer.error()));
    out.clear();
  }

  void written() {
    if (out.size() >= kFlushSize) flush();
  }

  void finish_writing() {
    flush();
    const bool replaced = writer.finish();
    out = std::string();
    if (!replaced) fail_and_drop(write_failure_number(writer.error()));
    mode = Mode::Closed;
  }
};

FileUnit::FileUnit() : s_(std::make_unique<State>()) {}

FileUnit::ReadingStep::ReadingStep(FileUnit& unit) : unit_(unit) { ++unit_.s_->steps; }

FileUnit::ReadingStep::~ReadingStep() {
  State& s = *unit_.s_;
  // A file still being read lets its bytes go at its own close.
  if (--s.steps == 0 && s.mode != State::Mode::Reading) s.data.release();
}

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
