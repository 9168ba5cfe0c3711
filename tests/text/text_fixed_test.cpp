// Fixed-layout fields and records: exact characters of In, ESw.d, Fw.d, A
// and Aw, and layouts joined into one record or written into a text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "text/text_records.h"
#include "tests/text/text_test_support.h"

namespace mardovex {
namespace {

using testing::blanks;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct IntCase {
  std::int32_t value;
  int w;
  const char* shown;
};

TEST(TextFixedI, RightJustifiedOrAsterisks) {
  const IntCase cases[] = {
      {40, 11, "␣␣␣␣␣␣␣␣␣40"},
      {0, 11, "␣␣␣␣␣␣␣␣␣␣0"},
      {-7, 11, "␣␣␣␣␣␣␣␣␣-7"},
      {0, 1, "0"},
      {9, 1, "9"},
      {10, 1, "*"},
      {-1, 1, "*"},
      {12345, 4, "****"},
      {-999, 4, "-999"},
      {-1000, 4, "****"},
      {2147483647, 11, "␣2147483647"},
      {std::numeric_limits<std::int32_t>::min(), 11, "-2147483648"},
      {3, 10, "␣␣␣␣␣␣␣␣␣3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_I(c.value, c.w), blanks(c.shown)) << c.value << " in I" << c.w;
  }
}

struct RealCase {
  double value;
  const char* shown;
};

TEST(TextFixedES, ElevenFourCharacters) {
  const RealCase cases[] = {
      {2.5e-19, "␣2.5000E-19"},
      {11.1, "␣1.1100E+01"},
      {0.0256805477536856, "␣2.5681E-02"},
      {9.63756e18, "␣9.6376E+18"},
      {-1.0, "-1.0000E+00"},
      {-200.0, "-2.0000E+02"},
      {1400.0, "␣1.4000E+03"},
      // Ties on the exact stored value go to the even last digit.
      {1.03125, "␣1.0312E+00"},
      {1.09375, "␣1.0938E+00"},
      // 9.99995 is stored just above the tie: it rounds up into a new decade.
      {9.99995, "␣1.0000E+01"},
      {-9.99995, "-1.0000E+01"},
      {9.99994, "␣9.9999E+00"},
      {0.0, "␣0.0000E+00"},
      {-0.0, "␣0.0000E+00"},
      // Three-digit exponents take the place of the letter.
      {1.0e100, "␣1.0000+100"},
      {-1.0e100, "-1.0000+100"},
      {1.0e-310, "␣1.0000-310"},
      {1.0e99, "␣1.0000E+99"},
      {1.0e-99, "␣1.0000E-99"},
      // 9.99995e99 rounds up to 1.0000e100 and so takes the three-digit form.
      {9.99996e99, "␣1.0000+100"},
      {std::numeric_limits<double>::max(), "␣1.7977+308"},
      {std::numeric_limits<double>::denorm_min(), "␣4.9407-324"},
      {kInf, "␣␣␣Infinity"},
      {-kInf, "␣␣-Infinity"},
      {kNaN, "␣␣␣␣␣␣␣␣NaN"},
      {-kNaN, "␣␣␣␣␣␣␣␣NaN"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_ES(c.value, 11, 4), blanks(c.shown)) << c.value;
  }
}

TEST(TextFixedES, OtherWidthsAndNarrowFields) {
  EXPECT_EQ(format_ES(1.5, 9, 2), blanks("␣1.50E+00"));
  EXPECT_EQ(format_ES(-1.5, 8, 2), "********");
  EXPECT_EQ(format_ES(12345.0, 8, 0), blanks("␣␣1.E+04"));
  EXPECT_EQ(format_ES(kInf, 5, 2), blanks("␣␣Inf"));
  EXPECT_EQ(format_ES(kInf, 2, 0), "**");
}

TEST(TextFixedF, AxisLabels) {
  const struct {
    double value;
    int w, d;
    const char* shown;
  } cases[] = {
      {0.05, 7, 3, "␣␣0.050"},
      {-0.02, 7, 3, "␣-0.020"},
      // A negative value that rounds to zero has no sign.
      {-0.0004, 7, 3, "␣␣0.000"},
      {-0.0, 7, 3, "␣␣0.000"},
      {0.0, 7, 3, "␣␣0.000"},
      {0.25, 7, 3, "␣␣0.250"},
      {123.4567, 7, 3, "123.457"},
      {1234.5, 7, 3, "*******"},
      {-123.4, 7, 3, "*******"},
      // Ties on the stored value: 0.0625 is exact, 0.0005 is stored below.
      {0.0625, 7, 3, "␣␣0.062"},
      {0.0005, 7, 3, "␣␣0.001"},
      {-200.0, 8, 1, "␣␣-200.0"},
      {0.0, 8, 1, "␣␣␣␣␣0.0"},
      {-0.04, 8, 1, "␣␣␣␣␣0.0"},
      {-0.05, 8, 1, "␣␣␣␣-0.1"},  // -0.05 is stored just above 0.05 in magnitude
      {0.25, 8, 1, "␣␣␣␣␣0.2"},
      {0.35, 8, 1, "␣␣␣␣␣0.3"},  // 0.35 is stored below the tie
      {999999.9, 8, 1, "999999.9"},
      {-99999.96, 8, 1, "********"},
      {5.0, 4, 0, "␣␣5."},
      {kInf, 8, 1, "Infinity"},
      {-kInf, 8, 1, "␣␣␣␣-Inf"},
      {-kInf, 9, 1, "-Infinity"},
      {-kInf, 7, 3, "␣␣␣-Inf"},
      {kNaN, 7, 3, "␣␣␣␣NaN"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_F(c.value, c.w, c.d), blanks(c.shown)) << c.value << " in F" << c.w << "." << c.d;
  }
}

TEST(TextFixedA, TextsInFields) {
  const struct {
    const char* text;
    int w;
    const char* shown;
  } cases[] = {
      {"(1) ", 5, "␣(1)␣"},
      {"(10) ", 5, "(10)␣"},
      {"      a", 10, "␣␣␣␣␣␣␣␣␣a"},
      {"radius    ", 11, "␣radius␣␣␣␣"},
      {") ", 2, ")␣"},
      {"abcdef", 3, "abc"},
      {"", 3, "␣␣␣"},
      {"as it is", 0, "as␣it␣is"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_A(c.text, c.w), blanks(c.shown)) << '"' << c.text << "\" in A" << c.w;
  }
}

TEST(TextLayout, RecordsOfTheProgramsLayouts) {
  const std::string label67 = " - electrodes current density displaying: 1 - Enabled, 0 - Disabled";
  ASSERT_EQ(label67.size(), 67u);
  struct Case {
    const char* layout;
    std::vector<OutItem> items;
    std::string shown;
  };
  const Case cases[] = {
      {"(I11, A)", {std::int32_t{40}, " - atom mass number"}, blanks("␣␣␣␣␣␣␣␣␣40 - atom mass number")},
      {"(ES11.4, A)",
       {2.5e-19, " - interaction cross section on the infinity [m^2]"},
       blanks("␣2.5000E-19 - interaction cross section on the infinity [m^2]")},
      // A single-precision item is written as the double of the same number.
      {"(ES11.4, A)", {10.0f, " x"}, blanks("␣1.0000E+01 x")},
      {"(ES11.4, A)", {0.1f, ""}, blanks("␣1.0000E-01")},
      {"(ES11.4, A, I1)", {0.125, " - begin ", std::int32_t{10}}, blanks("␣1.2500E-01 - begin *")},
      {"(ES11.4, A2, ES11.4)", {0.0, ") ", -5.0}, blanks("␣0.0000E+00)␣-5.0000E+00")},
      {"(A11, A)", {"radius    ", "x"}, blanks("␣radius␣␣␣␣x")},
      {"(A5, I11, A)", {"(7) ", std::int32_t{1}, label67}, blanks("␣(7)␣␣␣␣␣␣␣␣␣␣␣1") + label67},
      {"(A10, I1, A2, ES11.4, A, I1)",
       {"      a", std::int32_t{3}, ") ", 0.5, " b", std::int32_t{2}},
       blanks("␣␣␣␣␣␣␣␣␣a3)␣␣5.0000E-01␣b2")},
      {"(A, I1)", {"Enter begin of electrode ", std::int32_t{4}}, "Enter begin of electrode 4"},
      {"(F7.3)", {0.05}, blanks("␣␣0.050")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(write_fixed(Layout(c.layout), std::span<const OutItem>(c.items)), c.shown) << c.layout;
  }
  // The listing line is one record of 83 columns, however long.
  EXPECT_EQ(write_fixed(Layout("(A5, I11, A)"), {"(7) ", std::int32_t{1}, label67}).size(), 83u);
}

TEST(TextLayout, WrittenIntoAText) {
  EXPECT_EQ(write_fixed_text(8, Layout("(F7.3)"), {0.05}), blanks("␣␣0.050␣"));
  EXPECT_EQ(write_fixed_text(8, Layout("(F8.1)"), {-200.0}), blanks("␣␣-200.0"));
  EXPECT_EQ(write_fixed_text(8, Layout("(F7.3)"), {1.0e9}), blanks("*******␣"));
  EXPECT_EQ(write_fixed_text(4, Layout("(F7.3)"), {0.05}), blanks("␣␣0."));
}

TEST(TextLayout, SpellingsAndMistakes) {
  const Layout l("( a5 ,es11.4,  F8.1 , i3,A)");
  ASSERT_EQ(l.fields().size(), 5u);
  EXPECT_EQ(l.fields()[0].kind, Layout::Field::A);
  EXPECT_EQ(l.fields()[0].w, 5);
  EXPECT_EQ(l.fields()[1].kind, Layout::Field::ES);
  EXPECT_EQ(l.fields()[1].w, 11);
  EXPECT_EQ(l.fields()[1].d, 4);
  EXPECT_EQ(l.fields()[2].kind, Layout::Field::F);
  EXPECT_EQ(l.fields()[3].kind, Layout::Field::I);
  EXPECT_EQ(l.fields()[4].w, 0);
  for (const char* bad : {"", "I11, A", "(I11 A)", "(I, A)", "(ES11, A)", "(X5)", "(I11", "(I11) x", "(F7.)"}) {
    EXPECT_THROW(Layout{bad}, std::invalid_argument) << bad;
  }
  // Items must match their fields in kind and count.
  EXPECT_THROW(write_fixed(Layout("(I11)"), {1.0}), std::invalid_argument);
  EXPECT_THROW(write_fixed(Layout("(ES11.4)"), {std::int32_t{1}}), std::invalid_argument);
  EXPECT_THROW(write_fixed(Layout("(A)"), {std::int32_t{1}}), std::invalid_argument);
  EXPECT_THROW(write_fixed(Layout("(I1)"), {std::int32_t{1}, std::int32_t{2}}), std::invalid_argument);
  // Fewer items end the record at the first field without one.
  EXPECT_EQ(write_fixed(Layout("(A, I1)"), {"text"}), "text");
}

}  // namespace
}  // namespace mardovex
