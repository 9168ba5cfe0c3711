#pragma once
// PNG pictures of the window (libpng).
#include <cstdint>
#include <string>

namespace mardovex {

// Writes width x height pixels (row-major, red in the lowest byte) as an
// 8-bit RGB PNG. The picture goes to a temporary file in the same folder
// that replaces `path` only when complete. False when it cannot be written,
// with the reason (the system's message) in `reason` when one is given.
bool write_png(const std::string& path, const std::uint32_t* pixels, int width, int height,
               std::string* reason = nullptr);

}  // namespace mardovex
