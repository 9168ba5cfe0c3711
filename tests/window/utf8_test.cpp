// How the window reads UTF-8: well-formed characters whole, every other
// byte as a character of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window/utf8.h"

namespace mardovex {
namespace {

struct Read {
  char32_t code;
  std::size_t length;
  bool operator==(const Read&) const = default;
};

void PrintTo(const Read& r, std::ostream* os) {
  *os << "U+" << std::hex << static_cast<unsigned long>(r.code) << std::dec << "/" << r.length;
}

// The text as the characters next_character steps through, start to end.
std::vector<Read> read_all(std::string_view text) {
  std::vector<Read> out;
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Character c = next_character(text, i);
    out.push_back({c.code, c.length});
    i += c.length;
  }
  return out;
}

TEST(Utf8, CharactersAndInvalidBytes) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<Read> characters;
    std::size_t view = std::string::npos;  // bytes read of the text
  } cases[] = {
      {"ASCII", "a 7~\x7F", {{'a', 1}, {' ', 1}, {'7', 1}, {'~', 1}, {0x7F, 1}}},
      {"a NUL byte", std::string("a\0b", 3), {{'a', 1}, {0, 1}, {'b', 1}}},
      {"two bytes, first and last", "\xC2\x80\xDF\xBF", {{0x80, 2}, {0x7FF, 2}}},
      {"three bytes, first and last", "\xE0\xA0\x80\xEF\xBF\xBF", {{0x800, 3}, {0xFFFF, 3}}},
      {"three bytes on either side of the surrogates", "\xED\x9F\xBF\xEE\x80\x80", {{0xD7FF, 3}, {0xE000, 3}}},
      {"four bytes, first and last", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", {{0x10000, 4}, {0x10FFFF, 4}}},
      {"mixed", "x\xC2\xB0\xE2\x82\xAC\xF0\x9F\x98\x80y",
       {{'x', 1}, {0xB0, 2}, {0x20AC, 3}, {0x1F600, 4}, {'y', 1}}},
      // every byte below stands for the Latin-1 character of its value
      {"stray continuation bytes", "\x80x\xB0\xBF", {{0x80, 1}, {'x', 1}, {0xB0, 1}, {0xBF, 1}}},
      {"a lead byte followed by no continuation byte", "\xC3x\xE2 \xF0!", {{0xC3, 1}, {'x', 1}, {0xE2, 1}, {' ', 1}, {0xF0, 1}, {'!', 1}}},
      // a short sequence: the lead byte alone is invalid, and the
      // continuation bytes after it are read afresh, each invalid too
      {"three bytes cut to two", "\xE2\x82x", {{0xE2, 1}, {0x82, 1}, {'x', 1}}},
      {"four bytes cut to three", "\xF0\x9F\x98x", {{0xF0, 1}, {0x9F, 1}, {0x98, 1}, {'x', 1}}},
      {"a lead byte that ends the text", "a\xC3", {{'a', 1}, {0xC3, 1}}},
      {"three bytes cut short by the end", "\xE2\x82", {{0xE2, 1}, {0x82, 1}}},
      {"four bytes cut short by the end", "\xF0\x9F\x98", {{0xF0, 1}, {0x9F, 1}, {0x98, 1}}},
      // a row is read from a view of its record: what follows is not read
      {"a view that ends inside a character", "\xE2\x82\xAC", {{0xE2, 1}, {0x82, 1}}, 2},
      {"a new lead byte inside a sequence", "\xE2\xC3\xA9", {{0xE2, 1}, {0xE9, 2}}},
      {"overlong two bytes", "\xC0\xAF\xC1\xBF", {{0xC0, 1}, {0xAF, 1}, {0xC1, 1}, {0xBF, 1}}},
      {"overlong three bytes", "\xE0\x9F\xBF", {{0xE0, 1}, {0x9F, 1}, {0xBF, 1}}},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", {{0xF0, 1}, {0x8F, 1}, {0xBF, 1}, {0xBF, 1}}},
      {"a surrogate", "\xED\xA0\x80", {{0xED, 1}, {0xA0, 1}, {0x80, 1}}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {{0xF4, 1}, {0x90, 1}, {0x80, 1}, {0x80, 1}}},
      {"bytes that never lead", "\xF5\x80\xF8\xFF", {{0xF5, 1}, {0x80, 1}, {0xF8, 1}, {0xFF, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read_all(std::string_view(c.text).substr(0, c.view)), c.characters);
  }
}

}  // namespace
}  // namespace mardovex
