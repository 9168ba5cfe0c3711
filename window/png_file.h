#pragma once
// PNG pictures of the window (libpng).
#include <cstdint>
#include <string>

namespace mardovex {

// Writes width x height pixels (row-major, red in the lowest byte) as an
// 8-bit RGB PNG, written as the file unit writes a file (see
// text/replacing_write.h): a temporary file beside it replaces `path` only
// when complete, a link is followed and a device or FIFO written in place.
// False when it cannot be written, with the reason (the system's message)
// in `reason` when one is given.
bool write_png(const std::string& path, const std::uint32_t* pixels, int width, int height,
               std::string* reason = nullptr);

}  // namespace mardovex
