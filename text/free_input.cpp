// Free-format input: the number forms a value may take, their conversion to
// each item type, and reads from a RecordSource.
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "text/text_records.h"
#include "text/text_records_detail.h"

namespace mardovex {

namespace {

// The parts of a number text: [sign] digits [. digits] [exponent], the
// exponent being E or e with an optional sign, or a sign directly followed
// by digits (the way three-digit exponents are written).
struct NumberText {
  bool negative = false;
  bool needs_rewrite = false;  // not in the form from_chars reads
  std::string_view int_digits;
  std::string_view frac_digits;
  std::int64_t exponent = 0;  // saturated far beyond any double's range
};

constexpr std::int64_t kExponentCap = 1000000000;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool scan(std::string_view t, NumberText& n) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    n.negative = t[i] == '-';
    if (t[i] == '+') n.needs_rewrite = true;
    ++i;
  }
  std::size_t start = i;
  while (i < t.size() && is_digit(t[i])) ++i;
  n.int_digits = t.substr(start, i - start);
  if (i < t.size() && t[i] == '.') {
    ++i;
    start = i;
    while (i < t.size() && is_digit(t[i])) ++i;
    n.frac_digits = t.substr(start, i - start);
  }
  if (n.int_digits.empty() && n.frac_digits.empty()) return false;
  if (i == t.size()) return true;
  if (t[i] == 'E' || t[i] == 'e') {
    ++i;
  } else if (t[i] != '+' && t[i] != '-') {
    return false;
  } else {
    n.needs_rewrite = true;  // sign without the letter
  }
  bool exp_negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    exp_negative = t[i] == '-';
    ++i;
  }
  if (i == t.size()) return false;
  std::int64_t e = 0;
  for (; i < t.size(); ++i) {
    if (!is_digit(t[i])) return false;
    e = e * 10 + (t[i] - '0');
    if (e > kExponentCap) {
      e = kExponentCap;
      n.needs_rewrite = true;  // keep huge exponents away from from_chars
    }
  }
  n.exponent = exp_negative ? -e : e;
  return true;
}

// Decimal weight of the first nonzero digit plus the exponent: >= 0 when the
// magnitude is at least 1. Meaningless for a zero value.
std::int64_t magnitude_order(const NumberText& n) {
  for (std::size_t j = 0; j < n.int_digits.size(); ++j) {
    if (n.int_digits[j] != '0') return static_cast<std::int64_t>(n.int_digits.size() - 1 - j) + n.exponent;
  }
  for (std::size_t j = 0; j < n.frac_digits.size(); ++j) {
    if (n.frac_digits[j] != '0') return -static_cast<std::int64_t>(j + 1) + n.exponent;
  }
  return std::numeric_limits<std::int64_t>::min() / 2;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

// The words the layer itself writes for infinities and NaN. A real that the
// program saved (a gas temperature of 0 gives an infinite density) must read
// back, or the settings file could never be read again.
template <class T>
bool parse_special(std::string_view text, T& out) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (equals_ignoring_case(text, "infinity") || equals_ignoring_case(text, "inf")) {
    out = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    return true;
  }
  if (equals_ignoring_case(text, "nan")) {
    out = std::numeric_limits<T>::quiet_NaN();
    return true;
  }
  return false;
}

template <class T>
ParseResult parse_real(std::string_view text, T& out) {
  if (parse_special(text, out)) return ParseResult::Ok;
  NumberText n;
  if (!scan(text, n)) return ParseResult::Syntax;
  T value{};
  const char* end = text.data() + text.size();
  std::from_chars_result r{text.data(), std::errc::invalid_argument};
  if (!n.needs_rewrite) r = std::from_chars(text.data(), end, value, std::chars_format::general);
  if (r.ec == std::errc::invalid_argument || (r.ec == std::errc() && r.ptr != end)) {
    // Rewrite as [-]digits[.digits]e<exponent>; the digit runs are kept
    // whole so the conversion stays correctly rounded.
    std::string s;
    s.reserve(text.size() + 24);
    if (n.negative) s.push_back('-');
    if (n.int_digits.empty()) s.push_back('0');
    s.append(n.int_digits);
    if (!n.frac_digits.empty()) {
      s.push_back('.');
      s.append(n.frac_digits);
    }
    s.push_back('e');
    s.append(std::to_string(n.exponent));
    r = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (r.ec == std::errc() && r.ptr != s.data() + s.size()) return ParseResult::Syntax;
  }
  if (r.ec == std::errc()) {
    out = value;
    return ParseResult::Ok;
  }
  if (r.ec != std::errc::result_out_of_range) return ParseResult::Syntax;
  if (magnitude_order(n) >= 0) return ParseResult::Overflow;
  out = n.negative ? -T(0) : T(0);  // below half the smallest subnormal
  return ParseResult::Ok;
}

}  // namespace

ParseResult parse_number(std::string_view text, std::int32_t& out) {
  NumberText n;
  if (!scan(text, n)) return ParseResult::Syntax;
  constexpr std::int32_t kOutOfRange = std::numeric_limits<std::int32_t>::min();
  // The integer part of the exact decimal value: truncation toward zero.
  // Digit k of the digit string (integer digits, then fraction digits, then
  // zeros) has weight 10^(L-1-k).
  const std::int64_t int_len = static_cast<std::int64_t>(n.int_digits.size());
  const std::int64_t all_len = int_len + static_cast<std::int64_t>(n.frac_digits.size());
  const std::int64_t L = int_len + n.exponent;
  auto digit_at = [&](std::int64_t k) {
    if (k < int_len) return n.int_digits[static_cast<std::size_t>(k)];
    if (k < all_len) return n.frac_digits[static_cast<std::size_t>(k - int_len)];
    return '0';
  };
  std::uint64_t magnitude = 0;
  bool too_large = false;
  for (std::int64_t k = 0; k < L && !too_large; ++k) {
    if (magnitude == 0 && k >= all_len) break;  // zero stays zero
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(digit_at(k) - '0');
    if (magnitude > 2147483648ULL) too_large = true;
  }
  if (too_large) {
    out = kOutOfRange;
  } else if (n.negative) {
    out = static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude));
  } else {
    out = magnitude > 2147483647ULL ? kOutOfRange : static_cast<std::int32_t>(magnitude);
  }
  return ParseResult::Ok;
}

ParseResult parse_number(std::string_view text, float& out) { return parse_real(text, out); }
ParseResult parse_number(std::string_view text, double& out) { return parse_real(text, out); }

void read_free(RecordSource& source, std::span<const InItem> items) {
  std::string held;
  detail::read_items(
      [&](std::string_view& rec) {
        std::optional<std::string> r = source.next_record();
        if (!r) return false;
        held = std::move(*r);
        rec = held;
        return true;
      },
      [&](int number) { return source.failure(number); }, items);
}

}  // namespace mardovex
