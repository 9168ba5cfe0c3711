#pragma once
// The one reading of UTF-8 in the window: the console's columns and rows,
// the echo's caret and the glyphs the fonts draw all step through text with
// next_character, so a character takes one column exactly when it is drawn
// as one glyph.
#include <cstddef>
#include <string_view>

namespace mardovex {

struct Utf8Character {
  char32_t code;
  std::size_t length;  // bytes, 1 to 4
};

// The character that starts at byte `i` (< text.size()). A well-formed
// character is one of Unicode's: the shortest form of a code point up to
// U+10FFFF that is not a surrogate. A byte that starts none (a stray
// continuation byte, a lead byte with too few continuation bytes, 0xC0,
// 0xC1, 0xF5 to 0xFF) is a character of its own, one byte long, standing
// for the Latin-1 character of its value: no text is ever refused, and the
// bytes after it are read afresh.
inline Utf8Character next_character(std::string_view text, std::size_t i) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) return {lead, 1};
  std::size_t extra = 0;
  // the second byte's range narrows after some leads: that shuts out
  // overlong forms, surrogates and code points past U+10FFFF
  unsigned char low = 0x80, high = 0xBF;
  char32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    code = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    code = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {lead, 1};
  }
  if (text.size() - i <= extra) return {lead, 1};
  const unsigned char second = static_cast<unsigned char>(text[i + 1]);
  if (second < low || second > high) return {lead, 1};
  code = (code << 6) | (second & 0x3F);
  for (std::size_t k = 2; k <= extra; ++k) {
    const unsigned char next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return {lead, 1};
    code = (code << 6) | (next & 0x3F);
  }
  return {code, extra + 1};
}

}  // namespace mardovex
