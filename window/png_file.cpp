#include "window/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "text/replacing_write.h"

namespace mardovex {

namespace {

// The encoded bytes on their way to the file, handed over in large pieces.
struct PngOutput {
  static constexpr std::size_t kPiece = std::size_t{1} << 17;
  ReplacingWrite file;
  std::string pending;
  bool out_of_memory = false;

  bool put(const png_byte* data, std::size_t size) {
    try {
      pending.append(reinterpret_cast<const char*>(data), size);
    } catch (const std::bad_alloc&) {
      out_of_memory = true;
      return false;
    }
    return pending.size() < kPiece || hand_over();
  }
  bool hand_over() {
    const bool ok = file.write(pending);
    pending.clear();
    return ok;
  }
};

// libpng's writer calls these; a failure is reported back by png_error
// (a longjmp), so nothing here may have a destructor pending when it is called.
void put_png_bytes(png_structp png, png_bytep data, png_size_t size) {
  if (!static_cast<PngOutput*>(png_get_io_ptr(png))->put(data, size)) png_error(png, "write");
}
void flush_png_bytes(png_structp) {}

// libpng reports errors by longjmp; nothing with a destructor may live
// between setjmp and the calls that can jump, so the work is kept in C style.
bool write_png_stream(PngOutput* out, const std::uint8_t* rgb, int width, int height) {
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
  png_set_write_fn(png, out, put_png_bytes, flush_png_bytes);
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
  // Written as every file of the program is (a link followed, a device or
  // FIFO in place, the temporary file known to the signal handlers); a
  // missing picture appears only when it is complete.
  PngOutput out;
  if (!out.file.start(path, false)) return failed(std::strerror(out.file.error().number));
  bool ok = write_png_stream(&out, rgb.data(), width, height) && out.hand_over() && out.file.finish();
  if (!ok) {
    out.file.discard();
    if (out.out_of_memory) return failed(std::strerror(ENOMEM));
    const int err = out.file.error().number;
    return failed(err != 0 ? std::strerror(err) : "the picture could not be written");
  }
  return true;
}

}  // namespace mardovex
