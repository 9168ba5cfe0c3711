// Free-format output: the number fields of each type, the choice between
// fixed and exponent form, and how items are joined and wrapped into
// records of at most 80 columns.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "text/text_records.h"
#include "tests/text/text_test_support.h"

namespace mardovex {
namespace {

using testing::blanks;

// Integer items take a right-justified 12-column field; the most negative 32-bit value fills 11 of
// them and keeps one leading blank.
TEST(TextFreeField, Integers) {
  const struct {
    std::int32_t value;
    const char* shown;
  } cases[] = {
      {0, "␣␣␣␣␣␣␣␣␣␣␣0"},
      {10000, "␣␣␣␣␣␣␣10000"},
      {12, "␣␣␣␣␣␣␣␣␣␣12"},
      {-1, "␣␣␣␣␣␣␣␣␣␣-1"},
      {std::numeric_limits<std::int32_t>::min(), "␣-2147483648"},
  };
  for (const auto& c : cases) EXPECT_EQ(free_field(c.value), blanks(c.shown)) << c.value;
}

// The same decimal value as a single and as a double item.
struct RealRow {
  double value;
  const char* single_shown;
  const char* double_shown;
};

// A single item takes 15 columns and a double 24. The fixed form carries 7 or 15 significant
// digits followed by 4 or 5 blanks. Values below 0.1, values with more integer digits than that,
// and zero use the exponent form with 2 or 3 exponent digits. Infinity and NaN are right-justified
// words, and negative zero loses its sign.
TEST(TextFreeField, RealsOfBothPrecisions) {
  const RealRow rows[] = {
      {0.0, "␣␣0.0000000E+00", "␣␣0.000000000000000E+000"},
      {-0.0, "␣␣0.0000000E+00", "␣␣0.000000000000000E+000"},
      {1.0, "␣␣␣1.000000␣␣␣␣", "␣␣␣1.00000000000000␣␣␣␣␣"},
      {-1.0, "␣␣-1.000000␣␣␣␣", "␣␣-1.00000000000000␣␣␣␣␣"},
      {10.0, "␣␣␣10.00000␣␣␣␣", "␣␣␣10.0000000000000␣␣␣␣␣"},
      {0.1, "␣␣0.1000000␣␣␣␣", "␣␣0.100000000000000␣␣␣␣␣"},
      {0.25, "␣␣0.2500000␣␣␣␣", "␣␣0.250000000000000␣␣␣␣␣"},
      {0.05, "␣␣5.0000001E-02", "␣␣5.000000000000000E-002"},
      {0.01, "␣␣9.9999998E-03", "␣␣1.000000000000000E-002"},
      {2.5e-5, "␣␣2.4999999E-05", "␣␣2.500000000000000E-005"},
      {123.456, "␣␣␣123.4560␣␣␣␣", "␣␣␣123.456000000000␣␣␣␣␣"},
      {1.0e7, "␣␣1.0000000E+07", "␣␣␣10000000.0000000␣␣␣␣␣"},
      {1.0e15, "␣␣9.9999999E+14", "␣␣1.000000000000000E+015"},
      {9.63756e18, "␣␣9.6375603E+18", "␣␣9.637560000000000E+018"},
      {-0.05, "␣-5.0000001E-02", "␣-5.000000000000000E-002"},
      {-200.0, "␣␣-200.0000␣␣␣␣", "␣␣-200.000000000000␣␣␣␣␣"},
      {1.0e-300, "␣␣0.0000000E+00", "␣␣1.000000000000000E-300"},
      {std::numeric_limits<double>::infinity(), "␣␣␣␣␣␣␣Infinity", "␣␣␣␣␣␣␣␣␣␣␣␣␣␣␣␣Infinity"},
      {-std::numeric_limits<double>::infinity(), "␣␣␣␣␣␣-Infinity", "␣␣␣␣␣␣␣␣␣␣␣␣␣␣␣-Infinity"},
      {std::numeric_limits<double>::quiet_NaN(), "␣␣␣␣␣␣␣␣␣␣␣␣NaN", "␣␣␣␣␣␣␣␣␣␣␣␣␣␣␣␣␣␣␣␣␣NaN"},
  };
  for (const auto& r : rows) {
    // The cast rounds to float first, so the single column shows the stored float. For example,
    // 0.01 becomes 9.9999998E-03, 1.0e15 becomes 9.9999999E+14, and 1.0e-300 underflows to zero.
    EXPECT_EQ(free_field(static_cast<float>(r.value)), blanks(r.single_shown)) << "single " << r.value;
    EXPECT_EQ(free_field(r.value), blanks(r.double_shown)) << "double " << r.value;
  }
}

// The form is chosen on the value rounded to 7 or 15 decimals, but the digits come from rounding
// to fewer decimals, which can carry. The double just below 1e15, 999999999999999.875, has 15
// integer digits, so it stays fixed and prints as 1000000000000000. with no decimals.
TEST(TextFreeField, EdgesOfTheFixedForm) {
  const std::string fixed_tenth_d = blanks("␣␣0.100000000000000␣␣␣␣␣");
  const std::string fixed_e15 = blanks("␣␣1000000000000000.␣␣␣␣␣");
  const struct {
    double value;
    std::string shown;
  } doubles[] = {
      // Values that round to 0.1 at 15 decimals take the fixed form.
      {0.0999999999999995, fixed_tenth_d},
      {std::nextafter(0.1, 0.0), fixed_tenth_d},
      {0.099999999999999, blanks("␣␣9.999999999999901E-002")},
      {0.0999999999999994, blanks("␣␣9.999999999999939E-002")},
      // Values that round to 15 integer digits take the fixed form.
      {999999999999999.5, fixed_e15},
      {std::nextafter(1.0e15, 0.0), fixed_e15},
      {999999999999999.4, blanks("␣␣␣999999999999999.␣␣␣␣␣")},
      {99999999999999.99, blanks("␣␣100000000000000.0␣␣␣␣␣")},
      {-999999999999999.0, blanks("␣␣-999999999999999.␣␣␣␣␣")},
      // Rounding to fewer decimals may carry into one more integer digit.
      {9.9999999999999982, blanks("␣␣10.00000000000000␣␣␣␣␣")},
  };
  // 9.9999999999999982 has one integer digit, so it gets 14 decimals; rounding gives
  // 10.00000000000000, whose extra digit takes one of the leading blanks and keeps the field at
  // 24.
  for (const auto& c : doubles) EXPECT_EQ(free_field(c.value), c.shown) << c.value;

  const float just_below = std::nextafter(0.1f, 0.0f);
  EXPECT_EQ(free_field(just_below), blanks("␣␣0.1000000␣␣␣␣"));
  // 0.09999995 itself is stored below the rounding edge.
  EXPECT_EQ(free_field(0.09999995f), blanks("␣␣9.9999949E-02"));
  EXPECT_EQ(free_field(std::nextafter(0.09999995f, 1.0f)), blanks("␣␣0.1000000␣␣␣␣"));
  // 9999999 has exactly 7 integer digits, so it stays fixed with no decimals and keeps its point;
  // the largest float and the smallest subnormal go to the exponent form.
  EXPECT_EQ(free_field(9999999.0f), blanks("␣␣␣9999999.␣␣␣␣"));
  EXPECT_EQ(free_field(std::numeric_limits<float>::max()), blanks("␣␣3.4028235E+38"));
  EXPECT_EQ(free_field(std::numeric_limits<float>::denorm_min()), blanks("␣␣1.4012985E-45"));
}

// A text item begins with one blank when it opens a record or follows a number, and it joins a
// preceding text directly; numbers are appended as whole fields. An empty list still gives one
// empty record.
TEST(TextFreeRecords, JoiningOfItems) {
  const struct {
    std::vector<OutItem> items;
    std::vector<std::string> records;
  } cases[] = {
      {{}, {""}},
      {{std::int32_t{0}}, {blanks("␣␣␣␣␣␣␣␣␣␣␣0")}},
      {{0.0, 5.0}, {blanks("␣␣0.000000000000000E+000␣␣␣5.00000000000000␣␣␣␣␣")}},
      {{"Wait please"}, {" Wait please"}},
      {{""}, {" "}},
      {{"Number of iterations:", std::int32_t{12}}, {blanks(" Number of iterations:␣␣␣␣␣␣␣␣␣␣12")}},
      // A text after a number gets one blank; a text after a text none.
      {{std::int32_t{1}, "a", "b", 2.0f, "c"}, {blanks("␣␣␣␣␣␣␣␣␣␣␣1␣ab␣␣␣2.000000␣␣␣␣␣c")}},
      {{"Number of iterations:", std::int32_t{3}, "stage number", 1.0f},
       {blanks(" Number of iterations:␣␣␣␣␣␣␣␣␣␣␣3␣stage number␣␣␣1.000000␣␣␣␣")}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(write_free(std::span<const OutItem>(c.items)), c.records);
  }
  // Two double fields give 24 + 24 = 48 columns, with nothing added between numbers.
  EXPECT_EQ(write_free({0.0, 5.0})[0].size(), 48u);
}

// An item that would take a record past 80 columns starts the next record. So six 15-column
// singles give widths 75 and 15, and four 24-column doubles give 72 and 24.
TEST(TextFreeRecords, WrapAtEightyColumns) {
  // Seven integers: six fields (72 columns) and one.
  const auto seven = write_free({1, 2, 3, 4, 5, 6, 7});
  ASSERT_EQ(seven.size(), 2u);
  EXPECT_EQ(seven[0].size(), 72u);
  EXPECT_EQ(seven[0].substr(60), free_field(6));
  EXPECT_EQ(seven[1], free_field(7));

  const struct {
    std::vector<OutItem> items;
    std::vector<std::size_t> widths;
  } cases[] = {
      {{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}, {75, 15}},
      {{1.0, 2.0, 3.0, 4.0}, {72, 24}},
      {{1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0}, {72, 72, 24}},
      // A short text and three doubles: 1 + 8 + 72 = 81 columns do not fit.
      {{"12345678", 1.0, 2.0, 3.0}, {57, 24}},
      {{"1234567", 1.0, 2.0, 3.0}, {80}},
  };
  for (const auto& c : cases) {
    const auto records = write_free(std::span<const OutItem>(c.items));
    std::vector<std::size_t> widths;
    for (const auto& r : records) widths.push_back(r.size());
    EXPECT_EQ(widths, c.widths);
  }
}

// A text longer than 79 characters is cut into 79-character pieces, each in its own record behind
// the leading blank, so full records are 80 wide. 173 = 79 + 79 + 15 gives widths 80, 80, 16, and
// 165 gives 80, 80, 8.
TEST(TextFreeRecords, LongTextsSplitIntoPiecesOf79) {
  const std::string question =
      "File 'Physical parameters.txt' does not contain necessary data or contain too much data. Press: 1 - "
      "Change parameters automatically by program, 0 - Change parameters by user";
  ASSERT_EQ(question.size(), 173u);
  const auto records = write_free({question});
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0], " " + question.substr(0, 79));
  EXPECT_EQ(records[1], " " + question.substr(79, 79));
  EXPECT_EQ(records[2], " " + question.substr(158));
  EXPECT_EQ(records[0].size(), 80u);
  EXPECT_EQ(records[1].size(), 80u);
  EXPECT_EQ(records[2].size(), 16u);

