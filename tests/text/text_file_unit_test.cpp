// The file unit: opening (a missing file is created, a missing folder is
// not), CR LF records, the end-of-file test, failures with the full path,
// and the replacement of a written file that never leaves it half written.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <thread>

#include "text/replacing_write.h"
#include "text/temporary_files.h"
#include "text/text_records.h"
#include "tests/text/held_memory.h"
#include "tests/text/text_test_support.h"

// The ending process waits for a writer still creating its file in pauses
// of nanosleep. This program's own nanosleep, which the text layer's calls
// reach before the C library's, shows a test when the ending waits: while
// watched, the first pause is marked and lasts until the writer tells of
// its file.
namespace {
std::atomic<bool> g_watch_pauses{false};
std::atomic<bool> g_ending_paused{false};
std::atomic<bool> g_writer_tells{false};
}  // namespace

extern "C" int nanosleep(const timespec* wanted, timespec* left) {
  if (g_watch_pauses.load()) {
    g_ending_paused = true;
    while (!g_writer_tells.load()) {
    }
  }
  const int err = ::clock_nanosleep(CLOCK_MONOTONIC, 0, wanted, left);
  if (err == 0) return 0;
  errno = err;
  return -1;
}

namespace mardovex {
namespace {

namespace fs = std::filesystem;
using testing::failure_of;

class FileUnitTest : public testing::DataFolderTest {
 protected:
  void put(const std::string& name, const std::string& bytes) {
    std::ofstream out(dir_ / "data" / name, std::ios::binary);
    out << bytes;
  }
  std::string full(const std::string& name) { return (fs::current_path() / "data" / name).string(); }
  // Names in the folder, temporary files included.
  std::vector<std::string> listing() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_ / "data")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Lets the unprivileged user of failure_in_child reach the folder and own
  // `names` in it.
  void share_with_child(std::initializer_list<const char*> names = {}) {
    fs::permissions(dir_, fs::perms::all);
    fs::permissions(dir_ / "data", fs::perms::all);
    for (const char* name : names) {
      if (geteuid() == 0) {
        ASSERT_EQ(::chown((dir_ / "data" / name).c_str(), 65534, 65534), 0);
      }
    }
  }
};

// Opens data/NAME and writes `records` records of two numbers, not closing.
void start_write(FileUnit& unit, const char* name, int records) {
  unit.open("data", name);
  for (int i = 0; i < records; ++i) unit.write_free({1.0 * i, 2.0});
}

// The same, closed: the file replaced.
void write_records(const char* name, int records) {
  FileUnit unit;
  start_write(unit, name, records);
  unit.close();
}

std::string expected_records(int records) {
  std::string bytes;
  for (int i = 0; i < records; ++i) bytes += write_free({1.0 * i, 2.0})[0] + "\r\n";
  return bytes;
}

constexpr int kCannotDropPrivileges = 254;

// Runs `action` in a child process (as an unprivileged user when we are
// root, so that file permissions count) and returns its failure number, 0
// when it succeeds, 255 on anything else.
int failure_in_child(const std::function<void()>& action, bool unprivileged) {
  return testing::in_child([&] {
    if (unprivileged && geteuid() == 0) {
      if (setgid(65534) != 0 || setuid(65534) != 0) return kCannotDropPrivileges;
    }
    return failure_of(action);
  });
}

TEST_F(FileUnitTest, MissingFileIsCreatedEmptyAndIsAtItsEnd) {
  FileUnit unit;
  unit.open("data", "new file.txt");
  EXPECT_TRUE(unit.is_open());
  EXPECT_EQ(unit.path(), full("new file.txt"));
  EXPECT_TRUE(fs::exists(dir_ / "data" / "new file.txt"));
  EXPECT_TRUE(unit.at_end());
  double x = 0.0;
  const int number = failure_of([&] { unit.read({&x}); });
  EXPECT_EQ(number, kEndOfFile);
  unit.close();
  EXPECT_FALSE(unit.is_open());
  EXPECT_EQ(get("new file.txt"), "");
}

TEST_F(FileUnitTest, MissingFolderIsFailure29AndNothingIsCreated) {
  FileUnit unit;
  try {
    unit.open("no such folder", "Physical parameters.txt");
    FAIL() << "opened a file in a missing folder";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number(), kFileNotFound);
    EXPECT_EQ(f.what(), "file not found, unit 67, file " +
                               (fs::current_path() / "no such folder" / "Physical parameters.txt").string());
  }
  EXPECT_FALSE(fs::exists("no such folder"));
  EXPECT_FALSE(unit.is_open());
}

