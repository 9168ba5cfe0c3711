// Choosing the front end, the terminal front end, and the run of a program
// in the window with its snapshot.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "front_ends/front_ends.h"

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
  const int code = run_in_window([&](Window& w) {
    w.put_record(" Question");
    got = w.get_record().value_or("<none>");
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
  const int code = run_in_window([](Window& w) -> int {
    w.put_record(" before the failure");
    throw std::runtime_error("disk on fire");
  });
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(fs::exists(snap));
  EXPECT_NE(run.err.str().find("disk on fire"), std::string::npos);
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
