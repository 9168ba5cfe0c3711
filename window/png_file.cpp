#include "window/png_file.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace mardovex {

namespace {

// libpng reports errors by longjmp; nothing with a destructor may live
// between setjmp and the calls that can jump, so the work is kept in C style.
bool write_png_stream(FILE* out, const std::uint8_t* rgb, int width, int height) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(rgb + static_cast<std::size_t>(y) * width * 3));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool write_png(const std::string& path, const std::uint32_t* pixels, int width, int height,
               std::string* reason) {
  auto failed = [&](std::string why) {
    if (reason) *reason = std::move(why);
    return false;
  };
  if (path.empty()) return failed("no file name");
  if (width <= 0 || height <= 0) return failed("the picture is empty");
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
    rgb[3 * i] = static_cast<std::uint8_t>(pixels[i] & 0xFF);
    rgb[3 * i + 1] = static_cast<std::uint8_t>((pixels[i] >> 8) & 0xFF);
    rgb[3 * i + 2] = static_cast<std::uint8_t>((pixels[i] >> 16) & 0xFF);
  }
  namespace fs = std::filesystem;
  fs::path target(path);
  fs::path dir = target.parent_path();
  std::string tmpl = (dir / (".png-XXXXXX")).string();
  int fd = mkstemp(tmpl.data());
  if (fd < 0) return failed(std::strerror(errno));
  FILE* out = fdopen(fd, "wb");
  if (!out) {
    const int err = errno;
    close(fd);
    unlink(tmpl.c_str());
    return failed(std::strerror(err));
  }
  errno = 0;
  bool ok = write_png_stream(out, rgb.data(), width, height);
  ok = (std::fflush(out) == 0) && ok;
  int err = errno;
  ok = (std::fclose(out) == 0) && ok;
  if (!err) err = errno;
  if (ok) {
    // mkstemp makes the file private; a picture is as readable as any file.
    mode_t mask = umask(0);
    umask(mask);
    std::error_code ec;
    fs::permissions(tmpl, static_cast<fs::perms>(0666 & ~mask), ec);
    ok = std::rename(tmpl.c_str(), path.c_str()) == 0;
    err = errno;
  }
  if (!ok) {
    unlink(tmpl.c_str());
    return failed(err ? std::strerror(err) : "the picture could not be written");
  }
  return true;
}

}  // namespace mardovex
