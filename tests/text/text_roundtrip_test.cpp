// Round trips through the text layer: values written in free format or with
// ES11.4 and read back in free format, over many random values, with the C
// library's own printf and strtod as an independent check of the digits.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "text/text_records.h"

namespace mardovex {
namespace {

constexpr int kSamples = 200000;

template <class T>
T read_back(const std::string& text) {
  T value{};
  const std::size_t first = text.find_first_not_of(' ');
  const std::size_t last = text.find_last_not_of(' ');
  EXPECT_EQ(parse_number(std::string_view(text).substr(first, last + 1 - first), value), ParseResult::Ok) << text;
  return value;
}

// Reads one value through the whole free-format read of a record.
template <class T>
T read_record(const std::string& record) {
  class One : public RecordSource {
   public:
    explicit One(std::string r) : r_(std::move(r)) {}
    std::optional<std::string> next_record() override {
      if (done_) return std::nullopt;
      done_ = true;
      return r_;
    }
    Failure failure(int number) const override { return io_failure(number, 0, "record"); }

   private:
    std::string r_;
    bool done_ = false;
  } source(record);
  T value{};
  const InItem items[] = {&value};
  read_free(source, items);
  return value;
}

// A finite, normal double from random bits.
double random_double(std::mt19937_64& gen) {
  for (;;) {
    const double x = std::bit_cast<double>(gen());
    if (std::isnormal(x)) return x;
  }
}

// A double typed as at most 15 significant decimal digits.
double decimal_double(std::mt19937_64& gen, std::string& typed) {
  std::uniform_int_distribution<std::int64_t> mantissa(1, 999999999999999);
  std::uniform_int_distribution<int> exponent(-300, 290);
  std::uniform_int_distribution<int> sign(0, 1);
  typed = (sign(gen) ? "-" : "") + std::to_string(mantissa(gen)) + "E" + std::to_string(exponent(gen));
  return std::strtod(typed.c_str(), nullptr);
}

// The free-format real field built from printf's digits (d decimals, w
// columns, n trailing blanks, e exponent digits): the form is chosen on the
// value rounded to d decimals.
std::string printf_field(double x, int w = 24, int d = 15, int n = 5, int e = 3) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", d, std::fabs(x));
  const char* point = std::strchr(buf, '.');
  const int int_digits = static_cast<int>(point - buf);
  const int k = (int_digits == 1 && buf[0] == '0') ? 0 : int_digits;
  const bool below_tenth = k == 0 && point[1] == '0';
  char field[128];
  if (below_tenth || k > d) {
    char m[64];
    std::snprintf(m, sizeof m, "%.*E", d, std::fabs(x));  // d.dddE+dd or E+ddd
    char* letter = std::strchr(m, 'E');
    const int exponent = std::atoi(letter + 1);
    *letter = '\0';
    std::snprintf(field, sizeof field, " %c%sE%c%0*d", x < 0 ? '-' : ' ', m, exponent < 0 ? '-' : '+', e,
                  std::abs(exponent));
  } else {
    char f[96];
    std::snprintf(f, sizeof f, "%s%#.*f", x < 0 ? "-" : "", d - k, std::fabs(x));
    std::snprintf(field, sizeof field, "%*s%*s", w - n, f, n, "");
  }
  return field;
}

std::string printf_field(float x) { return printf_field(static_cast<double>(x), 15, 7, 4, 2); }

TEST(TextRoundTrip, DoublesTypedWithFifteenDigitsComeBackExactly) {
  std::mt19937_64 gen(20240611);
  std::string typed;
  for (int i = 0; i < kSamples; ++i) {
    const double x = decimal_double(gen, typed);
    const std::string field = free_field(x);
    ASSERT_EQ(field.size(), 24u) << typed;
    ASSERT_EQ(read_record<double>(field), x) << typed << " written as " << field;
  }
}

TEST(TextRoundTrip, AnyDoubleComesBackToTheSameField) {
  std::mt19937_64 gen(7);
  for (int i = 0; i < kSamples; ++i) {
    const double x = random_double(gen);
    const std::string field = free_field(x);
    const double y = read_back<double>(field);
    // Fifteen significant digits at least: within half a unit of the 15th.
    ASSERT_LE(std::fabs(y - x), 5.0e-15 * std::fabs(x) * 1.0001) << field;
    ASSERT_EQ(free_field(y), field) << x;
    ASSERT_EQ(field, printf_field(x)) << x;
  }
  // Values just below 0.1 and the powers of ten, where rounding may carry
  // into one more digit, and around the points where the shortcut that
  // skips that rounding begins.
  for (int p = -1; p <= 16; ++p) {
    const double power = std::pow(10.0, p);
    for (double edge : {power, power * (1.0 - 1e-14), power * (1.0 - 2e-15)}) {
      double x = edge;
      for (int i = 0; i < 1000; ++i) x = std::nextafter(x, 1e300);
      for (int i = 0; i < 2000; ++i) {
        x = std::nextafter(x, 0.0);
        ASSERT_EQ(free_field(x), printf_field(x)) << x;
        ASSERT_EQ(free_field(-x), printf_field(-x)) << x;
      }
    }
  }
}

TEST(TextRoundTrip, SingleFieldsAgreeWithPrintf) {
  std::mt19937_64 gen(5);
  for (int i = 0; i < kSamples; ++i) {
    float z = 0.0f;
    do {
      z = std::bit_cast<float>(static_cast<std::uint32_t>(gen()));
    } while (!std::isfinite(z));
    ASSERT_EQ(free_field(z), printf_field(z)) << z;
  }
  for (int p = -1; p <= 8; ++p) {
    const float power = static_cast<float>(std::pow(10.0, p));
    for (float edge : {power, power * (1.0f - 1e-6f), power * (1.0f - 1e-7f)}) {
      float x = edge;
      for (int i = 0; i < 300; ++i) x = std::nextafter(x, 1e30f);
      for (int i = 0; i < 600; ++i) {
        x = std::nextafter(x, 0.0f);
        ASSERT_EQ(free_field(x), printf_field(x)) << x;
      }
    }
  }
}

TEST(TextRoundTrip, SinglesComeBackExactlyAndStable) {
  std::mt19937_64 gen(11);
  std::uniform_int_distribution<int> mantissa(1, 999999);
  std::uniform_int_distribution<int> exponent(-37, 32);
  for (int i = 0; i < kSamples; ++i) {
    // Six significant digits always survive a single-precision round trip.
    const std::string typed = std::to_string(mantissa(gen)) + "E" + std::to_string(exponent(gen));
    const float x = std::strtof(typed.c_str(), nullptr);
    const std::string field = free_field(x);
    ASSERT_EQ(field.size(), 15u) << typed;
    ASSERT_EQ(read_record<float>(field), x) << typed << " written as " << field;

    // Any normal single comes back to the same field.
    float z = 0.0f;
    do {
      z = std::bit_cast<float>(static_cast<std::uint32_t>(gen()));
    } while (!std::isnormal(z));
    const std::string zf = free_field(z);
    ASSERT_EQ(free_field(read_back<float>(zf)), zf) << z;
  }
}

TEST(TextRoundTrip, ES11_4KeepsFiveDigits) {
  EXPECT_EQ(read_back<double>(format_ES(0.0256805477536856, 11, 4)), 0.025681);
  EXPECT_EQ(read_back<double>(format_ES(1.0e100, 11, 4)), 1.0e100);
  EXPECT_EQ(read_back<double>(format_ES(-1.0e-310, 11, 4)), -1.0e-310);
  EXPECT_EQ(read_back<float>(format_ES(0.1f, 11, 4)), 0.1f);
  std::mt19937_64 gen(3);
  for (int i = 0; i < kSamples; ++i) {
    const double x = random_double(gen);
    const std::string field = format_ES(x, 11, 4);
    ASSERT_EQ(field.size(), 11u) << x;
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.4E", x);
    ASSERT_EQ(read_back<double>(field), std::strtod(digits, nullptr)) << field << " for " << digits;
  }
}

}  // namespace
}  // namespace mardovex
