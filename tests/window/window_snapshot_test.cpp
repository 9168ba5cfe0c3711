// The PNG snapshot of the window decodes back to the very same pixels.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/window/png_reading.h"
#include "window/window.h"

namespace mardovex {
namespace {

namespace fs = std::filesystem;

struct TempDir {
  fs::path dir;
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "mardovex-png-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

using testing::Decoded;
using testing::read_png;

TEST(WindowSnapshot, PngDecodesToTheSamePixels) {
  TempDir tmp;
  Window w;
  w.setbkcolor(kPaletteBrightWhite);
  w.FQclearscreen(0);
  w.setviewport(0, 0, 1024, 768);
  w.setwindow(true, -0.02, -200.0, 0.3, 0.0);
  // the four curve colours, one line each, and text in both fonts
  const std::int32_t colours[] = {0xFF0000, 0x0000FF, 50 | 205 << 8 | 50 << 16, 0xFF00FF};
  double y = -20;
  for (std::int32_t c : colours) {
    w.setcolorrgb(c);
    w.f_moveto_w(0.0, y);
    w.lineto_w(0.25, y - 100);
    y -= 40;
  }
  w.f_setfont("t'Arial'h20w12b");
  w.setcolor(0);
  w.f_moveto(300, 300);
  w.f_outgtext("  -200.0");
  w.settextcolorrgb(0);
  w.put_record("Blue graph is plasma potential [V]");

  const fs::path file = tmp.dir / "window.png";
  ASSERT_TRUE(w.save_png(file.string()));
  Decoded d;
  ASSERT_TRUE(read_png(file, d));
  EXPECT_EQ(d.width, w.width());
  EXPECT_EQ(d.height, w.height());
  EXPECT_TRUE(d.pixels == w.pixels());
  // Only the picture is left in the folder (no temporary file).
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.dir), fs::directory_iterator()), 1);
}

TEST(WindowSnapshot, ReplacesAnOldPictureAndFailsCleanly) {
  TempDir tmp;
  const fs::path file = tmp.dir / "snap.png";
  {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    std::fputs("old", f);
    std::fclose(f);
  }
  Window w(16, 8);
  w.setcolorrgb(0x00FF00);
  w.f_moveto(0, 0);
  w.lineto_w(15, 7);
  ASSERT_TRUE(w.save_png(file.string()));
  Decoded d;
  ASSERT_TRUE(read_png(file, d));
  EXPECT_TRUE(d.pixels == w.pixels());
  // A folder that does not exist: false with the system's reason, and
  // nothing is created.
  std::string reason;
  EXPECT_FALSE(w.save_png((tmp.dir / "missing" / "snap.png").string(), &reason));
  EXPECT_EQ(reason, "No such file or directory");
  EXPECT_FALSE(fs::exists(tmp.dir / "missing"));
  EXPECT_FALSE(w.save_png("", &reason));
  EXPECT_EQ(reason, "no file name");
}

}  // namespace
}  // namespace mardovex
