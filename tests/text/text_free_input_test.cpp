// Free-format input: number forms, conversion to each item type, separators,
// repeats, the slash, passing over empty records, and the failures of a
// read with the unit and file they name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <limits>

#include "text/text_records.h"
#include "tests/text/text_test_support.h"

namespace mardovex {
namespace {

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

// Records from a list; failures name unit 99 and the file "list".
class ListSource : public RecordSource {
 public:
  explicit ListSource(std::vector<std::string> records) : records_(records.begin(), records.end()) {}
  std::optional<std::string> next_record() override {
    if (records_.empty()) return std::nullopt;
    std::string r = records_.front();
    records_.pop_front();
    return r;
  }
  Failure failure(int number) const override { return io_failure(number, 99, "list"); }
  std::size_t left() const { return records_.size(); }

 private:
  std::deque<std::string> records_;
};

// The failure number a read throws, or 0 when it succeeds.
int read_failure(ListSource& source, std::span<const InItem> items) {
  return testing::failure_of([&] { read_free(source, items); });
}

TEST(TextNumberForms, Doubles) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"1", 1.0},
      {"+1", 1.0},
      {"-2.5", -2.5},
      {"2.", 2.0},
      {".5", 0.5},
      {"-.5", -0.5},
      {"2.5E-19", 2.5e-19},
      {"2.5e-19", 2.5e-19},
      {"4E1", 40.0},
      {"4e+1", 40.0},
      {"1.E2", 100.0},
      // A sign directly before the exponent digits, as three-digit
      // exponents are written.
      {"1.0000+100", 1.0e100},
      {"1.0000-310", 1.0e-310},
      {"-1.0000+100", -1.0e100},
      {"2.5-3", 2.5e-3},
      {"0.0256805477536856", 0.0256805477536856},
      {"9.63756E+18", 9.63756e18},
      {"1.7976931348623157E+308", std::numeric_limits<double>::max()},
      {"4.9406564584124654E-324", std::numeric_limits<double>::denorm_min()},
      // Below half the smallest subnormal: zero.
      {"2.4703282292062327E-324", 0.0},
      {"1E-400", 0.0},
      {"1E-999999999999", 0.0},
      {"0E999999", 0.0},
      {"000000000000000000000000000000000001.5", 1.5},
      // Correct rounding of long digit strings: the tie between 0.1 and the
      // next double goes to the even one, a hair above it goes up.
      {"0.1000000000000000055511151231257827021181583404541015625", 0.1},
      {"0.100000000000000012490009027033011079765856266021728515625", 0.1},
      {"0.100000000000000012490009027033011079765856266021728515626", std::nextafter(0.1, 1.0)},
  };
  for (const auto& c : cases) {
    double v = -7.0;
    EXPECT_EQ(parse_number(c.text, v), ParseResult::Ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  double v = 1.0;
  EXPECT_EQ(parse_number("-1E-400", v), ParseResult::Ok);
  EXPECT_EQ(v, 0.0);
}

TEST(TextNumberForms, SinglesAreRoundedOnceToSinglePrecision) {
  const struct {
    const char* text;
    float value;
  } cases[] = {
      {"1", 1.0f},
      {"0.05", 0.05f},
      {"10.0", 10.0f},
      {"3.4028235E+38", std::numeric_limits<float>::max()},
      {"1.4E-45", std::numeric_limits<float>::denorm_min()},
      {"7E-46", 0.0f},
      {"1.0000-310", 0.0f},
      // Halfway between 1 and the next float, plus a little: rounding through
      // a double first would land on the tie and go to the even value 1.
      {"1.000000059604644775390625000000000001", std::nextafter(1.0f, 2.0f)},
      {"1.00000005960464477539062499999", 1.0f},
  };
  for (const auto& c : cases) {
    float v = -7.0f;
    EXPECT_EQ(parse_number(c.text, v), ParseResult::Ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
}

TEST(TextNumberForms, IntegersTruncateTowardZero) {
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"40", 40},
      {"+40", 40},
      {"-40", -40},
      {"2.5", 2},
      {"-2.5", -2},
      {"-0.5", 0},
      {"4E1", 40},
      {"4.9e1", 49},
      {"1.0000+3", 1000},
      {"123456.789E-3", 123},
      {"2147483647", 2147483647},
      {"2147483647.999999999999999", 2147483647},
      {"-2147483648", kIntMin},
      {"2147483648", kIntMin},
      {"-2147483649", kIntMin},
      {"99999999999999999999999", kIntMin},
      {"1E10", kIntMin},
      {"1.0000+100", kIntMin},
      {"1E-400", 0},
      {"0E999999999999", 0},
      {"0000000000000000000000000007", 7},
  };
  for (const auto& c : cases) {
    std::int32_t v = -7;
    EXPECT_EQ(parse_number(c.text, v), ParseResult::Ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
}

// What the layer writes for infinities and NaN reads back into reals, so a
// saved setting that overflowed never makes its file unreadable; an integer
// has no such value.
TEST(TextNumberForms, InfinityAndNaNWordsReadBackIntoReals) {
  for (const char* text : {"Infinity", "-Infinity", "+Infinity", "inf", "NaN", "nan"}) {
    std::int32_t i = 3;
    float f = 3.0f;
    double d = 3.0;
    EXPECT_EQ(parse_number(text, i), ParseResult::Syntax) << text;
    EXPECT_EQ(i, 3);
    ASSERT_EQ(parse_number(text, f), ParseResult::Ok) << text;
    ASSERT_EQ(parse_number(text, d), ParseResult::Ok) << text;
    const bool nan = text[0] == 'N' || text[0] == 'n';
    EXPECT_EQ(std::isnan(f), nan) << text;
    EXPECT_EQ(std::isnan(d), nan) << text;
    if (!nan) {
      EXPECT_EQ(std::isinf(d), true) << text;
      EXPECT_EQ(d < 0, text[0] == '-') << text;
      EXPECT_EQ(f < 0, text[0] == '-') << text;
    }
  }
  // A settings record as the ES field writes it.
  double d = 0.0;
  ASSERT_EQ(parse_number(std::string_view(format_ES(-HUGE_VAL, 11, 4)).substr(2), d), ParseResult::Ok);
  EXPECT_EQ(d, -HUGE_VAL);
}

TEST(TextNumberForms, NotNumbersAndOverflow) {
  for (const char* text : {"abc", "", "+", "-", ".", "1.0E", "1.0E+", "1..0", "1.0.0", "E5", "1D5", "0x10", "infinit",
                           "Infinityy", "NaNa", "-nan1", "1e5x", "1,5", "'5'", "5-", "1e+-5", "--1"}) {
    std::int32_t i = 3;
    float f = 3.0f;
    double d = 3.0;
    EXPECT_EQ(parse_number(text, i), ParseResult::Syntax) << text;
    EXPECT_EQ(parse_number(text, f), ParseResult::Syntax) << text;
    EXPECT_EQ(parse_number(text, d), ParseResult::Syntax) << text;
    EXPECT_EQ(i, 3);
    EXPECT_EQ(f, 3.0f);
    EXPECT_EQ(d, 3.0);
  }
  const struct {
    const char* text;
    bool single_overflows;
    bool double_overflows;
  } cases[] = {
      {"3.5E38", true, false},
      {"-3.5E38", true, false},
      {"3.4028235E+38", false, false},
      {"1.0000+100", true, false},
      {"1.8E308", true, true},
      {"-1E400", true, true},
      {"1E999999999999", true, true},
  };
  for (const auto& c : cases) {
    float f = 0.0f;
    double d = 0.0;
    EXPECT_EQ(parse_number(c.text, f) == ParseResult::Overflow, c.single_overflows) << c.text;
    EXPECT_EQ(parse_number(c.text, d) == ParseResult::Overflow, c.double_overflows) << c.text;
  }
}

TEST(TextReadFree, RecordsIntoItems) {
  // Each case reads one integer, one single and one double that start at
  // 0, 0 and 0.
  const struct {
    std::vector<std::string> records;
    std::int32_t i;
    float f;
    double d;
    std::size_t records_left;
  } cases[] = {
      {{"1 2 3"}, 1, 2.0f, 3.0, 0},
      {{"1,2,3"}, 1, 2.0f, 3.0, 0},
      {{" 1 , 2 ,3 "}, 1, 2.0f, 3.0, 0},
      {{"1\t2\t\t3"}, 1, 2.0f, 3.0, 0},
      {{"1", "2", "3"}, 1, 2.0f, 3.0, 0},
      {{"1,", "2,", "3"}, 1, 2.0f, 3.0, 0},
      // Records without values are passed over.
      {{"", "   ", "\t", "1 2", "", "3", "after"}, 1, 2.0f, 3.0, 1},
      // The rest of the record is ignored, the next read takes the next one.
      {{"1 2 3 4 5", "6"}, 1, 2.0f, 3.0, 1},
      {{"1 2 3 abc"}, 1, 2.0f, 3.0, 0},
      // Repeats, also across types.
      {{"3*7"}, 7, 7.0f, 7.0, 0},
      {{"2*2.5 9"}, 2, 2.5f, 9.0, 0},
      {{"1 9*4"}, 1, 4.0f, 4.0, 0},
      // Counts beyond 2^64 are still that many copies (they would wrap to 0
      // and 1 in 64 bits), and those past the last item are ignored.
      {{"18446744073709551616*5"}, 5, 5.0f, 5.0, 0},
      {{"18446744073709551617*6", "7"}, 6, 6.0f, 6.0, 1},
      {{"1 340282366920938463463374607431768211457*8"}, 1, 8.0f, 8.0, 0},
      // The slash ends the read; the rest keep their contents.
      {{"5 /"}, 5, 0.0f, 0.0, 0},
      {{"5/ 6 7"}, 5, 0.0f, 0.0, 0},
      {{"5,6,/"}, 5, 6.0f, 0.0, 0},
      {{"/", "1 2 3"}, 0, 0.0f, 0.0, 1},
      {{"  ", "/"}, 0, 0.0f, 0.0, 0},
  };
  for (const auto& c : cases) {
    ListSource source(c.records);
    std::int32_t i = 0;
    float f = 0.0f;
    double d = 0.0;
    const InItem items[] = {&i, &f, &d};
    EXPECT_EQ(read_failure(source, items), 0) << c.records[0];
    EXPECT_EQ(i, c.i) << c.records[0];
    EXPECT_EQ(f, c.f) << c.records[0];
    EXPECT_EQ(d, c.d) << c.records[0];
    EXPECT_EQ(source.left(), c.records_left) << c.records[0];
  }
}

// The everyday cases, each with its own item list.
TEST(TextReadFree, WorkedCases) {
  {
    ListSource source({"1"});
    float f = 0.0f;
    read_free(source, std::vector<InItem>{&f});
    EXPECT_EQ(f, 1.0f);
  }
  {
    ListSource source({"2.5"});
    std::int32_t i = 0;
    read_free(source, std::vector<InItem>{&i});
    EXPECT_EQ(i, 2);
  }
  {
    ListSource source({"3*7"});
    std::int32_t a = 0, b = 0, c = 0;
    read_free(source, std::vector<InItem>{&a, &b, &c});
    EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({7, 7, 7}));
  }
  {
    ListSource source({"5 /"});
    std::int32_t a = 0, b = 99;
    read_free(source, std::vector<InItem>{&a, &b});
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 99);
  }
  {
    ListSource source({"1.5 2.5 3.5", "4.5"});
    double x = 0.0, y = 0.0;
    read_free(source, std::vector<InItem>{&x, &y});
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(y, 2.5);
    read_free(source, std::vector<InItem>{&x});
    EXPECT_EQ(x, 4.5);
  }
  {
    ListSource source({"         40 - atom mass number"});
    std::int32_t atom = 0;
    read_free(source, std::vector<InItem>{&atom});
    EXPECT_EQ(atom, 40);
  }
  for (const InItem item : {InItem{static_cast<std::int32_t*>(nullptr)}, InItem{static_cast<float*>(nullptr)},
                            InItem{static_cast<double*>(nullptr)}}) {
    ListSource source({"abc"});
    std::int32_t i = 0;
    float f = 0.0f;
    double d = 0.0;
    const InItem target = item.index() == 0 ? InItem{&i} : item.index() == 1 ? InItem{&f} : InItem{&d};
    EXPECT_EQ(read_failure(source, std::span<const InItem>(&target, 1)), kSyntaxError) << item.index();
  }
}

TEST(TextReadFree, SettingsRecordsGiveTheirFirstNumber) {
  ListSource source({"         40 - atom mass number",
                     " 2.5000E-19 - interaction cross section on the infinity [m^2]",
                     " 1.0000+100 - a large one", " 1.2500E-01 - begin *"});
  std::int32_t atom = 0;
  double section = 0.0;
  double large = 0.0;
  float begin = 0.0f;
  for (const InItem item : {InItem{&atom}, InItem{&section}, InItem{&large}, InItem{&begin}}) {
    read_free(source, std::span<const InItem>(&item, 1));
  }
  EXPECT_EQ(atom, 40);
  EXPECT_EQ(section, 2.5e-19);
  EXPECT_EQ(large, 1.0e100);
  EXPECT_EQ(begin, 0.125f);
}

TEST(TextReadFree, ReadWithoutItemsConsumesOneRecord) {
  ListSource source({"", "7"});
  read_free(source, {});
  std::int32_t v = 0;
  const InItem items[] = {&v};
  read_free(source, items);
  EXPECT_EQ(v, 7);
  EXPECT_EQ(read_failure(source, {}), kEndOfFile);
}

TEST(TextReadFree, Failures) {
  const struct {
    std::vector<std::string> records;
    int failure;
  } cases[] = {
      {{"abc"}, kSyntaxError},
      {{"1 abc 3"}, kSyntaxError},
      {{"1,,3"}, kSyntaxError},   // a value left out
      {{",1 2 3"}, kSyntaxError},
      {{"0*5 1 2"}, kSyntaxError},
      {{"3*"}, kSyntaxError},
      {{"*5 1 2"}, kSyntaxError},
      {{"x*5"}, kSyntaxError},
      {{"2*abc"}, kSyntaxError},
      {{"1 2 1E400"}, kConversionError},
      {{"1 3.5E38 1"}, kConversionError},
      {{}, kEndOfFile},
      {{"1 2"}, kEndOfFile},
      {{"1", "", "  "}, kEndOfFile},
  };
  for (const auto& c : cases) {
    ListSource source(c.records);
    std::int32_t i = 0;
    float f = 0.0f;
    double d = 0.0;
    const InItem items[] = {&i, &f, &d};
    EXPECT_EQ(read_failure(source, items), c.failure) << (c.records.empty() ? "(none)" : c.records[0]);
  }
  // Values taken before the failure stay taken.
  ListSource source({"5 xyz"});
  std::int32_t a = 0;
  std::int32_t b = 0;
  const InItem items[] = {&a, &b};
  EXPECT_EQ(read_failure(source, items), kSyntaxError);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 0);
}

