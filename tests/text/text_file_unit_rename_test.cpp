// The file unit when the finished file cannot take the old one's place: in a
// folder with the sticky bit (as /tmp has), a user may create files but not
// replace one that another user owns, even one that anybody may write. The
// write then gets as far as the rename, which the system refuses.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "text/text_records.h"
#include "tests/text/text_test_support.h"

namespace mardovex {
namespace {

namespace fs = std::filesystem;

// Two users that exist nowhere else: one owns the file, the other writes it.
constexpr uid_t kOwner = 64101;
constexpr uid_t kWriter = 64102;

class TextFileUnitRename : public testing::DataFolderTest {};

TEST_F(TextFileUnitRename, ReplacingAnotherUsersFileInAStickyFolderIsFailure9) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can act as two other users";
  const fs::path dir = dir_;
  const fs::path folder = dir / "Settings and parameters";
  fs::create_directory(folder);
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  ASSERT_EQ(chmod(folder.c_str(), 01777), 0);
  const fs::path file = folder / "Program settings.txt";
  std::ofstream(file, std::ios::binary) << "old\r\n";
  ASSERT_EQ(chown(file.c_str(), kOwner, kOwner), 0);
  ASSERT_EQ(chmod(file.c_str(), 0666), 0);

  // The writer runs in a child process, which sends back the failure's
  // message (or what else happened) through a pipe.
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipe_fds[0]);
    std::string report = "no failure";
    int code = 0;
    if (chdir(dir.c_str()) != 0 || setgid(kWriter) != 0 || setuid(kWriter) != 0) {
      report = "cannot become the writer";
      code = 255;
    } else {
      try {
        FileUnit unit;
        unit.open("Settings and parameters", "Program settings.txt");
        unit.write_record("new");
        unit.close();
      } catch (const Failure& f) {
        report = f.what();
        code = f.number();
      } catch (const std::exception& e) {
        report = e.what();
        code = 254;
      }
    }
    if (write(pipe_fds[1], report.data(), report.size()) < 0) code = 253;
    _exit(code);
  }
  close(pipe_fds[1]);
  std::string report;
  char buf[512];
  for (ssize_t n; (n = read(pipe_fds[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<std::size_t>(n));
  close(pipe_fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));

  EXPECT_EQ(WEXITSTATUS(status), kPermissionDenied) << report;
  EXPECT_EQ(report, "permission to access file denied, unit 67, file " + file.string());
  // The old file is whole, and the writer's unfinished file is gone.
  EXPECT_EQ(testing::read_file(file), "old\r\n");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"Program settings.txt"});
}

}  // namespace
}  // namespace mardovex