TEST_F(FileUnitTest, OtherOpenFailures) {
  fs::create_directory(dir_ / "data" / "a folder");
  FileUnit unit;
  EXPECT_EQ(failure_of([&] { unit.open("data", "a folder"); }), kOpenFailure);
  // A file where the folder should be: the path is not found.
  put("plain", "x");
  EXPECT_EQ(failure_of([&] { unit.open("data/plain", "x.txt"); }), kFileNotFound);
  EXPECT_EQ(failure_of([&] { unit.open("data", std::string(300, 'n')); }), kOpenFailure);
}

TEST_F(FileUnitTest, PermissionDenied) {
  put("locked.txt", "1\r\n");
  fs::permissions(dir_, fs::perms::all);
  fs::permissions(dir_ / "data", fs::perms::all);
  fs::permissions(dir_ / "data" / "locked.txt", fs::perms::none);
  const int locked = failure_in_child(
      [] {
        FileUnit unit;
        unit.open("data", "locked.txt");
        unit.at_end();
      },
      true);
  if (locked == kCannotDropPrivileges) GTEST_SKIP() << "root cannot switch to an unprivileged user here";
  EXPECT_EQ(locked, kPermissionDenied);

  // A read-only file is not replaced by a write.
  put("read only.txt", "old\r\n");
  fs::permissions(dir_ / "data" / "read only.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(failure_in_child(
                [] {
                  FileUnit unit;
                  unit.open("data", "read only.txt");
                  unit.write_record("new");
                  unit.close();
                },
                true),
            kPermissionDenied);
  EXPECT_EQ(get("read only.txt"), "old\r\n");

  // A folder where no file may be created.
  fs::permissions(dir_ / "data", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  EXPECT_EQ(failure_in_child([] { FileUnit().open("data", "not there.txt"); }, true), kPermissionDenied);
}

TEST_F(FileUnitTest, ReadErrorIsFailure39) {
  // Reading a process's own memory file at offset 0 fails with an I/O error.
  FileUnit unit;
  unit.open("/proc/self", "mem");
  bool end = false;
  EXPECT_EQ(failure_of([&] { end = unit.at_end(); }), kReadError);
  EXPECT_FALSE(unit.is_open());
}

TEST_F(FileUnitTest, WrittenRecordsEndWithCrLf) {
  FileUnit unit;
  unit.open("data", "out.txt");
  unit.write_fixed(Layout("(I11, A)"), {40, " - atom mass number"});
  unit.write_fixed(Layout("(ES11.4, A)"), {2.5e-19, " - cross section"});
  unit.write_free({0.0, 5.0});
  unit.write_free({1, 2, 3, 4, 5, 6, 7});
  unit.write_free({});
  unit.write_record("plain");
  unit.close();
  EXPECT_EQ(get("out.txt"),
            "         40 - atom mass number\r\n"
            " 2.5000E-19 - cross section\r\n"
            "  0.000000000000000E+000   5.00000000000000     \r\n" +
                write_free({1, 2, 3, 4, 5, 6})[0] + "\r\n" + free_field(7) +
                "\r\n"
                "\r\n"
                "plain\r\n");

  // Read back: the first number of each record.
  unit.open("data", "out.txt");
  std::int32_t atom = 0;
  double section = 0.0;
  double radius = -1.0;
  double value = -1.0;
  unit.read({&atom});
  unit.read({&section});
  unit.read({&radius, &value});
  EXPECT_EQ(atom, 40);
  EXPECT_EQ(section, 2.5e-19);
  EXPECT_EQ(radius, 0.0);
  EXPECT_EQ(value, 5.0);
  std::int32_t seven[7] = {};
  unit.read({&seven[0], &seven[1], &seven[2], &seven[3], &seven[4], &seven[5], &seven[6]});
  EXPECT_EQ(seven[6], 7);
  EXPECT_FALSE(unit.at_end());
  unit.close();
}