TEST(TextFailures, MessagesNameUnitAndFile) {
  const struct {
    int number;
    const char* message;
  } cases[] = {
      {24, "end-of-file during read, unit 67, file /a/b c/d.txt"},
      {59, "list-directed I/O syntax error, unit 67, file /a/b c/d.txt"},
      {64, "input conversion error, unit 67, file /a/b c/d.txt"},
      {29, "file not found, unit 67, file /a/b c/d.txt"},
      {30, "open failure, unit 67, file /a/b c/d.txt"},
      {9, "permission to access file denied, unit 67, file /a/b c/d.txt"},
      {39, "error during read, unit 67, file /a/b c/d.txt"},
      {38, "error during write, unit 67, file /a/b c/d.txt"},
  };
  for (const auto& c : cases) {
    const Failure f = io_failure(c.number, 67, "/a/b c/d.txt");
    EXPECT_EQ(f.number(), c.number);
    EXPECT_STREQ(f.what(), c.message);
  }
  // A path holding a percent sign is not a pattern.
  EXPECT_STREQ(io_failure(24, 67, "/x/%s%d.txt").what(), "end-of-file during read, unit 67, file /x/%s%d.txt");
}

// A console with typed lines; records written are kept.
class ListConsole : public ConsoleDevice {
 public:
  explicit ListConsole(std::vector<std::string> typed) : typed_(typed.begin(), typed.end()) {}
  void put_record(std::string_view record) override { shown.emplace_back(record); }
  std::optional<std::string> get_record() override {
    if (typed_.empty()) return std::nullopt;
    std::string r = typed_.front();
    typed_.pop_front();
    return r;
  }
  std::vector<std::string> shown;

