/*
 * Finds a font file through fontconfig, opens it with FreeType at a size derived from a requested
 * cell height or average character width, and draws UTF-8 text into a pixel buffer by blending
 * cached glyph coverage with a colour. Every FreeType call runs under one process-wide mutex:
 * open, open_pixel_size, text_width, draw and the Impl destructor take it, and glyph() and
 * open_face rely on their caller holding it. parse_font_options turns an option string into the
 * FontRequest that Font::open consumes. adopt then derives the pixel ascent and cell height from
 * the sized face.
 */
#include "window/fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "window/utf8.h"

namespace mardovex {

namespace {

std::mutex& freetype_lock() {
  static std::mutex m;
  return m;
}

// One FreeType library for the process, created on first use (under the lock).
FT_Library library() {
  // Initialised once; when FT_Init_FreeType fails the null result is kept and never retried, so
  // open_face returns nullptr from then on.
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

struct FoundFile {
  std::string path;
  int index = 0;
};

// The file fontconfig matches best for a pattern such as "Arial" or
// "DejaVu Sans Mono" (a metric-compatible substitute when the face itself
// is not installed).
std::optional<FoundFile> find_font_file(const std::string& name) {
  static std::once_flag init;
  static bool ok = false;
  // A failed FcInit is also remembered, and every later lookup returns nullopt.
  std::call_once(init, [] { ok = FcInit() == FcTrue; });
  if (!ok) return std::nullopt;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
  if (!pattern) return std::nullopt;
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return std::nullopt;
  std::optional<FoundFile> found;
  FcChar8* file = nullptr;
  // The string belongs to match, so it is copied into the std::string before match is destroyed
  // below. The index picks a face inside a collection file and stays 0 when absent.
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
    FoundFile f;
    f.path = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) f.index = index;
    found = f;
  }
  FcPatternDestroy(match);
  return found;
}

struct Glyph {
  int left = 0, top = 0;  // bitmap offset from the pen on the baseline
  int width = 0, rows = 0;
  int advance = 0;  // whole pixels
  std::vector<std::uint8_t> coverage;
};

inline std::uint32_t blend(std::uint32_t dst, std::uint32_t src, unsigned a) {
  // Only bits 0 to 23 are mixed and the top byte of the result is always zero. Example for one
  // channel: d 0, s 255, a 128 gives (32640 + 0 + 127) / 255 = 128.
  if (a >= 255) return src & 0xFFFFFFu;
  std::uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    unsigned d = (dst >> shift) & 0xFF, s = (src >> shift) & 0xFF;
    unsigned c = (s * a + d * (255 - a) + 127) / 255;
    out |= c << shift;
  }
  return out;
}

}  // namespace

std::optional<FontRequest> parse_font_options(std::string_view options) {
  FontRequest r;
  std::size_t i = 0;
  auto number = [&](int& out) -> bool {
    std::size_t start = i;
    long v = 0;
    while (i < options.size() && std::isdigit(static_cast<unsigned char>(options[i]))) {
      // Digits are capped at 100000 so a long run cannot overflow: "h99999999" yields height
      // 100000.
      v = std::min(v * 10 + (options[i] - '0'), 100000L);
      ++i;
    }
    if (i == start) return false;
    out = static_cast<int>(v);
    return true;
  };
  while (i < options.size()) {
    // Letters are case-insensitive. For example "t'Courier New'h20w8b" gives face "Courier New",
    // height 20, width 8 and best_fit. A t without a quote, an unclosed quote, or h or w without
    // digits rejects the whole string.
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(options[i])));
    ++i;
    if (c == 't') {
      if (i >= options.size() || options[i] != '\'') return std::nullopt;
      std::size_t close = options.find('\'', i + 1);
      if (close == std::string_view::npos) return std::nullopt;
      r.face = std::string(options.substr(i + 1, close - i - 1));
      i = close + 1;
    } else if (c == 'h') {
      if (!number(r.height)) return std::nullopt;
    } else if (c == 'w') {
      if (!number(r.width)) return std::nullopt;
    } else if (c == 'b') {
      r.best_fit = true;
    }
    // other letters (and blanks) select nothing this window offers
  }
  return r;
}

