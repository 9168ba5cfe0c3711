// Number forms of the text layer: the fixed-layout fields (In, ESw.d, Fw.d,
// A, Aw), the free-format fields and the joining and wrapping of
// free-format records.
//
// Every rounding goes through std::to_chars with an explicit precision: it
// rounds the exact binary value, ties to even, and never depends on the
// locale.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "text/text_records_detail.h"
#include "text/text_records.h"

namespace mardovex {

namespace {

// Large enough for a double in fixed form with 15 decimals (309 integer
// digits) or for any field width the program uses.
constexpr std::size_t kBuffer = 400;

void append_stars(std::string& out, int w) { out.append(static_cast<std::size_t>(std::max(w, 0)), '*'); }

// `text` right-justified in w columns, or w asterisks when it does not fit.
void append_right(std::string& out, std::string_view text, int w) {
  if (w < 0 || text.size() > static_cast<std::size_t>(w)) {
    append_stars(out, w);
    return;
  }
  out.append(static_cast<std::size_t>(w) - text.size(), ' ');
  out.append(text);
}

// The word for an infinity or a NaN in a field of w columns: the full word
// when it fits, the short one otherwise (asterisks follow when neither does).
std::string_view special_word(double x, int w) {
  if (std::isnan(x)) return "NaN";
  const bool negative = std::signbit(x);
  if (w >= (negative ? 9 : 8)) return negative ? "-Infinity" : "Infinity";
  return negative ? "-Inf" : "Inf";
}

// |x| in scientific form with d decimals: writes the mantissa digits
// ("D" or "D.DDDD") and returns the decimal exponent.
template <class T>
int scientific_digits(T ax, int d, char* mant, std::size_t& mant_len) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific, d);
  const char* e = static_cast<const char*>(std::memchr(buf, 'e', static_cast<std::size_t>(r.ptr - buf)));
  mant_len = static_cast<std::size_t>(e - buf);
  std::memcpy(mant, buf, mant_len);
  if (d == 0) mant[mant_len++] = '.';  // the point is always written
  int exponent = 0;
  std::from_chars(e + 2, r.ptr, exponent);
  return e[1] == '-' ? -exponent : exponent;
}

// |x| in fixed form with d decimals, written after a '-' at buf[0] (the
// point is always written); returns the end of the digits.
template <class T>
char* fixed_digits(char (&buf)[kBuffer], T ax, int d) {
  buf[0] = '-';
  char* end = std::to_chars(buf + 1, buf + kBuffer - 1, ax, std::chars_format::fixed, d).ptr;
  if (d == 0) *end++ = '.';
  return end;
}

// The digits of an exponent, zero-padded to `digits`.
void append_exponent_digits(std::string& out, int exponent, int digits) {
  char buf[8];
  const auto r = std::to_chars(buf, buf + sizeof buf, exponent);
  const int len = static_cast<int>(r.ptr - buf);
  for (int i = len; i < digits; ++i) out.push_back('0');
  out.append(buf, r.ptr);
}

}  // namespace

// ---- fixed-layout fields ---------------------------------------------------

void append_I(std::string& out, std::int32_t value, int w) {
  char buf[16];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  append_right(out, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)), w);
}

void append_ES(std::string& out, double value, int w, int d) {
  if (!std::isfinite(value)) {
    append_right(out, special_word(value, w), w);
    return;
  }
  std::string text;
  if (value == 0.0) {
    // Zero of either sign: no sign, exponent +00.
    text = "0.";
    text.append(static_cast<std::size_t>(d), '0');
    text += "E+00";
  } else {
    char mant[64];
    std::size_t mant_len = 0;
    const int exponent = scientific_digits(std::fabs(value), d, mant, mant_len);
    if (value < 0.0) text.push_back('-');
    text.append(mant, mant_len);
    const int magnitude = exponent < 0 ? -exponent : exponent;
    // Three-digit exponents take the place of the letter.
    if (magnitude <= 99) text.push_back('E');
    text.push_back(exponent < 0 ? '-' : '+');
    append_exponent_digits(text, magnitude, magnitude <= 99 ? 2 : 3);
  }
  append_right(out, text, w);
}