 private:
  std::deque<std::string> typed_;
};

TEST(TextConsole, WritesRecordsAndReadsTypedLines) {
  ListConsole console({"", "   ", "1 2", "3\r", "x"});
  console_write_free(console, {"Enter the electron temperature [eV]"});
  console_write_free(console, {});
  console_write_fixed(console, Layout("(A, I1)"), {"Enter begin of electrode ", 2});
  console_write_free(console, {1, 2, 3, 4, 5, 6, 7});
  EXPECT_EQ(console.shown, (std::vector<std::string>{" Enter the electron temperature [eV]", "",
                                                     "Enter begin of electrode 2", write_free({1, 2, 3, 4, 5, 6})[0],
                                                     free_field(7)}));
  // Empty typed lines are passed over.
  float answer = 0.0f;
  console_read(console, {&answer});
  EXPECT_EQ(answer, 1.0f);
  std::int32_t mode = 0;
  console_read(console, {&mode});
  EXPECT_EQ(mode, 3);
  try {
    console_read(console, {&mode});
    FAIL() << "a non-number was accepted";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number(), kSyntaxError);
    EXPECT_STREQ(f.what(), "list-directed I/O syntax error, unit 5, file console");
  }
  // The end of console input is the console's end of file.
  try {
    console_read(console, {&mode});
    FAIL() << "no failure at the end of input";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number(), kEndOfFile);
    EXPECT_STREQ(f.what(), "end-of-file during read, unit 5, file console");
  }
}

}  // namespace
}  // namespace mardovex