struct Font::Impl {
  FT_Face face = nullptr;
  // Mutable so the const glyph() can fill it. It is never trimmed and is guarded by the FreeType
  // lock rather than a lock of its own.
  mutable std::unordered_map<char32_t, Glyph> glyphs;

  // Loads and renders a glyph once; the caller holds the FreeType lock.
  const Glyph& glyph(char32_t cp) const {
    auto it = glyphs.find(cp);
    if (it != glyphs.end()) return it->second;
    Glyph g;
    // A code point that fails to load is cached as an empty glyph with advance 0, so it is not
    // retried.
    if (FT_Load_Char(face, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
      FT_GlyphSlot slot = face->glyph;
      g.left = slot->bitmap_left;
      g.top = slot->bitmap_top;
      g.width = static_cast<int>(slot->bitmap.width);
      g.rows = static_cast<int>(slot->bitmap.rows);
      // The advance is 26.6 fixed point, and +32 >> 6 rounds it to the nearest pixel: 650 becomes
      // 682 >> 6 = 10.
      g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
      g.coverage.resize(static_cast<std::size_t>(g.width) * g.rows);
      for (int y = 0; y < g.rows; ++y) {
        const unsigned char* row = slot->bitmap.buffer + y * slot->bitmap.pitch;
        for (int x = 0; x < g.width; ++x) {
          std::uint8_t a = 0;
          if (slot->bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
            a = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
          else
            a = row[x];
          g.coverage[static_cast<std::size_t>(y) * g.width + x] = a;
        }
      }
    }
    // unordered_map nodes do not move on rehash, so references returned earlier stay valid after
    // later insertions.
    return glyphs.emplace(cp, std::move(g)).first->second;
  }

  ~Impl() {
    if (face) {
      std::lock_guard<std::mutex> l(freetype_lock());
      FT_Done_Face(face);
    }
  }
};

Font::~Font() = default;

namespace {

// Opens the face; the caller holds the FreeType lock.
FT_Face open_face(const FoundFile& f) {
  FT_Library lib = library();
  if (!lib) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(lib, f.path.c_str(), f.index, &face) != 0) return nullptr;
  // Non-scalable faces are rejected because Font::open sets arbitrary fractional sizes.
  if (!FT_IS_SCALABLE(face)) {
    FT_Done_Face(face);
    return nullptr;
  }
  return face;
}

// Average character width in font units: the OS/2 table's figure when the
// face carries one, else the mean advance of the printable ASCII characters.
double average_width_units(FT_Face face) {
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->xAvgCharWidth > 0) return os2->xAvgCharWidth;
  double sum = 0;
  int n = 0;
  for (char32_t c = 32; c < 127; ++c) {
    // NO_SCALE gives advances in font units, the same unit as xAvgCharWidth. Half an em is the
    // fallback when nothing loads.
    if (FT_Load_Char(face, c, FT_LOAD_NO_SCALE) == 0) {
      sum += static_cast<double>(face->glyph->advance.x);
      ++n;
    }
  }
  return n > 0 && sum > 0 ? sum / n : face->units_per_EM / 2.0;
}

}  // namespace