TEST_F(FileUnitTest, LineEndsThatAreReadAsRecords) {
  const struct {
    const char* bytes;
    std::vector<double> values;
  } cases[] = {
      {"1\r\n2\r\n", {1, 2}},
      {"1\n2\n", {1, 2}},
      {"1\r\n2", {1, 2}},
      {"1\n2\r\n3", {1, 2, 3}},
      {"1\r\n2\r", {1, 2}},
      {"", {}},
  };
  for (const auto& c : cases) {
    put("lines.txt", c.bytes);
    FileUnit unit;
    unit.open("data", "lines.txt");
    std::vector<double> values;
    while (!unit.at_end()) {
      double v = 0.0;
      unit.read({&v});
      values.push_back(v);
    }
    EXPECT_EQ(values, c.values) << c.bytes;
    unit.close();
  }
}

TEST_F(FileUnitTest, TrailingEmptyLineMeetsTheEndOfFile) {
  for (const char* bytes : {"1.0 2.0\r\n3.0 4.0\r\n\r\n", "1.0 2.0\r\n3.0 4.0\r\n   \r\n", "1 2\n3 4\n\n"}) {
    put("profile.txt", bytes);
    FileUnit unit;
    unit.open("data", "profile.txt");
    int good = 0;
    try {
      while (!unit.at_end()) {
        double x = 0.0;
        double y = 0.0;
        unit.read({&x, &y});
        ++good;
      }
      FAIL() << "no failure";
    } catch (const Failure& f) {
      EXPECT_EQ(f.number(), kEndOfFile);
      EXPECT_EQ(f.what(), "end-of-file during read, unit 67, file " + full("profile.txt"));
    }
    EXPECT_EQ(good, 2);
  }
}

TEST_F(FileUnitTest, ReadFailuresNameTheFile) {
  put("bad.txt", "abc - not a number\r\n1E999\r\n");
  FileUnit unit;
  unit.open("data", "bad.txt");
  float v = 0.0f;
  try {
    unit.read({&v});
    FAIL();
  } catch (const Failure& f) {
    EXPECT_EQ(f.what(), "list-directed I/O syntax error, unit 67, file " + full("bad.txt"));
  }
  try {
    unit.read({&v});
    FAIL();
  } catch (const Failure& f) {
    EXPECT_EQ(f.what(), "input conversion error, unit 67, file " + full("bad.txt"));
  }
}

