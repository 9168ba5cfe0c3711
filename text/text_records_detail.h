#pragma once
// Inside the text-record layer: appending fields and records straight into a
// buffer (the file unit writes whole files this way without a string per
// record), and the free-format read engine shared by the file unit (which
// reads its records in place) and read_free (the console's reads).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "text/text_records.h"

namespace mardovex {

void append_I(std::string& out, std::int32_t value, int w);
void append_ES(std::string& out, double value, int w, int d);
void append_F(std::string& out, double value, int w, int d);
void append_A(std::string& out, std::string_view text, int w);  // w <= 0: own length
void append_free_field(std::string& out, std::int32_t value);
void append_free_field(std::string& out, float value);
void append_free_field(std::string& out, double value);

// One fixed-layout record, without a line end.
void append_fixed(std::string& out, const Layout& layout, std::span<const OutItem> items);
// The records of one free-format write, each followed by `line_end`.
void append_free_records(std::string& out, std::span<const OutItem> items, std::string_view line_end);

namespace detail {

inline bool is_blank(char c) { return c == ' ' || c == '\t'; }
inline bool ends_value(char c) { return c == ' ' || c == '\t' || c == ',' || c == '/'; }

// Stores one value text into an item; returns the failure number or 0.
inline int store(const InItem& item, std::string_view text) {
  const ParseResult r = std::visit([text](auto* target) { return parse_number(text, *target); }, item);
  switch (r) {
    case ParseResult::Ok:
      return 0;
    case ParseResult::Syntax:
      return kSyntaxError;
    case ParseResult::Overflow:
      return kConversionError;
  }
  return kSyntaxError;
}

// One free-format read. `next(std::string_view&)` gives the next record
// (false at the end of the input; the view stays valid until the next
// call); `fail(number)` returns the Failure to throw.
template <class Next, class Fail>
void read_items(Next&& next, Fail&& fail, std::span<const InItem> items) {
  std::string_view rec;
  if (!next(rec)) throw fail(kEndOfFile);
  if (items.empty()) return;  // a read without items consumes one record
  std::size_t pos = 0;
  std::size_t i = 0;
  std::string_view repeated;
  std::uint64_t repeats_left = 0;
  bool comma_open = false;  // a comma came after the last value
  bool any_value = false;
  while (i < items.size()) {
    if (repeats_left > 0) {
      if (int n = store(items[i], repeated)) throw fail(n);
      ++i;
      --repeats_left;
      continue;
    }
    while (pos < rec.size() && is_blank(rec[pos])) ++pos;
    if (pos >= rec.size()) {
      // Record ends separate values; records without values are passed over.
      if (!next(rec)) throw fail(kEndOfFile);
      pos = 0;
      continue;
    }
    const char c = rec[pos];
    if (c == '/') return;  // the remaining items keep their contents
    if (c == ',') {
      // A value left out (two commas, or a comma first) is not a number.
      if (comma_open || !any_value) throw fail(kSyntaxError);
      comma_open = true;
      ++pos;
      continue;
    }
    const std::size_t start = pos;
    while (pos < rec.size() && !ends_value(rec[pos])) ++pos;
    std::string_view value = rec.substr(start, pos - start);
    comma_open = false;
    any_value = true;
    const std::size_t star = value.find('*');
    if (star != std::string_view::npos) {
      // r*c: r copies of c, r an unsigned integer of at least 1.
      std::uint64_t r = 0;
      if (star == 0) throw fail(kSyntaxError);
      for (std::size_t j = 0; j < star; ++j) {
        const char d = value[j];
        if (d < '0' || d > '9') throw fail(kSyntaxError);
        r = r * 10 + static_cast<std::uint64_t>(d - '0');
        if (r > items.size()) r = items.size();  // more copies than items are ignored
      }
      repeated = value.substr(star + 1);
      if (r == 0 || repeated.empty()) throw fail(kSyntaxError);
      repeats_left = r;
      continue;
    }
    if (int n = store(items[i], value)) throw fail(n);
    ++i;
  }
}

}  // namespace detail
}  // namespace mardovex