std::shared_ptr<Font> Font::open(const FontRequest& request) {
  std::string name = request.face.empty() ? std::string("sans-serif") : request.face;
  auto found = find_font_file(name);
  if (!found) return nullptr;
  std::lock_guard<std::mutex> l(freetype_lock());
  FT_Face face = open_face(*found);
  if (!face) return nullptr;
  const double upem = face->units_per_EM;
  const double cell_units = static_cast<double>(face->ascender) - face->descender;
  double y_ppem = 0, x_ppem = 0;
  // Example: height 20, units_per_EM 2048, ascender 1900, descender -500 gives a cell of 2400
  // units and y_ppem = 20 * 2048 / 2400, about 17.07.
  if (request.height > 0 && cell_units > 0) y_ppem = request.height * upem / cell_units;
  if (request.width > 0) x_ppem = request.width * upem / average_width_units(face);
  // With neither size given the face is 16 pixels per em. With only one given, the other copies it
  // so glyphs keep their proportions. Both are then capped at 2000.
  if (y_ppem <= 0 && x_ppem <= 0) y_ppem = 16;
  if (y_ppem <= 0) y_ppem = x_ppem;
  if (x_ppem <= 0) x_ppem = y_ppem;
  y_ppem = std::min(y_ppem, 2000.0);
  x_ppem = std::min(x_ppem, 2000.0);
  // Sizes are 26.6 points at 72 dpi, so one point equals one pixel.
  if (FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(std::lround(x_ppem * 64)),
                       static_cast<FT_F26Dot6>(std::lround(y_ppem * 64)), 72, 72) != 0) {
    FT_Done_Face(face);
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->face = face;
  return adopt(std::move(impl), found->path);
}

std::shared_ptr<Font> Font::adopt(std::unique_ptr<Impl> impl, const std::string& file) {
  const FT_Face face = impl->face;
  std::shared_ptr<Font> font(new Font());
  font->impl_ = std::move(impl);
  // Both metrics are rounded up to whole pixels with +63 >> 6. The descender is negative, hence
  // its negation before adding it to the ascent.
  font->ascent_ = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
  font->cell_ = font->ascent_ + static_cast<int>((-face->size->metrics.descender + 63) >> 6);
  font->file_ = file;
  return font;
}

std::shared_ptr<Font> Font::open_pixel_size(const std::string& pattern, int pixel_size) {
  auto found = find_font_file(pattern);
  if (!found) return nullptr;
  std::lock_guard<std::mutex> l(freetype_lock());
  FT_Face face = open_face(*found);
  if (!face) return nullptr;
  // A width of 0 makes FreeType use the height for both dimensions.
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_size)) != 0) {
    FT_Done_Face(face);
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->face = face;
  return adopt(std::move(impl), found->path);
}

int Font::text_width(std::string_view utf8) const {
  std::lock_guard<std::mutex> l(freetype_lock());
  int w = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const Utf8Character c = next_character(utf8, i);
    w += impl_->glyph(c.code).advance;
    i += c.length;
  }
  return w;
}

int Font::draw(PixelTarget& t, int x, int y, std::string_view utf8, std::uint32_t rgb) const {
  std::lock_guard<std::mutex> l(freetype_lock());
  // y is the top of the cell; glyph tops are measured upward from the baseline.
  const int baseline = y + ascent_;
  int pen = x;
  for (std::size_t i = 0; i < utf8.size();) {
    const Utf8Character c = next_character(utf8, i);
    i += c.length;
    const Glyph& g = impl_->glyph(c.code);
    const int gx = pen + g.left, gy = baseline - g.top;
    for (int row = 0; row < g.rows; ++row) {
      const int py = gy + row;
      // Clip bounds are inclusive at both ends.
      if (py < t.clip_y1 || py > t.clip_y2) continue;
      for (int col = 0; col < g.width; ++col) {
        const int px = gx + col;
        if (px < t.clip_x1 || px > t.clip_x2) continue;
        const unsigned a = g.coverage[static_cast<std::size_t>(row) * g.width + col];
        if (a == 0) continue;
        // Pixels are row-major with a stride of t.width.
        std::uint32_t& dst = t.pixels[static_cast<std::size_t>(py) * t.width + px];
        dst = blend(dst, rgb, a);
      }
    }
    pen += g.advance;
  }
  // The result is the pen advance in pixels, the same sum text_width gives for the string.
  return pen - x;
}

}  // namespace mardovex