void append_F(std::string& out, double value, int w, int d) {
  if (!std::isfinite(value)) {
    append_right(out, special_word(value, w), w);
    return;
  }
  char buf[kBuffer];
  char* end = fixed_digits(buf, std::fabs(value), d);
  // A negative value that rounds to zero is written without its sign.
  const bool all_zero = std::all_of(buf + 1, end, [](char c) { return c == '0' || c == '.'; });
  const char* begin = (value < 0.0 && !all_zero) ? buf : buf + 1;
  append_right(out, std::string_view(begin, static_cast<std::size_t>(end - begin)), w);
}

void append_A(std::string& out, std::string_view text, int w) {
  if (w <= 0) {
    out.append(text);
  } else if (text.size() < static_cast<std::size_t>(w)) {
    out.append(static_cast<std::size_t>(w) - text.size(), ' ');
    out.append(text);
  } else {
    out.append(text.substr(0, static_cast<std::size_t>(w)));
  }
}

std::string format_I(std::int32_t value, int w) {
  std::string s;
  append_I(s, value, w);
  return s;
}
std::string format_ES(double value, int w, int d) {
  std::string s;
  append_ES(s, value, w, d);
  return s;
}
std::string format_F(double value, int w, int d) {
  std::string s;
  append_F(s, value, w, d);
  return s;
}
std::string format_A(std::string_view text, int w) {
  std::string s;
  append_A(s, text, w);
  return s;
}

// ---- free-format fields ----------------------------------------------------

namespace {

struct RealField {
  int w;  // field width
  int d;  // decimals
  int n;  // trailing blanks of the fixed form
  int exponent_digits;
  double fixed_limit;  // from here up the exponent form is certain
  double margin;       // relative distance below 0.1 or 10^p where rounding may carry
};
constexpr RealField kSingleField{15, 7, 4, 2, 1e8, 1e-6};
constexpr RealField kDoubleField{24, 15, 5, 3, 1e16, 1e-14};
constexpr double kPowersOfTen[18] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
                                     1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};

template <class T>
void append_free_real(std::string& out, T value, const RealField& f) {
  if (!std::isfinite(value)) {
    append_right(out, special_word(static_cast<double>(value), f.w), f.w);
    return;
  }
  const T ax = std::fabs(value);
  const bool negative = value < 0;
  bool exponent_form = true;
  char buf[kBuffer];
  int k = 0;
  if (ax != 0 && ax >= static_cast<T>(0.0999) && static_cast<double>(ax) < f.fixed_limit) {
    // k and the choice of form come from the value rounded to d decimals.
    // Rounding moves a value by at most half a unit of the d-th decimal, so
    // away from 0.1 and the powers of ten the magnitude alone decides; only
    // values just below them are rounded to see where they land.
    const double a = static_cast<double>(ax);
    const double margin = f.margin;
    int p = 0;  // a < 10^p
    while (p < 17 && a >= kPowersOfTen[p]) ++p;
    if (a >= 0.1 && a < kPowersOfTen[p] * (1.0 - margin)) {
      k = p;
      exponent_form = k > f.d;
    } else if (a < 0.1 * (1.0 - margin)) {
      exponent_form = true;
    } else {
      const auto r = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::fixed, f.d);
      const char* point = static_cast<const char*>(std::memchr(buf, '.', static_cast<std::size_t>(r.ptr - buf)));
      const int int_digits = static_cast<int>(point - buf);
      k = (int_digits == 1 && buf[0] == '0') ? 0 : int_digits;
      const bool below_tenth = k == 0 && point[1] == '0';
      exponent_form = below_tenth || k > f.d;
    }
  }
  if (ax == 0) {
    // Zero of either sign: the exponent form without a sign.
    out.append("  0.");
    out.append(static_cast<std::size_t>(f.d), '0');
    out.append("E+");
    out.append(static_cast<std::size_t>(f.exponent_digits), '0');
    return;
  }
  if (exponent_form) {
    char mant[64];
    std::size_t mant_len = 0;
    const int exponent = scientific_digits(ax, f.d, mant, mant_len);
    // 1 sign-or-blank + mantissa + E + sign + digits fills w - 1 columns.
    out.push_back(' ');
    out.push_back(negative ? '-' : ' ');
    out.append(mant, mant_len);
    out.push_back('E');
    out.push_back(exponent < 0 ? '-' : '+');
    append_exponent_digits(out, exponent < 0 ? -exponent : exponent, f.exponent_digits);
    return;
  }
  // Fixed form: d - k decimals, right-justified in w - n columns, n blanks.
  const char* end = fixed_digits(buf, ax, f.d - k);
  const char* begin = negative ? buf : buf + 1;
  append_right(out, std::string_view(begin, static_cast<std::size_t>(end - begin)), f.w - f.n);
  out.append(static_cast<std::size_t>(f.n), ' ');
}

}  // namespace

