// The snapshot is written as every file of the program: through a symbolic
// link (the link stays), into a FIFO in place, beside the user's hidden
// files without touching them, and without a temporary file left when an
// ending signal meets the write.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/text/text_test_support.h"
#include "text/temporary_files.h"
#include "window/window.h"

namespace mardovex {
namespace {

namespace fs = std::filesystem;

class SnapshotFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "mardovex-snapfiles-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    fs::create_directory(dir_ / "case");
    fs::create_directory(dir_ / "elsewhere");
    picture_.setcolorrgb(0x3366FF);
    picture_.f_moveto(0, 0);
    picture_.lineto_w(picture_.width() - 1, picture_.height() - 1);
    picture_.put_record(" Blue graph is plasma potential [V]");
    ASSERT_TRUE(picture_.save_png((dir_ / "reference.png").string()));
    reference_ = testing::read_file(dir_ / "reference.png");
    fs::remove(dir_ / "reference.png");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  static void put(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }
  // Every name under the working folder, with the kind of its entry.
  std::vector<std::string> listing() const {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir_)) {
      const char* kind = e.is_symlink() ? " link" : e.is_fifo() ? " fifo" : e.is_directory() ? "/" : "";
      names.push_back(e.path().lexically_relative(dir_).string() + kind);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
  Window picture_{64, 40};
  std::string reference_;  // the picture's PNG, written to a plain new file
};

// A link, relative or absolute, to a file there or still to be made: the
// link stays and the file it names becomes the picture. A killed write's
// leftover beside that file goes; the user's hidden files stay.
TEST_F(SnapshotFiles, ALinkIsFollowedAndStaysALink) {
  const struct {
    const char* name;
    std::string points_to;
    bool target_exists;
  } cases[] = {
      {"relative.png", "../elsewhere/relative target.png", true},
      {"absolute.png", (dir_ / "elsewhere" / "absolute target.png").string(), true},
      {"dangling.png", "../elsewhere/dangling target.png", false},
  };
  for (const auto& c : cases) {
    const fs::path link = dir_ / "case" / c.name;
    const fs::path target = link.parent_path() / c.points_to;
    if (c.target_exists) put(target, "an old picture");
    const fs::path leftover = target.parent_path() / ("." + target.filename().string() + ".mardovex-Ab12Cd");
    const fs::path backup = target.parent_path() / ("." + target.filename().string() + ".backup");
    const fs::path lookalike = target.parent_path() / ("." + target.filename().string() + ".a1B2c3");
    put(leftover, "stale");
    put(backup, "mine");
    put(lookalike, "mine too");
    fs::create_symlink(c.points_to, link);

    std::string reason;
    ASSERT_TRUE(picture_.save_png(link.string(), &reason)) << c.name << ": " << reason;
    EXPECT_TRUE(fs::is_symlink(link)) << c.name;
    EXPECT_EQ(fs::read_symlink(link).string(), c.points_to) << c.name;
    EXPECT_EQ(testing::read_file(target), reference_) << c.name;
    EXPECT_FALSE(fs::exists(leftover)) << c.name;
    EXPECT_EQ(testing::read_file(backup), "mine") << c.name;
    EXPECT_EQ(testing::read_file(lookalike), "mine too") << c.name;
    fs::remove(backup);
    fs::remove(lookalike);
    fs::remove(target);
    fs::remove(link);
    EXPECT_EQ(listing(), (std::vector<std::string>{"case/", "elsewhere/"})) << c.name;
  }
}

// A FIFO, named or behind a link, is written in place: its reader gets the
// picture and it stays a FIFO.
TEST_F(SnapshotFiles, AFifoIsWrittenInPlace) {
  const fs::path fifo = dir_ / "elsewhere" / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink("../elsewhere/fifo", dir_ / "case" / "link.png");
  for (const fs::path& name : {fifo, dir_ / "case" / "link.png"}) {
    testing::FifoReader reader(fifo);
    ASSERT_TRUE(reader.ready());
    std::string reason;
    const bool saved = picture_.save_png(name.string(), &reason);
    const std::string got = reader.take();
    EXPECT_TRUE(saved) << name << ": " << reason;
    EXPECT_EQ(got, reference_) << name;
    EXPECT_EQ(listing(), (std::vector<std::string>{"case/", "case/link.png link", "elsewhere/", "elsewhere/fifo fifo"}))
        << name;
  }
}

// A replaced picture keeps the permissions of the file it replaces; a new
// one gets those of any new file.
TEST_F(SnapshotFiles, PermissionsOfAReplacedAndOfANewPicture) {
  const fs::path old_file = dir_ / "case" / "old.png";
  put(old_file, "old");
  fs::permissions(old_file, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(picture_.save_png(old_file.string()));
  EXPECT_EQ(fs::status(old_file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(testing::read_file(old_file), reference_);

  const mode_t mask = ::umask(022);
  ASSERT_TRUE(picture_.save_png((dir_ / "case" / "new.png").string()));
  ::umask(mask);
  EXPECT_EQ(fs::status(dir_ / "case" / "new.png").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

// An ending signal that meets the write removes its temporary file and
// leaves the old picture whole. The writer (a child process, with the
// program's signal handling) is stopped while its temporary file is there,
// sent SIGTERM and let go, so that the signal meets the write for certain.
TEST_F(SnapshotFiles, SigtermDuringTheWriteLeavesNoTemporaryFile) {
  const fs::path file = dir_ / "case" / "big.png";
  put(file, "the old picture");
  bool caught = false;
  for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int null_fd = ::open("/dev/null", O_WRONLY);
      ::dup2(null_fd, STDERR_FILENO);
      install_process_signal_handling();
      // A large noisy picture takes a while to encode, while its temporary
      // file is there.
      Window big(2400, 1500);
      for (int y = 0; y < big.height(); y += 3) {
        big.setcolorrgb((y * 2654435761u) & 0xFFFFFF);
        big.f_moveto(0, static_cast<std::int16_t>(y));
        big.lineto_w(big.width() - 1, (y * 7919) % big.height());
      }
      _exit(big.save_png(file.string()) ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    auto temporary_there = [&] {
      for (const auto& e : fs::directory_iterator(dir_ / "case")) {
        if (e.path().filename().string().starts_with(".big.png.mardovex-")) return true;
      }
      return false;
    };
    int status = 0;
    bool ended = false;
    while (!temporary_there() && !(ended = ::waitpid(pid, &status, WNOHANG) == pid)) {
    }
    if (!ended) {
      ::kill(pid, SIGSTOP);
      caught = temporary_there();
      if (caught) ::kill(pid, SIGTERM);
      ::kill(pid, SIGCONT);
      ::waitpid(pid, &status, 0);
    }
    if (caught) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    } else {
      put(file, "the old picture");  // the write was over before it was caught
    }
  }
  ASSERT_TRUE(caught) << "the write was never caught under way";
  EXPECT_EQ(testing::read_file(file), "the old picture");
  EXPECT_EQ(listing(), (std::vector<std::string>{"case/", "case/big.png", "elsewhere/"}));
}

}  // namespace
}  // namespace mardovex
