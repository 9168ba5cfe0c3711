// Choosing the front end, the terminal front end, and the run of a program
// in the window with its snapshot.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <variant>

#include "front_ends/front_ends.h"
#include "tests/window/png_reading.h"

namespace mardovex {
namespace {

namespace fs = std::filesystem;

TEST(WindowFrontEnd, ChoiceFollowsTheDisplayUnlessForced) {
  struct Case {
    const char* forced;
    bool display;
    std::optional<FrontEndKind> expected;
  } cases[] = {
      {nullptr, true, FrontEndKind::Desktop},     {nullptr, false, FrontEndKind::Terminal},
      {"", true, FrontEndKind::Desktop},          {"", false, FrontEndKind::Terminal},
      {"window", false, FrontEndKind::Desktop},   {"terminal", true, FrontEndKind::Terminal},
      {"Window", true, std::nullopt},             {"tty", false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.forced ? c.forced : "(unset)");
    std::string error;
    EXPECT_EQ(choose_front_end(c.forced, c.display, error), c.expected);
    if (!c.expected) {
      EXPECT_NE(error.find(std::string("\"") + c.forced + "\""), std::string::npos) << error;
    }
  }
}

TEST(WindowFrontEnd, StatusAndQuestionTexts) {
  EXPECT_EQ(input_pending_status("mardovex"), "Input pending in mardovex");
  EXPECT_EQ(end_of_run_question(0), "Program Terminated with exit code 0\nExit Window?");
  EXPECT_EQ(end_of_run_question(1), "Program Terminated with exit code 1\nExit Window?");
}

TEST(WindowFrontEnd, TerminalPrintsRecordsAndReadsLinesUntilTheInputEnds) {
  std::istringstream in("12\r\n\n  3.5 4\nlast without end");
  std::ostringstream out;
  std::vector<int> sleeps;
  TerminalFrontEnd terminal(in, out, [&](int ms) { sleeps.push_back(ms); });
  Window w;
  w.set_front_end(&terminal);
  w.put_record(" Enter a number");
  w.put_record("");
  EXPECT_EQ(w.get_record(), std::optional<std::string>("12"));  // CR of a CR LF line dropped
  EXPECT_EQ(w.get_record(), std::optional<std::string>(""));
  EXPECT_EQ(w.get_record(), std::optional<std::string>("  3.5 4"));
  EXPECT_EQ(w.get_record(), std::optional<std::string>("last without end"));
  EXPECT_EQ(w.get_record(), std::nullopt);
  EXPECT_EQ(w.get_record(), std::nullopt);  // and stays ended, without waiting
  w.sleep_ms(2000);
  // Typed lines are not printed again (the terminal shows them), but the
  // window's picture has them: two records and four lines.
  EXPECT_EQ(out.str(), " Enter a number\n\n");
  EXPECT_EQ(w.text_row(), 7);
  EXPECT_EQ(sleeps, std::vector<int>{2000});
}

// An input that gives some text and then ends, fails or goes on without
// end, in pieces of at most 4096 characters as a pipe would; counts what
// was taken.
class SourceBuffer : public std::streambuf {
 public:
  enum class After { End, Endless, ReadError, NoMemory };
  SourceBuffer(std::string text, After after) : text_(std::move(text)), after_(after) {}
  std::size_t taken() const { return taken_; }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (pos_ < text_.size()) {
      const std::size_t n = std::min<std::size_t>(4096, text_.size() - pos_);
      piece_.assign(text_, pos_, n);
      pos_ += n;
    } else {
      switch (after_) {
        case After::End:
          return traits_type::eof();
        case After::Endless:
          // endless for the reader; a reader that knows no bound stops at
          // 16 lines' worth, so that its test fails rather than fills memory
          if (taken_ >= text_.size() + 16 * kMaxConsoleLine) return traits_type::eof();
          piece_.assign(4096, 'x');
          break;
        case After::ReadError:
          throw std::system_error(EIO, std::generic_category(), "read");
        case After::NoMemory:
          throw std::bad_alloc();
      }
    }
    taken_ += piece_.size();
    setg(piece_.data(), piece_.data(), piece_.data() + piece_.size());
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string text_, piece_;
  After after_;
  std::size_t pos_ = 0, taken_ = 0;
};

// What one read gives: a line, the end of the input, or a failure's number.
struct EndOfInput {
  bool operator==(const EndOfInput&) const = default;
};
using ReadResult = std::variant<std::string, EndOfInput, int>;

ReadResult read_once(FrontEnd& front_end) {
  try {
    std::optional<std::string> line = front_end.read_line();
    if (!line) return EndOfInput{};
    return *line;
  } catch (const Failure& f) {
    EXPECT_EQ(f.what(), std::string(f.number() == kInsufficientMemory
                                         ? "insufficient virtual memory"
                                         : io_failure(f.number(), kConsoleInputUnit, kConsoleName).what()));
    return f.number();
  }
}

std::string describe(const ReadResult& r) {
  if (const auto* line = std::get_if<std::string>(&r)) return "a line of " + std::to_string(line->size());
  if (std::holds_alternative<EndOfInput>(r)) return "the end";
  return "failure " + std::to_string(std::get<int>(r));
}

// A console line holds at most kMaxConsoleLine characters before its line
// end; a longer one is failure 59 as soon as the bound is passed, however
// much follows (an endless line is not read to its end). Only the real end
// of the input is the end; a read the system refuses is failure 39 and
// memory it refuses failure 41, and a failed input stays failed.
TEST(WindowFrontEnd, TerminalReadsAreBoundedAndTellErrorsFromTheEnd) {
  using After = SourceBuffer::After;
  const std::string full(kMaxConsoleLine, '7');
  const std::string over(kMaxConsoleLine + 1, '7');
  const ReadResult end = EndOfInput{};
  struct Case {
    const char* name;
    std::string text;
    After after;
    std::vector<ReadResult> reads;
  } cases[] = {
      {"lines at the bound, LF or CR LF", full + "\n" + full + "\r\n1\n", After::End,
       {full, full, std::string("1"), end, end}},
      {"a last line without its end", "5\n" + full, After::End, {std::string("5"), full, end}},
      {"one past the bound", over + "\n1\n", After::End, {kSyntaxError}},
      {"one past the bound, no line end", "1\n" + over, After::End, {std::string("1"), kSyntaxError}},
      {"a CR that does not end the line", full + "\rx\n", After::End, {kSyntaxError}},
      {"a line without end", "2\n", After::Endless, {std::string("2"), kSyntaxError}},
      {"empty input", "", After::End, {end, end}},
      {"read error at once", "", After::ReadError, {kReadError, kReadError}},
      {"read error within a line", "1\n23", After::ReadError, {std::string("1"), kReadError, kReadError}},
      {"memory refused", "1\n23", After::NoMemory, {std::string("1"), kInsufficientMemory}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SourceBuffer source(c.text, c.after);
    std::istream in(&source);
    std::ostringstream out;
    TerminalFrontEnd terminal(in, out, [](int) {});
    for (std::size_t i = 0; i < c.reads.size(); ++i) {
      const ReadResult got = read_once(terminal);
      EXPECT_EQ(got, c.reads[i]) << "read " << i + 1 << ": " << describe(got) << ", expected "
                                 << describe(c.reads[i]);
    }
    // The bound is kept while reading: no more is taken than the line and
    // one piece of the input beyond it.
    EXPECT_LE(source.taken(), c.text.size() + kMaxConsoleLine + 4096 + 1);
  }
}

// A pipe, whose writer has gone, through DescriptorInput; a folder as the
// input, whose every read fails (EISDIR); both as the terminal reads them.
TEST(WindowFrontEnd, DescriptorInputTellsAFolderFromTheEnd) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "1\r\n2", 4), 4);
  close(fds[1]);
  const int folder = open(fs::temp_directory_path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(folder, 0);
  struct Case {
    const char* name;
    int fd;
    std::vector<ReadResult> reads;
  } cases[] = {
      {"a pipe", fds[0], {std::string("1"), std::string("2"), EndOfInput{}, EndOfInput{}}},
      {"a folder", folder, {kReadError, kReadError}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DescriptorInput buffer(c.fd);
    std::istream in(&buffer);
    std::ostringstream out;
    TerminalFrontEnd terminal(in, out, [](int) {});
    for (const ReadResult& expected : c.reads) {
      const ReadResult got = read_once(terminal);
      EXPECT_EQ(got, expected) << describe(got) << ", expected " << describe(expected);
    }
  }
  close(fds[0]);
  close(folder);
}

std::atomic<int> interruptions{0};
extern "C" void count_interruption(int) { interruptions.fetch_add(1); }

// A read that waits on a pipe and is interrupted by a signal (its handler
// set without SA_RESTART, so read(2) returns EINTR), or a pipe left
// non-blocking (read(2) returns EAGAIN until a line comes), is no read
// error: the read waits on and gets the line that comes after.
TEST(WindowFrontEnd, DescriptorInputWaitsThroughSignalsAndNonBlockingPipes) {
  struct Case {
    const char* name;
    bool non_blocking;
    std::vector<long> waiting_calls;  // the system calls the reader waits in
  } cases[] = {
      {"a signal", false, {SYS_read}},
      {"non-blocking", true, {SYS_poll, SYS_ppoll}},
  };
  struct sigaction action {}, old {};
  action.sa_handler = count_interruption;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  ASSERT_EQ(sigaction(SIGUSR1, &action, &old), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    if (c.non_blocking) fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    interruptions = 0;
    DescriptorInput buffer(fds[0]);
    std::istream in(&buffer);
    std::ostringstream out;
    TerminalFrontEnd terminal(in, out, [](int) {});
    std::atomic<pid_t> reader_tid{0};
    std::atomic<bool> done{false};
    ReadResult got;
    std::thread reader([&] {
      reader_tid = static_cast<pid_t>(syscall(SYS_gettid));
      got = read_once(terminal);
      done = true;
    });
    // Wait (without a clock: the system call's number is in /proc) until
    // the reader waits for input, then interrupt it or give it its line.
    // A reader that gives up before its line comes has failed.
    bool waiting = false, unseen = false;
    while (reader_tid == 0) std::this_thread::yield();
    const std::string syscall_file = "/proc/self/task/" + std::to_string(reader_tid.load()) + "/syscall";
    for (long tries = 0; tries < 10'000'000 && !waiting && !done; ++tries) {
      // the number of the system call the thread waits in, or "running"
      std::ifstream f(syscall_file);
      std::string first;
      if (!(f >> first)) {
        unseen = !done;  // not readable here
        break;
      }
      const long number = first == "running" ? -2 : std::atol(first.c_str());
      waiting = std::find(c.waiting_calls.begin(), c.waiting_calls.end(), number) != c.waiting_calls.end();
      if (!waiting) std::this_thread::yield();
    }
    if (waiting && !c.non_blocking) {
      pthread_kill(reader.native_handle(), SIGUSR1);
      while (interruptions == 0) std::this_thread::yield();
    }
    const bool written = write(fds[1], "42\n", 3) == 3;
    reader.join();
    close(fds[0]);
    close(fds[1]);
    EXPECT_TRUE(written);
    if (unseen) {
      std::cout << "[  SKIPPED ] cannot see the reader wait in " << syscall_file << "\n";
      continue;
    }
    EXPECT_EQ(interruptions, c.non_blocking ? 0 : 1);
    EXPECT_EQ(got, ReadResult(std::string("42"))) << describe(got);
  }
  sigaction(SIGUSR1, &old, nullptr);
}

// The desktop window's typing: text is added while the line stays within
// the bound; a keystroke or paste that would pass it empties the line, and
// typing starts anew after it.
TEST(WindowFrontEnd, TypedLineIsBounded) {
  struct Case {
    const char* name;
    std::size_t before;
    std::size_t added;
    TypedLine expected;
  } cases[] = {
      {"a keystroke", 3, 1, TypedLine::Kept},
      {"up to the bound", kMaxConsoleLine - 4, 4, TypedLine::Kept},
      {"nothing added at the bound", kMaxConsoleLine, 0, TypedLine::Kept},
      {"one past the bound", kMaxConsoleLine - 4, 5, TypedLine::TooLong},
      {"a keystroke at the bound", kMaxConsoleLine, 1, TypedLine::TooLong},
      {"a paste longer than the bound", 0, kMaxConsoleLine + 1, TypedLine::TooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string typing(c.before, 'a');
    EXPECT_EQ(append_typed(typing, std::string(c.added, 'b')), c.expected);
    if (c.expected == TypedLine::Kept) {
      EXPECT_EQ(typing, std::string(c.before, 'a') + std::string(c.added, 'b'));
    } else {
      EXPECT_EQ(typing, "");
      EXPECT_EQ(append_typed(typing, "é"), TypedLine::Kept);
      EXPECT_EQ(typing, "é");
    }
  }
}

// Backspace in the desktop window takes the whole of the last character,
// however many bytes it has in UTF-8, so that no piece of one is left for
// the program to read.
TEST(WindowFrontEnd, BackspaceErasesTheLastCharacterWhole) {
  struct Case {
    const char* typed;
    const char* left;
  } cases[] = {
      {"12", "1"},
      {"1é", "1"},   // C3 A9
      {"1€", "1"},   // E2 82 AC
      {"€é", "€"},
      {"a😀", "a"},  // four bytes
      {"é", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::string typing = c.typed;
    erase_last_character(typing);
    EXPECT_EQ(typing, c.left);
  }
}

// Runs a program through run_in_window on the terminal front end, with
// standard input and output redirected and the window variables set.
struct TerminalRun {
  fs::path dir;
  std::istringstream in;
  std::ostringstream out, err;
  std::streambuf *old_in, *old_out, *old_err;

  explicit TerminalRun(const std::string& input) : in(input) {
    std::string tmpl = (fs::temp_directory_path() / "mardovex-run-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    old_in = std::cin.rdbuf(in.rdbuf());
    old_out = std::cout.rdbuf(out.rdbuf());
    old_err = std::cerr.rdbuf(err.rdbuf());
    setenv("MARDOVEX_WINDOW", "terminal", 1);
  }
  ~TerminalRun() {
    std::cin.rdbuf(old_in);
    std::cout.rdbuf(old_out);
    std::cerr.rdbuf(old_err);
    setenv("MARDOVEX_WINDOW", "terminal", 1);
    unsetenv("MARDOVEX_SNAPSHOT");
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

TEST(WindowFrontEnd, TerminalRunReturnsTheProgramsCodeAndSavesTheSnapshot) {
  TerminalRun run("hello\n");
  const fs::path snap = run.dir / "end.png";
  setenv("MARDOVEX_SNAPSHOT", snap.c_str(), 1);
  std::string got;
  const auto program = [&](Window& w) {
    w.put_record(" Question");
    got = w.get_record().value_or("<none>");
    w.setcolorrgb(0x0000FF);
    w.f_moveto(0, 700);
    w.lineto_w(1023, 700);
    return 5;
  };
  const int code = run_in_window(program);
  EXPECT_EQ(code, 5);
  EXPECT_EQ(got, "hello");
  EXPECT_EQ(run.out.str(), " Question\n");
  // The snapshot is the picture the program drew: the same run on a window
  // of our own gives the same pixels, the line among them.
  Window same;
  ScriptedFrontEnd typed({"hello"});
  same.set_front_end(&typed);
  program(same);
  testing::Decoded shot;
  ASSERT_TRUE(testing::read_png(snap, shot));
  EXPECT_EQ(shot.width, same.width());
  EXPECT_EQ(shot.height, same.height());
  EXPECT_TRUE(shot.pixels == same.pixels());
  const auto at = [&](int x, int y) { return shot.pixels[static_cast<std::size_t>(y) * shot.width + x]; };
  for (const int x : {0, 512, 1023}) EXPECT_EQ(at(x, 700), 0x0000FFu) << x;
  EXPECT_EQ(at(512, 690), same.pixel(512, 900));  // the background, above and below the line
  EXPECT_NE(at(512, 690), 0x0000FFu);
}

TEST(WindowFrontEnd, FailedProgramStillLeavesItsSnapshot) {
  TerminalRun run("");
  const fs::path snap = run.dir / "failed.png";
  setenv("MARDOVEX_SNAPSHOT", snap.c_str(), 1);
  const int code = run_in_window([](Window& w) -> int {
    w.put_record(" before the failure");
    throw std::runtime_error("disk on fire");
  });
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(fs::exists(snap));
  EXPECT_NE(run.err.str().find("disk on fire"), std::string::npos);
}

// The picture a program leaves after its last clear, with no console text,
// read or pause after it, is made whole by the end of the run, whether the
// program returns or fails: a front end that shows whole pictures only is
// told and sees it, and the snapshot holds it.
TEST(WindowFrontEnd, TheEndOfTheRunFinishesThePictureTheProgramLeaves) {
  // Keeps the last whole picture it is told of, as the desktop window does.
  struct WholePictures : ScriptedFrontEnd {
    Window* window = nullptr;
    std::vector<std::uint32_t> shown;
    bool shows_pictures() const override { return true; }
    void changed() override {
      shown.resize(static_cast<std::size_t>(window->width()) * window->height());
      window->whole_pixels(shown);
    }
  };
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "a program that fails" : "a program that returns");
    TerminalRun run("");
    const fs::path snap = run.dir / "end.png";
    Window w(64, 48);
    WholePictures front_end;
    front_end.window = &w;
    w.set_front_end(&front_end);
    const int code = run_to_the_end(
        w,
        [&](Window& win) {
          win.put_record(" before the last picture");
          win.setbkcolor(kPaletteBrightWhite);
          win.FQclearscreen(0);
          win.setcolorrgb(0x0000FF);
          win.f_moveto(0, 20);
          win.lineto_w(63, 20);
          if (fails) throw std::runtime_error("disk on fire");
          return 3;
        },
        snap.string());
    EXPECT_EQ(code, fails ? 1 : 3);
    const std::vector<std::uint32_t> drawn = w.pixels();
    EXPECT_EQ(drawn[20 * 64 + 10], 0x0000FFu);
    EXPECT_NE(drawn[30 * 64 + 10], 0x0000FFu);
    std::vector<std::uint32_t> whole(drawn.size());
    EXPECT_NE(w.whole_pixels(whole), 0u);
    EXPECT_TRUE(whole == drawn);
    EXPECT_TRUE(front_end.shown == drawn);
    testing::Decoded shot;
    ASSERT_TRUE(testing::read_png(snap, shot));
    EXPECT_TRUE(shot.pixels == drawn);
  }
}

// A picture that cannot be written is one line on standard error naming
// the file and the reason; an ordinary end then ends with 1, any other
// exit code stays.
TEST(WindowFrontEnd, UnwritableSnapshotIsReportedAndFailsAnOrdinaryEnd) {
  struct Case {
    int program_code, expected;
  } cases[] = {{0, 1}, {2, 2}, {1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program_code);
    TerminalRun run("");
    const fs::path snap = run.dir / "no such folder" / "x.png";
    setenv("MARDOVEX_SNAPSHOT", snap.c_str(), 1);
    EXPECT_EQ(run_in_window([&](Window&) { return c.program_code; }), c.expected);
    EXPECT_EQ(run.err.str(),
              "mardovex: cannot write the snapshot " + snap.string() + ": No such file or directory\n");
  }
  EXPECT_EQ(exit_code_after_snapshot(0, true), 0);
  EXPECT_EQ(exit_code_after_snapshot(0, false), 1);
  EXPECT_EQ(exit_code_after_snapshot(2, false), 2);
}

// A desktop window asked for without a display: the program's own message
// alone, before any window library is started.
TEST(WindowFrontEnd, WindowWithoutADisplayIsRefusedWithOneMessage) {
  TerminalRun run("");
  const char* saved_display = getenv("DISPLAY");
  const char* saved_wayland = getenv("WAYLAND_DISPLAY");
  const std::string display = saved_display ? saved_display : "";
  const std::string wayland = saved_wayland ? saved_wayland : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  setenv("MARDOVEX_WINDOW", "window", 1);
  bool ran = false;
  const int code = run_in_window([&](Window&) {
    ran = true;
    return 0;
  });
  if (saved_display) setenv("DISPLAY", display.c_str(), 1);
  if (saved_wayland) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
  EXPECT_EQ(code, 1);
  EXPECT_FALSE(ran);
  EXPECT_EQ(run.err.str(),
            "mardovex: cannot open the window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
}

// The desktop window shows the picture as large as the window allows,
// keeping its shape, centred; it opens 1:1 when the picture fits the screen.
TEST(WindowFrontEnd, PictureScalesToTheWindowKeepingItsShape) {
  struct Fit {
    const char* name;
    int ow, oh;
    PicturePlacement expected;
  } fits[] = {
      {"same size: 1:1", 1600, 1024, {0, 0, 1600, 1024}},
      {"half size", 800, 512, {0, 0, 800, 512}},
      {"wider window: borders left and right", 2000, 1024, {200, 0, 1600, 1024}},
      {"taller window: borders above and below", 1600, 1224, {0, 100, 1600, 1024}},
      {"larger: scaled up", 3200, 2048, {0, 0, 3200, 2048}},
      {"small and odd", 801, 300, {(801 - 469) / 2, 0, 469, 300}},
  };
  for (const Fit& f : fits) {
    SCOPED_TRACE(f.name);
    const PicturePlacement p = fit_picture(1600, 1024, f.ow, f.oh);
    EXPECT_EQ(p.x, f.expected.x);
    EXPECT_EQ(p.y, f.expected.y);
    EXPECT_EQ(p.w, f.expected.w);
    EXPECT_EQ(p.h, f.expected.h);
  }
  struct Open {
    const char* name;
    int avail_w, avail_h;
    double density;
    int w, h;
  } opens[] = {
      {"fits: 1:1", 1920, 1150, 1.0, 1600, 1024},
      {"exactly fits", 1600, 1024, 1.0, 1600, 1024},
      {"screen of 1280 x 1024", 1280, 1024, 1.0, 1280, 819},
      {"laptop, height limits", 1366, 720, 1.0, 1125, 720},
      {"high density, fits 1:1 in pixels", 1440, 870, 2.0, 800, 512},
      {"high density, too small", 700, 870, 2.0, 700, 448},
      {"area unknown", 0, 0, 1.0, 1600, 1024},
  };
  for (const Open& o : opens) {
    SCOPED_TRACE(o.name);
    const PicturePlacement p = opening_size(1600, 1024, o.avail_w, o.avail_h, o.density);
    EXPECT_EQ(p.w, o.w);
    EXPECT_EQ(p.h, o.h);
  }
  // Clicks land on the picture's own pixels whatever the scale.
  const PicturePlacement half{200, 0, 800, 512};
  struct Click {
    int x, y, px, py;
  } clicks[] = {{200, 0, 0, 0}, {201, 1, 2, 2}, {999, 511, 1598, 1022}, {199, 10, -2, 20}, {1000, 10, 1600, 20}};
  for (const Click& c : clicks) {
    const PicturePoint p = point_in_picture(half, 1600, 1024, c.x, c.y);
    EXPECT_EQ(p.x, c.px) << c.x << "," << c.y;
    EXPECT_EQ(p.y, c.py) << c.x << "," << c.y;
  }
}

TEST(WindowFrontEnd, UnknownFrontEndIsRefusedBeforeTheProgramRuns) {
  TerminalRun run("");
  setenv("MARDOVEX_WINDOW", "fullscreen", 1);
  bool ran = false;
  EXPECT_EQ(run_in_window([&](Window&) {
              ran = true;
              return 0;
            }),
            1);
  EXPECT_FALSE(ran);
  EXPECT_NE(run.err.str().find("MARDOVEX_WINDOW"), std::string::npos);
}

}  // namespace
}  // namespace mardovex