void append_free_field(std::string& out, std::int32_t value) { append_I(out, value, 12); }
void append_free_field(std::string& out, float value) { append_free_real(out, value, kSingleField); }
void append_free_field(std::string& out, double value) { append_free_real(out, value, kDoubleField); }

std::string free_field(std::int32_t value) {
  std::string s;
  append_free_field(s, value);
  return s;
}
std::string free_field(float value) {
  std::string s;
  append_free_field(s, value);
  return s;
}
std::string free_field(double value) {
  std::string s;
  append_free_field(s, value);
  return s;
}

// ---- fixed layouts ---------------------------------------------------------

Layout::Layout(std::string_view notation) {
  auto bad = [&](const char* why) {
    throw std::invalid_argument("bad layout \"" + std::string(notation) + "\": " + why);
  };
  std::size_t i = 0;
  auto skip_blanks = [&] {
    while (i < notation.size() && notation[i] == ' ') ++i;
  };
  auto number = [&](int& out) {
    if (i >= notation.size() || notation[i] < '0' || notation[i] > '9') return false;
    out = 0;
    while (i < notation.size() && notation[i] >= '0' && notation[i] <= '9') {
      out = out * 10 + (notation[i] - '0');
      if (out > 100000) bad("width too large");
      ++i;
    }
    return true;
  };
  auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
  skip_blanks();
  if (i >= notation.size() || notation[i] != '(') bad("no opening parenthesis");
  ++i;
  for (;;) {
    skip_blanks();
    if (i >= notation.size()) bad("no closing parenthesis");
    Field field{Field::A, 0, 0};
    const char c = upper(notation[i]);
    if (c == 'E' && i + 1 < notation.size() && upper(notation[i + 1]) == 'S') {
      field.kind = Field::ES;
      i += 2;
    } else if (c == 'I') {
      field.kind = Field::I;
      ++i;
    } else if (c == 'F') {
      field.kind = Field::F;
      ++i;
    } else if (c == 'A') {
      field.kind = Field::A;
      ++i;
    } else {
      bad("unknown field");
    }
    if (field.kind == Field::A) {
      number(field.w);
    } else {
      if (!number(field.w) || field.w == 0) bad("field without width");
      if (field.kind != Field::I) {
        if (i >= notation.size() || notation[i] != '.') bad("field without decimals");
        ++i;
        if (!number(field.d)) bad("field without decimals");
      }
    }
    fields_.push_back(field);
    skip_blanks();
    if (i < notation.size() && notation[i] == ',') {
      ++i;
      continue;
    }
    if (i < notation.size() && notation[i] == ')') {
      ++i;
      skip_blanks();
      if (i != notation.size()) bad("text after the closing parenthesis");
      break;
    }
    bad("fields must be separated by commas");
  }
}

