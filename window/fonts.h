#pragma once
// Fonts for the window: faces found through fontconfig, rendered with
// FreeType into 32-bit pixel buffers. All FreeType work goes through one
// process-wide lock, so the program thread (plots, console) and the window
// thread (status line, end-of-run box) may both draw text.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mardovex {

// A pixel buffer to draw into, with the rectangle that drawing may touch
// (inclusive bounds, already inside the buffer).
struct PixelTarget {
  std::uint32_t* pixels = nullptr;  // row-major, width per row
  int width = 0;
  int height = 0;
  int clip_x1 = 0, clip_y1 = 0, clip_x2 = -1, clip_y2 = -1;
};

// Font options as the program writes them: t'face' (face name), hN (cell
// height in pixels), wN (average character width in pixels), b (best fit).
// Other option letters are accepted and ignored.
struct FontRequest {
  std::string face;
  int height = 0;  // 0: not given
  int width = 0;   // 0: not given
  bool best_fit = false;
};
// nullopt when the text is not a well-formed option list (an unclosed quote,
// a size without digits).
std::optional<FontRequest> parse_font_options(std::string_view options);

class Font {
 public:
  // The face fontconfig picks for the request, sized so that ascender minus
  // descender is `height` pixels and the average character width is `width`
  // pixels (either may be 0: then the other alone decides, with square
  // pixels). nullptr when no font file can be found or loaded.
  static std::shared_ptr<Font> open(const FontRequest& request);
  // A face by fontconfig pattern at a plain pixel size (em square).
  static std::shared_ptr<Font> open_pixel_size(const std::string& pattern, int pixel_size);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Width in pixels: the sum of the characters' advances (blanks included).
  // Text is read as next_character (window/utf8.h) reads it, a glyph per
  // character.
  int text_width(std::string_view utf8) const;
  // Draws the text with its upper-left corner at (x, y), blended onto what is
  // there (nothing behind the glyphs is painted). Returns the width.
  int draw(PixelTarget& target, int x, int y, std::string_view utf8, std::uint32_t rgb) const;
  int cell_height() const { return cell_; }  // ascent plus descent, pixels
  const std::string& file() const { return file_; }

 private:
  Font() = default;
  struct Impl;
  // A font around an opened, sized face (held by impl).
  static std::shared_ptr<Font> adopt(std::unique_ptr<Impl> impl, const std::string& file);
  std::unique_ptr<Impl> impl_;
  int ascent_ = 0;  // pixels from the top to the baseline
  int cell_ = 0;
  std::string file_;
};

}  // namespace mardovex