TEST_F(FileUnitTest, WriteReplacesTheFileOnlyWhenClosed) {
  put("settings.txt", "old 1\r\nold 2\r\n");
  fs::permissions(dir_ / "data" / "settings.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  {
    FileUnit unit;
    unit.open("data", "settings.txt");
    unit.write_record("new 1");
    // Until the close the old file is whole.
    EXPECT_EQ(get("settings.txt"), "old 1\r\nold 2\r\n");
    unit.write_record("new 2");
    unit.close();
  }
  EXPECT_EQ(get("settings.txt"), "new 1\r\nnew 2\r\n");
  EXPECT_EQ(listing(), std::vector<std::string>{"settings.txt"});
  // The file keeps its permissions.
  EXPECT_EQ(fs::status(dir_ / "data" / "settings.txt").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  // An exception before the close leaves the old file and no stray file.
  try {
    FileUnit unit;
    unit.open("data", "settings.txt");
    for (int i = 0; i < 100000; ++i) unit.write_free({1.0 * i, 2.0});  // past the first flush
    throw std::runtime_error("interrupted");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(get("settings.txt"), "new 1\r\nnew 2\r\n");
  EXPECT_EQ(listing(), std::vector<std::string>{"settings.txt"});

  // Opening the next file drops an unclosed write.
  FileUnit unit;
  unit.open("data", "settings.txt");
  unit.write_record("dropped");
  unit.open("data", "other.txt");
  unit.close();
  EXPECT_EQ(get("settings.txt"), "new 1\r\nnew 2\r\n");
  EXPECT_EQ(listing(), (std::vector<std::string>{"other.txt", "settings.txt"}));

  // Opened and closed without a write: the file is untouched.
  unit.open("data", "settings.txt");
  unit.close();
  EXPECT_EQ(get("settings.txt"), "new 1\r\nnew 2\r\n");
}

TEST_F(FileUnitTest, KilledWriterLeavesTheOldFileWhole) {
  put("profile.txt", "0.0 1.0\r\n");
  const int code = failure_in_child(
      [] {
        FileUnit unit;
        start_write(unit, "profile.txt", 200000);
        _exit(0);  // as if killed: no close, no destructor
      },
      false);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(get("profile.txt"), "0.0 1.0\r\n");
}

TEST_F(FileUnitTest, WriteErrorIsFailure38AndKeepsTheOldFile) {
  put("result.txt", "old\r\n");
  const int code = failure_in_child(
      [] {
        // Files may grow to 4 KiB only: the write of the records fails.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        FileUnit unit;
        unit.open("data", "result.txt");
        for (int i = 0; i < 1000; ++i) unit.write_free({1.0 * i, 2.0});
        unit.close();
      },
      false);
  EXPECT_EQ(code, kWriteError);
  EXPECT_EQ(get("result.txt"), "old\r\n");
  EXPECT_EQ(listing(), std::vector<std::string>{"result.txt"});
}

TEST_F(FileUnitTest, WritesThroughASymbolicLink) {
  put("target.txt", "old\r\n");
  fs::create_symlink("target.txt", dir_ / "data" / "link.txt");
  FileUnit unit;
  unit.open("data", "link.txt");
  unit.write_record("new");
  unit.close();
  EXPECT_TRUE(fs::is_symlink(dir_ / "data" / "link.txt"));
  EXPECT_EQ(get("target.txt"), "new\r\n");
}

TEST_F(FileUnitTest, ReadingAndWritingOneOpeningIsAMistake) {
  put("both.txt", "1\r\n");
  FileUnit unit;
  unit.open("data", "both.txt");
  EXPECT_FALSE(unit.at_end());
  EXPECT_THROW(unit.write_record("x"), std::logic_error);
  unit.open("data", "both.txt");
  unit.write_record("2");
  EXPECT_THROW(unit.at_end(), std::logic_error);
  unit.close();
  EXPECT_EQ(get("both.txt"), "2\r\n");
  double x = 0.0;
  EXPECT_THROW(unit.read({&x}), std::logic_error);
}

TEST_F(FileUnitTest, ManyRecordsRoundTrip) {
  constexpr int kRecords = 300000;
  FileUnit unit;
  unit.open("data", "grid.txt");
  for (int k = 0; k < kRecords; ++k) unit.write_free({k * 0.25, -1.0 * k});
  unit.close();
  EXPECT_EQ(fs::file_size(dir_ / "data" / "grid.txt"), std::uintmax_t{kRecords} * 50);
  unit.open("data", "grid.txt");
  int count = 0;
  bool all_equal = true;
  while (!unit.at_end()) {
    double r = 0.0;
    double v = 0.0;
    unit.read({&r, &v});
    all_equal = all_equal && r == count * 0.25 && v == -1.0 * count;
    ++count;
  }
  unit.close();
  EXPECT_EQ(count, kRecords);
  EXPECT_TRUE(all_equal);
}

// `size` bytes of records 0, 1, 2, ..., one a line, the first padded with
// blanks in front to make up the size (at least 2); their number in `count`.
std::string numbered_records(std::size_t size, std::int32_t& count) {
  std::string body;
  for (count = 0;; ++count) {
    const std::string record = std::to_string(count) + "\n";
    if (body.size() + record.size() > size) break;
    body += record;
  }
  return std::string(size - body.size(), ' ') + body;
}

// The records of data/NAME, read to its end and closed: how many there are
// when they are 0, 1, 2, ..., or -1 at the first that is not.
std::int32_t read_numbered(FileUnit& unit, const std::string& name) {
  unit.open("data", name);
  std::int32_t count = 0;
  while (!unit.at_end()) {
    std::int32_t value = -1;
    unit.read({&value});
    if (value != count) return -1;
    ++count;
  }
  unit.close();
  return count;
}

// Sizes about the edges of the memory a read takes: its first room, pages,
// huge pages; a FIFO, which gives no size, grows its room as it comes.
// Read alone, and all through one reading step, larger and smaller after
// one another, where each file reuses what the one before had.
TEST_F(FileUnitTest, EveryByteIsReadWhateverTheSize) {
  constexpr std::size_t kHuge = std::size_t{2} << 20;
  const std::size_t sizes[] = {0,     2,     4095,      4096, 4097, 65535, 65536,
                               65537, 65538, kHuge - 1, kHuge, kHuge + 1};
  ASSERT_EQ(::mkfifo((dir_ / "data" / "fifo").c_str(), 0600), 0);
  std::vector<std::string> contents;
  std::vector<std::int32_t> counts;
  for (const std::size_t size : sizes) {
    std::int32_t count = 0;
    contents.push_back(numbered_records(size, count));
    counts.push_back(count);
    put(std::to_string(size), contents.back());
  }
  FileUnit unit;
  const auto check_all = [&](const char* how) {
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
      EXPECT_EQ(read_numbered(unit, std::to_string(sizes[i])), counts[i]) << how << ", file of " << sizes[i];
    }
    for (std::size_t i = std::size(sizes); i-- > 0;) {
      EXPECT_EQ(read_numbered(unit, std::to_string(sizes[i])), counts[i]) << how << ", file of " << sizes[i];
      // Its writer ends the FIFO; a broken pipe would only fail the write.
      std::thread writer([&, i] {
        sigset_t pipe_signal;
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
        const int fd = ::open((dir_ / "data" / "fifo").c_str(), O_WRONLY);
        for (std::size_t done = 0; fd >= 0 && done < contents[i].size();) {
          const ssize_t n = ::write(fd, contents[i].data() + done, contents[i].size() - done);
          if (n <= 0) break;
          done += static_cast<std::size_t>(n);
        }
        ::close(fd);
      });
      std::int32_t got = -1;
      EXPECT_EQ(failure_of([&] { got = read_numbered(unit, "fifo"); }), 0);
      EXPECT_EQ(got, counts[i]) << how << ", FIFO of " << sizes[i];
      unit.close();
      writer.join();
    }
  };
  check_all("alone");
  {
    const FileUnit::ReadingStep step(unit);
    check_all("in one step");
  }
}

class FileMemoryTest : public FileUnitTest {
 protected:
  static constexpr std::size_t kLarge = std::size_t{24} << 20;
  // What the process takes besides, in a test's course: small allocations.
  static constexpr std::size_t kSlack = std::size_t{4} << 20;

  // data/NAME of kLarge bytes, written a block at a time, so that the test
  // itself holds no such amount.
  void put_large(const std::string& name) {
    const std::string block = [] {
      std::string b;
      while (b.size() < (std::size_t{1} << 20)) b += "0.25 -100.0\r\n";
      return b.substr(0, std::size_t{1} << 20);
    }();
    std::ofstream out(dir_ / "data" / name, std::ios::binary);
    for (std::size_t done = 0; done < kLarge; done += block.size()) out << block;
  }

  void SetUp() override {
    FileUnitTest::SetUp();
    put_large("large 1.txt");
    put_large("large 2.txt");
    put("small.txt", "1 2\r\n");
  }

  // Opens data/NAME (closing what was open) and reads its first record,
  // which is the whole file's memory in use.
  static void open_and_read(FileUnit& unit, const std::string& name) {
    unit.open("data", name);
    double x = 0.0;
    double y = 0.0;
    unit.read({&x, &y});
  }
};

// Once a file is closed, by its close or by the opening of the next, the
// memory its bytes took is the system's again, however large it was and
// whatever is read after it.
TEST_F(FileMemoryTest, ReadFilesGiveTheirMemoryBackAtTheirClose) {
  const struct {
    const char* name;
    std::vector<std::string> files;
    bool each_closed;
  } cases[] = {
      {"one large file", {"large 1.txt"}, true},
      {"two large files", {"large 1.txt", "large 2.txt"}, true},
      {"a large file, then a small one", {"large 1.txt", "small.txt"}, true},
      {"each closed by the next opening", {"large 1.txt", "large 2.txt", "small.txt"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = testing::held_bytes();
    FileUnit unit;
    for (const std::string& name : c.files) {
      open_and_read(unit, name);
      // The measure sees a file's bytes while it is read.
      if (name != "small.txt") {
        EXPECT_GE(testing::held_bytes(), before + kLarge) << name;
      }
      if (c.each_closed) {
        unit.close();
        EXPECT_LE(testing::held_bytes(), before + kSlack) << name;
      }
    }
    unit.close();
    EXPECT_LE(testing::held_bytes(), before + kSlack);
  }
}

// A reading step keeps one buffer for its files: after a close the memory
// stays for the next file, which takes no more of it, and is given back when
// the last step ends, or at the close of a file still read then.
TEST_F(FileMemoryTest, AReadingStepKeepsOneBufferUntilItEnds) {
  const std::size_t before = testing::held_bytes();
  FileUnit unit;
  {
    const FileUnit::ReadingStep step(unit);
    open_and_read(unit, "large 1.txt");
    unit.close();
    EXPECT_GE(testing::held_bytes(), before + kLarge);
    {
      const FileUnit::ReadingStep inner(unit);
      open_and_read(unit, "large 2.txt");
    }
    unit.close();
    EXPECT_GE(testing::held_bytes(), before + kLarge);
    open_and_read(unit, "large 1.txt");
    EXPECT_LE(testing::held_bytes(), before + kLarge + kSlack);
    unit.close();
  }
  EXPECT_LE(testing::held_bytes(), before + kSlack);

  {
    const FileUnit::ReadingStep step(unit);
    open_and_read(unit, "large 2.txt");
  }
  EXPECT_GE(testing::held_bytes(), before + kLarge);
  unit.close();
  EXPECT_LE(testing::held_bytes(), before + kSlack);
}

TEST_F(FileUnitTest, WriteOnlyFileIsWrittenWithoutBeingRead) {
  put("write only.txt", "old\r\n");
  share_with_child({"write only.txt"});
  fs::permissions(dir_ / "data" / "write only.txt", fs::perms::owner_write);
  const int code = failure_in_child([] { write_records("write only.txt", 3); }, true);
  if (code == kCannotDropPrivileges) GTEST_SKIP() << "root cannot switch to an unprivileged user here";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(get("write only.txt"), expected_records(3));
  EXPECT_EQ(fs::status(dir_ / "data" / "write only.txt").permissions(), fs::perms::owner_write);
  EXPECT_EQ(listing(), std::vector<std::string>{"write only.txt"});
}

// A folder where no new file can be made: a writable file in it is emptied
// and written in place; an unwritable one stays as it is.
TEST_F(FileUnitTest, ReadOnlyFolderWritesItsFilesInPlace) {
  put("result.txt", "an old result much longer than the new one\r\n" + std::string(5000, 'x') + "\r\n");
  put("locked.txt", "old\r\n");
  share_with_child({"result.txt", "locked.txt"});
  fs::permissions(dir_ / "data" / "locked.txt", fs::perms::owner_read);
  const auto inode = [&](const char* name) {
    struct stat st {};
    ::stat((dir_ / "data" / name).c_str(), &st);
    return st.st_ino;
  };
  const ino_t before = inode("result.txt");
  fs::permissions(dir_ / "data", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const int code = failure_in_child([] { write_records("result.txt", 2); }, true);
  if (code == kCannotDropPrivileges) GTEST_SKIP() << "root cannot switch to an unprivileged user here";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(get("result.txt"), expected_records(2));
  EXPECT_EQ(inode("result.txt"), before);
  EXPECT_EQ(failure_in_child([] { write_records("locked.txt", 2); }, true), kPermissionDenied);
  EXPECT_EQ(get("locked.txt"), "old\r\n");
  EXPECT_EQ(listing(), (std::vector<std::string>{"locked.txt", "result.txt"}));
}

// A FIFO, named directly or through a link, is written in place: it stays a
// FIFO (and the link a link), and its reader gets every record.
TEST_F(FileUnitTest, FifoIsWrittenNotReplaced) {
  ASSERT_EQ(::mkfifo((dir_ / "data" / "fifo").c_str(), 0600), 0);
  fs::create_symlink("fifo", dir_ / "data" / "link.txt");
  constexpr int kRecords = 20000;  // more than the pipe holds
  for (const char* name : {"fifo", "link.txt"}) {
    testing::FifoReader reader(dir_ / "data" / "fifo");
    ASSERT_TRUE(reader.ready());
    const int number = failure_of([&] { write_records(name, kRecords); });
    const std::string got = reader.take();
    EXPECT_EQ(number, 0) << name;
    EXPECT_EQ(got, expected_records(kRecords)) << name;
    EXPECT_TRUE(fs::is_fifo(dir_ / "data" / "fifo")) << name;
    EXPECT_TRUE(fs::is_symlink(dir_ / "data" / "link.txt")) << name;
    EXPECT_EQ(listing(), (std::vector<std::string>{"fifo", "link.txt"})) << name;
  }
}

// Left by a killed run: a regular file of the pattern ".NAME.mardovex-"
// and six letters or digits that no running writer holds. Nothing else is
// touched, the user's own hidden files beside the file least of all.
TEST_F(FileUnitTest, StaleTemporaryFilesGoAtTheNextWrite) {
  const char* kept[] = {".out.txt.mardovex-XyZ789",  // held by a writer still running
                        ".out.txt.AbC123",           // the user's, of the old form
                        ".out.txt.backup",
                        ".out.txt.mardovex-AbC12",
                        ".out.txt.mardovex-AbC1234",
                        ".out.txt.mardovex-AbC-23",
                        ".out.txt.Mardovex-AbC123",
                        ".other.txt.mardovex-AbC123",
                        "out.txt.mardovex-AbC123",
                        ".out.txt.mardovex-dir123",  // a folder
                        ".out.txt.mardovex-lnk123"};  // a link to a file of the pattern
  put("out.txt", "old\r\n");
  put(".out.txt.mardovex-AbC123", "stale");
  put(".out.txt.mardovex-q9Q9q9", "stale too");
  for (const char* name : kept) {
    const std::string_view n(name);
    if (n == ".out.txt.mardovex-dir123") {
      fs::create_directory(dir_ / "data" / name);
    } else if (n == ".out.txt.mardovex-lnk123") {
      fs::create_symlink(".out.txt.mardovex-XyZ789", dir_ / "data" / name);
    } else {
      put(name, std::string("keep ") + name);
    }
  }
  const int held = ::open((dir_ / "data" / ".out.txt.mardovex-XyZ789").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  write_records("out.txt", 1);
  ::close(held);
  std::vector<std::string> expected(std::begin(kept), std::end(kept));
  expected.push_back("out.txt");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listing(), expected);
  EXPECT_EQ(get("out.txt"), expected_records(1));
  for (const char* name : kept) {
    if (fs::is_regular_file(fs::symlink_status(dir_ / "data" / name))) {
      EXPECT_EQ(get(name), std::string("keep ") + name);
    }
  }
}

// While a write is under way its temporary file carries the program's
// marker, so that the pattern of the clean-up names it and no user's file.
TEST_F(FileUnitTest, TheTemporaryFileCarriesTheProgramsMarker) {
  put("out.txt", "old\r\n");
  FileUnit unit;
  start_write(unit, "out.txt", 20000);  // past the first flush
  const std::vector<std::string> names = listing();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].substr(0, 18), ".out.txt.mardovex-");
  EXPECT_EQ(names[0].size(), 24u);
  EXPECT_TRUE(is_temporary_file_name(names[0], "out.txt"));
  for (const char* other : {".out.txt.AbC123", ".out.txt.backup", ".out.txt.mardovex-AbC12", ".out.txt.mardovex-AbC_23"})
    EXPECT_FALSE(is_temporary_file_name(other, "out.txt")) << other;
  unit.close();
  EXPECT_EQ(listing(), std::vector<std::string>{"out.txt"});
}

// The signals that end the process take the temporary file of a write under
// way with them, then end it as they would have; one that was ignored when
// the program started stays ignored.
TEST_F(FileUnitTest, EndingSignalsRemoveThePendingTemporaryFile) {
  const struct {
    int sig;
    const char* line;
  } cases[] = {{SIGINT, "mardovex: interrupted by SIGINT\n"},
               {SIGTERM, "mardovex: interrupted by SIGTERM\n"},
               {SIGHUP, "mardovex: interrupted by SIGHUP\n"}};
  for (const auto& c : cases) {
    for (const bool ignored : {false, true}) {
      put("big.txt", "old\r\n");
      const pid_t pid = fork();
      if (pid == 0) {
        const int err = ::open((dir_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(err, STDERR_FILENO);
        if (ignored) ::signal(c.sig, SIG_IGN);
        install_process_signal_handling();
        FileUnit unit;
        start_write(unit, "big.txt", 20000);  // past the first flush
        ::raise(c.sig);
        unit.close();
        _exit(0);
      }
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      const std::string said = testing::read_file(dir_ / "stderr.txt");
      if (ignored) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.line;
        EXPECT_EQ(said, "") << c.line;
        EXPECT_EQ(get("big.txt"), expected_records(20000)) << c.line;
      } else {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << c.line;
        EXPECT_EQ(said, c.line);
        EXPECT_EQ(get("big.txt"), "old\r\n") << c.line;
      }
      EXPECT_EQ(listing(), std::vector<std::string>{"big.txt"}) << c.line;
    }
  }
}

// The desktop window's close path: the pending temporary file goes, the old
// file stays.
TEST_F(FileUnitTest, RemovingTemporaryFilesBeforeAnEndLeavesTheOldFile) {
  put("big.txt", "old\r\n");
  const int code = failure_in_child(
      [] {
        FileUnit unit;
        start_write(unit, "big.txt", 20000);
        remove_temporary_files();
        _exit(0);
      },
      false);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(get("big.txt"), "old\r\n");
  EXPECT_EQ(listing(), std::vector<std::string>{"big.txt"});
}

// A temporary file whose creation on another thread ends after the ending
// process looked for it (here: made again once the ending has removed it,
// and told of only while the ending waits) is removed by its writer, and the
// process ends only then. An ending that did not wait would be back before
// the file is made again and end the process with it left behind.
TEST_F(FileUnitTest, ATemporaryFileMadeWhileTheProcessEndsGoesToo) {
  const std::string late = (dir_ / "data" / ".late.txt.mardovex-AbCdEf").string();
  const int code = failure_in_child(
      [&] {
        std::atomic<bool> made{false}, made_again{false};
        std::thread writer([&] {
          PendingTemporary pending;
          pending.hold(late);
          ::close(::open(late.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600));
          made = true;
          struct stat st {};
          while (::stat(late.c_str(), &st) == 0) {
          }
          ::close(::open(late.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600));
          made_again = true;
          while (!g_ending_paused) {
          }
          g_writer_tells = true;
          pending.created(true);
        });
        writer.detach();
        while (!made) {
        }
        g_watch_pauses = true;
        remove_temporary_files();
        while (!made_again) {
        }
        _exit(0);
      },
      false);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(listing(), std::vector<std::string>{});
}

}  // namespace
}  // namespace mardovex