void append_fixed(std::string& out, const Layout& layout, std::span<const OutItem> items) {
  const auto& fields = layout.fields();
  if (items.size() > fields.size()) throw std::invalid_argument("more items than fields in a layout");
  // With fewer items the record ends at the first field without an item.
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Layout::Field& f = fields[i];
    const OutItem& item = items[i];
    switch (f.kind) {
      case Layout::Field::I:
        if (const auto* v = std::get_if<std::int32_t>(&item)) {
          append_I(out, *v, f.w);
          continue;
        }
        break;
      case Layout::Field::ES:
      case Layout::Field::F: {
        double x = 0.0;
        if (const auto* v = std::get_if<double>(&item)) {
          x = *v;
        } else if (const auto* s = std::get_if<float>(&item)) {
          x = static_cast<double>(*s);  // exact: the same number as a double
        } else {
          break;
        }
        if (f.kind == Layout::Field::ES) {
          append_ES(out, x, f.w, f.d);
        } else {
          append_F(out, x, f.w, f.d);
        }
        continue;
      }
      case Layout::Field::A:
        if (const auto* v = std::get_if<std::string_view>(&item)) {
          append_A(out, *v, f.w);
          continue;
        }
        break;
    }
    throw std::invalid_argument("item " + std::to_string(i + 1) + " does not match its layout field");
  }
}

std::string write_fixed(const Layout& layout, std::span<const OutItem> items) {
  std::string s;
  append_fixed(s, layout, items);
  return s;
}

std::string write_fixed_text(std::size_t length, const Layout& layout, std::initializer_list<OutItem> items) {
  std::string s = write_fixed(layout, items);
  s.resize(length, ' ');
  return s;
}

// ---- free-format records ---------------------------------------------------

namespace {

constexpr std::size_t kRecordWidth = 80;
constexpr std::size_t kTextPiece = kRecordWidth - 1;

// Builds the records of one write into `out`; `end_record` is called at
// every record end and may move the record away or append a line end.
template <class EndRecord>
void build_free(std::string& out, std::size_t& start, std::span<const OutItem> items, EndRecord end_record) {
  enum class Last { Nothing, Number, Text } last = Last::Nothing;
  auto column = [&] { return out.size() - start; };
  for (const OutItem& item : items) {
    if (const auto* text = std::get_if<std::string_view>(&item)) {
      std::string_view t = *text;
      // A text that would run past the record's end begins a new record.
      if (last != Last::Nothing) {
        const std::size_t needed = t.size() + (last == Last::Number ? 1 : 0);
        if (column() + needed > kRecordWidth) {
          end_record();
          last = Last::Nothing;
        }
      }
      if (last == Last::Nothing) {
        // Long texts at the start of a record go out in pieces of 79
        // characters, each after one blank.
        while (t.size() > kTextPiece) {
          out.push_back(' ');
          out.append(t.substr(0, kTextPiece));
          end_record();
          t.remove_prefix(kTextPiece);
        }
        out.push_back(' ');
      } else if (last == Last::Number) {
        out.push_back(' ');
      }
      out.append(t);
      last = Last::Text;
      continue;
    }
    const std::size_t before = out.size();
    std::visit(
        [&](auto v) {
          if constexpr (!std::is_same_v<decltype(v), std::string_view>) append_free_field(out, v);
        },
        item);
    if (last != Last::Nothing && out.size() - start > kRecordWidth) {
      // The field goes to the next record: move it there.
      std::string field(out, before);
      out.resize(before);
      end_record();
      out.append(field);
    }
    last = Last::Number;
  }
  end_record();
}

}  // namespace

void append_free_records(std::string& out, std::span<const OutItem> items, std::string_view line_end) {
  std::size_t start = out.size();
  build_free(out, start, items, [&] {
    out.append(line_end);
    start = out.size();
  });
}

std::vector<std::string> write_free(std::span<const OutItem> items) {
  std::vector<std::string> records;
  std::string rec;
  std::size_t start = 0;
  build_free(rec, start, items, [&] {
    records.push_back(rec);
    rec.clear();
  });
  return records;
}

}  // namespace mardovex