  const std::string settings_question =
      "File 'Program setting.txt' does not contain necessary data or contain too much data. Press: 1 - Change "
      "settings automatically by program, 0 - Change settings by user";
  ASSERT_EQ(settings_question.size(), 165u);
  std::vector<std::size_t> widths;
  for (const auto& r : write_free({settings_question})) widths.push_back(r.size());
  EXPECT_EQ(widths, (std::vector<std::size_t>{80, 80, 8}));

  // Exactly 79 characters stay one record; 158 make two full ones.
  EXPECT_EQ(write_free({std::string(79, 'x')}).size(), 1u);
  // The last piece holds 21 characters. "y" joins it without a blank, as text after text, and the
  // integer field follows, for 1 + 21 + 1 + 12 = 35 columns.
  EXPECT_EQ(write_free({std::string(158, 'x')}),
            (std::vector<std::string>{" " + std::string(79, 'x'), " " + std::string(79, 'x')}));
  // Items after a long text go on in its last record.
  EXPECT_EQ(write_free({std::string(100, 'x'), "y", 1}),
            (std::vector<std::string>{" " + std::string(79, 'x'), " " + std::string(21, 'x') + "y" + free_field(1)}));
}

// After three doubles (72 columns), a text needs one more column than its length. Seven characters
// reach exactly 80 and stay; eight would make 81 and open a new record, where the text again gets
// its leading blank.
TEST(TextFreeRecords, TextThatDoesNotFitBeginsANewRecord) {
  EXPECT_EQ(write_free({1.0, 2.0, 3.0, "1234567"}).size(), 1u);  // 80 columns
  const auto records = write_free({1.0, 2.0, 3.0, "12345678"});
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].size(), 72u);
  EXPECT_EQ(records[1], " 12345678");
  // Every record stays within 80 columns.
  const auto mixed = write_free({"abc", 1, std::string(70, 'y'), 2.5, std::string(200, 'z'), 7});
  for (const auto& r : mixed) EXPECT_LE(r.size(), 80u) << r;
}

}  // namespace
}  // namespace mardovex
