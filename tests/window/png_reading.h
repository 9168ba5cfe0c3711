#pragma once
// Reading a PNG picture back, for the tests of the pictures the window saves.
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace mardovex::testing {

struct Decoded {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // red in the lowest byte
};

// Reads any PNG as 8-bit RGB with libpng's simplified interface.
inline bool read_png(const std::filesystem::path& path, Decoded& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> buffer(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) return false;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  for (std::size_t i = 0; i < out.pixels.size(); ++i)
    out.pixels[i] = buffer[3 * i] | buffer[3 * i + 1] << 8 | buffer[3 * i + 2] << 16;
  return true;
}

}  // namespace mardovex::testing
