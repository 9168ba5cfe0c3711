// Choosing the front end, the terminal front end, and the run of a program
// in the window with its snapshot.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "platform/front_ends.h"

namespace mardovex {
namespace {

namespace fs = std::filesystem;

// The match is case-sensitive, so "Window" is refused. An unset or empty value falls back to
// whether a display exists, and any refused name must come back quoted in the error text.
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
  // The input covers a CR LF line, an empty line, leading spaces that must be kept, and a last
  // line with no newline.
  std::istringstream in("12\r\n\n  3.5 4\nlast without end");
  std::ostringstream out;
  std::vector<int> sleeps;
  // Sleeps go to the injected callback, which records them, so sleep_ms(2000) costs no real time.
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
  // Six lines of text are counted (two printed records and four typed lines), and text_row reports
  // 7.
  EXPECT_EQ(w.text_row(), 7);
  EXPECT_EQ(sleeps, std::vector<int>{2000});
}

// Runs a program through run_in_window on the terminal front end, with
// standard input and output redirected and the window variables set.
struct TerminalRun {
  // A temporary folder for snapshot files, removed by the destructor.
  fs::path dir;
  std::istringstream in;
  std::ostringstream out, err;
  std::streambuf *old_in, *old_out, *old_err;

  // The constructor redirects cin, cout and cerr into the string streams and keeps the old buffers
  // for the destructor. MARDOVEX_WINDOW=terminal keeps run_in_window on the terminal front end
  // even when a display exists.
  explicit TerminalRun(const std::string& input) : in(input) {
    std::string tmpl = (fs::temp_directory_path() / "mardovex-run-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    old_in = std::cin.rdbuf(in.rdbuf());
    old_out = std::cout.rdbuf(out.rdbuf());
    old_err = std::cerr.rdbuf(err.rdbuf());
    setenv("MARDOVEX_WINDOW", "terminal", 1);
  }
  // The destructor restores the streams and resets MARDOVEX_WINDOW, which a test may have changed.
  // It also unsets MARDOVEX_SNAPSHOT so that later runs write no file, and the error_code overload
  // of remove_all reports failure without throwing.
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
  const int code = run_in_window([&](Window& w) {
    w.put_record(" Question");
    got = w.get_record().value_or("<none>");
    // Something is drawn so the snapshot is not just the blank window: a line across x = 0..1023
    // at y = 700.
    w.setcolorrgb(0x0000FF);
    w.f_moveto(0, 700);
    w.lineto_w(1023, 700);
    return 5;
  });
  EXPECT_EQ(code, 5);
  EXPECT_EQ(got, "hello");
  EXPECT_EQ(run.out.str(), " Question\n");
  EXPECT_TRUE(fs::exists(snap));
  EXPECT_GT(fs::file_size(snap), 100u);
}

TEST(WindowFrontEnd, FailedProgramStillLeavesItsSnapshot) {
  TerminalRun run("");
  const fs::path snap = run.dir / "failed.png";
  setenv("MARDOVEX_SNAPSHOT", snap.c_str(), 1);
  // A throwing program gives exit code 1 with its message on cerr, and the snapshot is still
  // written.
  const int code = run_in_window([](Window& w) -> int {
    w.put_record(" before the failure");
    throw std::runtime_error("disk on fire");
  });
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(fs::exists(snap));
  EXPECT_NE(run.err.str().find("disk on fire"), std::string::npos);
}

TEST(WindowFrontEnd, UnwritableSnapshotIsReportedAndKeepsTheExitCode) {
  TerminalRun run("");
  const fs::path snap = run.dir / "no such folder" / "x.png";
  setenv("MARDOVEX_SNAPSHOT", snap.c_str(), 1);
  // The snapshot's folder does not exist. The failure must name the path on cerr while the
  // program's code 0 is returned unchanged.
  EXPECT_EQ(run_in_window([](Window&) { return 0; }), 0);
  EXPECT_NE(run.err.str().find(snap.string()), std::string::npos) << run.err.str();
}

TEST(WindowFrontEnd, UnknownFrontEndIsRefusedBeforeTheProgramRuns) {
  TerminalRun run("");
  // An unknown front end name makes run_in_window return 1 before the callback runs, and cerr
  // names the variable.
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
