// The window's text: console records in rows, scrolling, echo of a read,
// and the graphics text of the plot labels.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "text/failure.h"
#include "window/fonts.h"
#include "window/window.h"

namespace mardovex {
namespace {

// The pixels of one text row (1-based), left to right, top to bottom.
std::vector<std::uint32_t> row_band(const Window& w, int row) {
  std::vector<std::uint32_t> all = w.pixels();
  const int h = w.line_height();
  return std::vector<std::uint32_t>(all.begin() + static_cast<std::ptrdiff_t>(row - 1) * h * w.width(),
                                    all.begin() + static_cast<std::ptrdiff_t>(row) * h * w.width());
}

int count_colour(const std::vector<std::uint32_t>& px, std::uint32_t colour) {
  int n = 0;
  for (std::uint32_t p : px) n += p == colour;
  return n;
}

// `text` written n times over.
std::string repeated(const std::string& text, int n) {
  std::string t;
  for (int i = 0; i < n; ++i) t += text;
  return t;
}

// The menu's listing has about 40 rows of up to 88 columns: all of it must
// fit the default window without scrolling or cutting.
TEST(WindowText, DefaultWindowHoldsTheListing) {
  Window w;
  EXPECT_GE(w.text_rows(), 40);
  EXPECT_GE(w.text_columns(), 90);
  ASSERT_FALSE(w.console_font_file().empty()) << "no monospace font found";
  // A full row of 90 characters leaves its last glyph inside the window.
  w.put_record(std::string(89, ' ') + "#");
  std::vector<std::uint32_t> band = row_band(w, 1);
  int rightmost = -1;
  for (int y = 0; y < w.line_height(); ++y)
    for (int x = 0; x < w.width(); ++x)
      if (band[static_cast<std::size_t>(y) * w.width() + x] == 0xFFFFFFu) rightmost = std::max(rightmost, x);
  EXPECT_GT(rightmost, w.width() / 2);
  EXPECT_LT(rightmost, w.width() - 1);
}

TEST(WindowText, RecordsGoOnePerRowInTheTextColourOnTheBackground) {
  Window w;
  w.setbkcolor(kPaletteBrightWhite);
  w.FQclearscreen(0);
  w.settextcolorrgb(0x0000FF);
  w.put_record("Blue graph is plasma potential [V]");
  w.settextcolorrgb(0);
  w.put_record("");
  w.put_record("Number of iterations:");
  EXPECT_EQ(w.text_row(), 4);
  EXPECT_GT(count_colour(row_band(w, 1), 0x0000FF), 50);
  EXPECT_EQ(count_colour(row_band(w, 1), 0x000000), 0);
  EXPECT_EQ(count_colour(row_band(w, 2), 0xFFFFFF), w.width() * w.line_height());  // empty record
  EXPECT_GT(count_colour(row_band(w, 3), 0x000000), 50);
  EXPECT_EQ(count_colour(row_band(w, 4), 0xFFFFFF), w.width() * w.line_height());
}

// Text written after a plot covers the graphics under its characters only.
TEST(WindowText, RecordCoversTheGraphicsUnderItsCharacters) {
  Window w;
  w.setbkcolor(kPaletteBrightWhite);
  w.FQclearscreen(0);
  w.setcolorrgb(0x00FF00);
  const int y = w.line_height() / 2;
  w.f_moveto(0, static_cast<std::int16_t>(y));
  w.lineto_w(1023, y);
  w.settextcolorrgb(0);
  w.put_record("Hello");
  const int cell = w.width() / w.text_columns();
  EXPECT_NE(w.pixel(1, y), 0x00FF00u);             // under the text: background or glyph
  EXPECT_NE(w.pixel(5 * cell - 2, y), 0x00FF00u);
  EXPECT_EQ(w.pixel(5 * cell + 3, y), 0x00FF00u);  // beyond the record's last column
  EXPECT_EQ(w.pixel(1000, y), 0x00FF00u);
}

TEST(WindowText, WritingPastTheLastRowScrollsEverythingUp) {
  Window w;
  const int rows = w.text_rows();
  const int h = w.line_height();
  // a graphics line in the third row, to see the pictures move with the text
  w.setcolorrgb(0x0000FF);
  w.f_moveto(600, static_cast<std::int16_t>(2 * h + 3));
  w.lineto_w(700, 2 * h + 3);
  for (int i = 1; i <= rows; ++i) w.put_record("line " + std::to_string(i));
  EXPECT_EQ(w.text_row(), rows + 1);
  const std::vector<std::uint32_t> second = row_band(w, 2);
  const std::vector<std::uint32_t> last = row_band(w, rows);
  w.put_record("line " + std::to_string(rows + 1));
  EXPECT_EQ(w.text_row(), rows + 1);
  EXPECT_EQ(row_band(w, 1), second);
  EXPECT_EQ(row_band(w, rows - 1), last);
  EXPECT_EQ(w.pixel(650, h + 3), 0x0000FFu);
  EXPECT_EQ(w.pixel(650, 2 * h + 3), 0u);
  // The new last row holds the new record exactly as a fresh row would.
  Window fresh;
  fresh.put_record("line " + std::to_string(rows + 1));
  EXPECT_EQ(row_band(w, rows), row_band(fresh, 1));
  // Nothing is left below the last whole row but the background.
  for (int y = rows * h; y < w.height(); ++y) EXPECT_EQ(w.pixel(5, y), 0u);
}

TEST(WindowText, ScriptedReadsAreEchoedOnTheirOwnRow) {
  ScriptedFrontEnd script({"42", "  7 "});
  Window w;
  w.set_front_end(&script);
  w.put_record(" Enter the number");
  auto first = w.get_record();
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(*first, "42");
  EXPECT_EQ(w.text_row(), 3);
  Window expected;
  expected.put_record(" Enter the number");
  expected.put_record("42");
  EXPECT_EQ(row_band(w, 2), row_band(expected, 2));
  EXPECT_EQ(w.get_record(), std::optional<std::string>("  7 "));
  // Input has ended: nothing more is drawn.
  EXPECT_EQ(w.get_record(), std::nullopt);
  EXPECT_EQ(w.text_row(), 4);
  w.sleep_ms(2000);
  w.sleep_ms(250);
  EXPECT_EQ(script.transcript(), " Enter the number\n42\n  7 \n");
  EXPECT_EQ(script.sleeps(), (std::vector<int>{2000, 250}));
  EXPECT_EQ(script.lines_left(), 0u);
}

// While a line is being typed its characters show on the next row; when the
// read completes, the row holds the line alone (no caret, nothing left over
// from longer text that was erased).
TEST(WindowText, PendingInputIsReplacedByTheCompletedLine) {
  ScriptedFrontEnd script({"12"});
  Window w;
  w.set_front_end(&script);
  w.setbkcolor(kPaletteBrightWhite);
  w.FQclearscreen(0);
  w.settextcolorrgb(0);
  w.put_record("prompt");
  const std::vector<std::uint32_t> before = row_band(w, 2);
  w.show_pending_input("1234567");
  EXPECT_NE(row_band(w, 2), before);
  w.show_pending_input("12");
  ASSERT_EQ(w.get_record(), std::optional<std::string>("12"));
  Window expected;
  expected.setbkcolor(kPaletteBrightWhite);
  expected.FQclearscreen(0);
  expected.settextcolorrgb(0);
  expected.put_record("prompt");
  expected.put_record("12");
  EXPECT_EQ(w.pixels(), expected.pixels());
}

// A read that fails (a line too long, a read error) takes back the echo of
// what was typed: the failure's report stands right under the prompt, as
// after the end of the input.
TEST(WindowText, FailedReadLeavesNoEcho) {
  struct Failing : FrontEnd {
    Window* window = nullptr;
    std::optional<std::string> read_line() override {
      window->show_pending_input("12345");
      throw Failure(kSyntaxError, "too long");
    }
    void sleep_ms(int) override {}
  } failing;
  Window w, expected;
  failing.window = &w;
  w.set_front_end(&failing);
  for (Window* x : {&w, &expected}) {
    x->setbkcolor(kPaletteBrightWhite);
    x->FQclearscreen(0);
    x->settextcolorrgb(0);
    x->put_record("prompt");
  }
  try {
    w.get_record();
    ADD_FAILURE() << "the read did not fail";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number(), kSyntaxError);
  }
  EXPECT_EQ(w.text_row(), 2);
  EXPECT_EQ(w.pixels(), expected.pixels());
  w.put_record(" Failure 59");
  expected.put_record(" Failure 59");
  EXPECT_EQ(w.pixels(), expected.pixels());
}

// Typing longer than a row goes on over the next rows, as the completed
// record will; the caret stands after the last character, at the start of
// the next row when the last one is full. Each echo starts from the picture
// as it was before the read, so a shorter echo takes back the rows (and the
// scrolling) of a longer one.
TEST(WindowText, LongPendingInputContinuesOnTheNextRowsLikeItsRecord) {
  const int cols = Window().text_columns();
  const std::string digits = [&] {
    std::string t;
    for (int i = 0; i < 2 * cols + 7; ++i) t.push_back(static_cast<char>('0' + i % 10));
    return t;
  }();
  struct Case {
    const char* name;
    int records_before;  // records written before the read
    std::string typed;
    int caret_row;  // 1-based row of the caret, counted from the read's first row
    int caret_x;    // characters before the caret on that row
  } cases[] = {
      {"one row and a bit", 1, digits.substr(0, static_cast<std::size_t>(cols) + 3), 2, 3},
      {"exactly one row: the caret on the next", 1, digits.substr(0, static_cast<std::size_t>(cols)), 2, 0},
      {"three rows from the last row: the window scrolls", Window().text_rows() - 1, digits, 3, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedFrontEnd script({c.typed});
    Window w, expected;
    w.set_front_end(&script);
    for (Window* x : {&w, &expected}) {
      x->setbkcolor(kPaletteBrightWhite);
      x->FQclearscreen(0);
      x->settextcolorrgb(0);
      for (int i = 1; i <= c.records_before; ++i) x->put_record("line " + std::to_string(i));
    }
    const std::vector<std::uint32_t> before = w.pixels();
    const int first_row = w.text_row();

    w.show_pending_input(c.typed);
    expected.put_record(c.typed);
    // the caret's row: the record's rows plus the caret's own, scrolled up
    // like the record's when they pass the last row
    const int rows_used = (static_cast<int>(c.typed.size()) + cols) / cols;
    const int scrolled = std::max(0, first_row + rows_used - 1 - w.text_rows());
    const int caret_row = first_row - scrolled + c.caret_row - 1;
    const std::vector<std::uint32_t> echo = row_band(w, caret_row);
    const int lh = w.line_height(), cw = w.width() / cols;
    int caret = 0, caret_left = w.width();
    for (int y = lh - 2; y < lh; ++y)
      for (int x = 0; x < w.width(); ++x)
        if (echo[static_cast<std::size_t>(y) * w.width() + x] == 0) {
          ++caret;
          caret_left = std::min(caret_left, x);
        }
    EXPECT_GE(caret, cw) << "no caret on row " << caret_row;
    EXPECT_GE(caret_left, c.caret_x * cw - 1) << "caret left of its place";
    // apart from the caret's two pixel rows, the echo's rows are the
    // record's
    for (int row = first_row - scrolled; row < caret_row; ++row)
      EXPECT_EQ(row_band(w, row), row_band(expected, row)) << "row " << row;

    w.show_pending_input("");
    w.show_pending_input("");  // a second echo starts from the same picture
    const std::vector<std::uint32_t> after_short = w.pixels();
    // the empty echo's caret is the only change from before the read
    const std::size_t caret_start = static_cast<std::size_t>(first_row * lh - 2) * w.width();
    for (std::size_t i = 0; i < before.size(); ++i) {
      if (i < caret_start || i >= caret_start + 2u * w.width()) {
        ASSERT_EQ(after_short[i], before[i]) << "pixel " << i;
      }
    }

    w.show_pending_input(c.typed);
    ASSERT_EQ(w.get_record(), std::optional<std::string>(c.typed));
    EXPECT_EQ(w.text_row(), expected.text_row());
    EXPECT_EQ(w.pixels(), expected.pixels());
  }
}

// A record longer than a row goes on over the next rows, each row as the
// same characters written as a record of their own would be; the front end
// still gets one record.
TEST(WindowText, LongRecordContinuesOnTheNextRows) {
  const int cols = Window().text_columns();
  ASSERT_GT(cols, 80);
  auto text = [](int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t.push_back(static_cast<char>('a' + i % 26));
    return t;
  };
  // the degree sign as two UTF-8 bytes: one character of the row
  const std::string degree = "\xC2\xB0";
  const std::string degrees = std::string(static_cast<std::size_t>(cols - 1), 'x') + degree + "yz";
  // a row that starts with it, and is full: it holds cols characters, not
  // cols bytes
  const std::string second_row = degree + std::string(static_cast<std::size_t>(cols - 1), 'y');
  const std::string starts_row = std::string(static_cast<std::size_t>(cols), 'x') + second_row + "z";
  // rows of nothing but characters of two and of three bytes
  const std::string e_acute = "\xC3\xA9", euro = "\xE2\x82\xAC";
  struct Case {
    const char* name;
    std::string record;
    std::vector<std::string> rows;
  } cases[] = {
      {"empty", "", {""}},
      {"one row exactly", text(cols), {text(cols)}},
      {"one character over", text(cols + 1), {text(cols), text(cols + 1).substr(cols)}},
      {"three rows", text(2 * cols + 5), {text(cols), text(2 * cols).substr(cols), text(2 * cols + 5).substr(2 * cols)}},
      {"a character of two bytes at the end of a row", degrees, {degrees.substr(0, cols + 1), "yz"}},
      {"a character of two bytes at the start of a row", starts_row,
       {std::string(static_cast<std::size_t>(cols), 'x'), second_row, "z"}},
      {"characters of two bytes only", repeated(e_acute, cols + 2), {repeated(e_acute, cols), repeated(e_acute, 2)}},
      {"characters of three bytes only", repeated(euro, 2 * cols + 1),
       {repeated(euro, cols), repeated(euro, cols), euro}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedFrontEnd script;
    Window w;
    w.set_front_end(&script);
    w.put_record(c.record);
    EXPECT_EQ(script.transcript(), c.record + "\n");
    EXPECT_EQ(w.text_row(), 1 + static_cast<int>(c.rows.size()));
    Window expected;
    for (const std::string& row : c.rows) expected.put_record(row);
    EXPECT_EQ(w.pixels(), expected.pixels());
  }
  // A record that runs past the last row scrolls the window like as many
  // records would.
  Window w, expected;
  const int rows = w.text_rows();
  for (int i = 1; i < rows; ++i) {
    w.put_record("line " + std::to_string(i));
    expected.put_record("line " + std::to_string(i));
  }
  w.put_record(text(3 * cols));
  for (int i = 0; i < 3; ++i) expected.put_record(text(3 * cols).substr(static_cast<std::size_t>(i) * cols, cols));
  EXPECT_EQ(w.text_row(), rows + 1);
  EXPECT_EQ(w.pixels(), expected.pixels());
}

// A byte that begins no well-formed character (a name in Latin-1 in a
// failure's record, say) is drawn as the Latin-1 character of its value and
// takes a column of its own, on the console as in the echo of a read: the
// record lays out as that character written in UTF-8 would, and no glyph
// falls off the right of its row.
TEST(WindowText, InvalidBytesTakeAColumnEach) {
  const int cols = Window().text_columns();
  ASSERT_GT(cols, 100);
  const std::string x(100, 'x'), full(static_cast<std::size_t>(cols), 'x');
  struct Case {
    const char* name;
    std::string record;
    std::string as_utf8;  // the same characters, well-formed
    int rows;
  } cases[] = {
      {"stray continuation bytes past the end of the first row", x + repeated("\xB0", 100),
       x + repeated("\xC2\xB0", 100), 2},
      {"a stray continuation byte starts the second row", full + "\xB0yz", full + "\xC2\xB0yz", 2},
      // a lead byte cut short at the end of a row: the wrap comes between it
      // and the byte after it
      {"a lead byte too few continuation bytes before the wrap",
       full.substr(1) + "\xE2\x82y", full.substr(1) + "\xC3\xA2\xC2\x82y", 2},
      {"a lead byte at the end of the record", full + "\xC3", full + "\xC3\x83", 2},
      {"overlong and never-leading bytes", repeated("\xC0\xAF\xF8", cols / 3 + 1),
       repeated("\xC3\x80\xC2\xAF\xC3\xB8", cols / 3 + 1), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window w, expected;
    for (Window* v : {&w, &expected}) {
      v->setbkcolor(kPaletteBrightWhite);
      v->FQclearscreen(0);
      v->settextcolorrgb(0);
    }
    w.put_record(c.record);
    expected.put_record(c.as_utf8);
    EXPECT_EQ(w.text_row(), 1 + c.rows);
    EXPECT_EQ(w.pixels(), expected.pixels());
    EXPECT_LT(count_colour(row_band(w, c.rows), 0xFFFFFFu), w.width() * w.line_height()) << "last row empty";

    ScriptedFrontEnd script({c.record}), script_utf8({c.as_utf8});
    w.set_front_end(&script);
    expected.set_front_end(&script_utf8);
    w.show_pending_input(c.record);
    expected.show_pending_input(c.as_utf8);
    EXPECT_EQ(w.pixels(), expected.pixels()) << "echo and caret";
    ASSERT_EQ(w.get_record(), std::optional<std::string>(c.record));
    ASSERT_EQ(expected.get_record(), std::optional<std::string>(c.as_utf8));
    EXPECT_EQ(w.text_row(), expected.text_row());
  }
}

// Each of the 128 bytes that cannot stand alone in UTF-8 fills one column
// cell exactly: a row of them is as wide as a row of letters.
TEST(WindowText, EveryInvalidByteIsOneColumnWide) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    SCOPED_TRACE(byte);
    Window w(400, 100);
    const int cols = w.text_columns(), cell = w.width() / cols;
    // no clear: the cells the text paints show against the black around them
    w.setbkcolor(kPaletteBrightWhite);
    w.settextcolorrgb(0x0000FF);
    w.put_record(std::string(static_cast<std::size_t>(cols - 1), static_cast<char>(byte)));
    ASSERT_EQ(w.text_row(), 2);
    const std::vector<std::uint32_t> band = row_band(w, 1);
    int painted = 0;
    for (int x = 0; x < w.width(); ++x) painted += band[static_cast<std::size_t>(x)] != 0;
    ASSERT_EQ(painted, (cols - 1) * cell);
  }
}

// Once the console has scrolled everything of the first picture away, the
// window shows its last rows as a window that had only those records would:
// the scroll keeps no trace of the text and graphics it took away, however
// often it has gone round.
TEST(WindowText, LongScrollShowsTheLastRecordsAlone) {
  Window probe;
  const int rows = probe.text_rows();
  for (const int records : {2 * rows + 3, 3 * rows + 5, 5 * rows, 7 * rows + 2}) {
    SCOPED_TRACE(records);
    Window w;
    w.setcolorrgb(static_cast<std::int32_t>(rgb(200, 30, 30)));
    w.f_moveto(0, 0);
    w.lineto_w(w.width() - 1, w.height() - 1);
    for (int i = 1; i <= records; ++i) w.put_record("record " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 13), '#'));
    Window expected;
    for (int i = records - rows + 1; i <= records; ++i)
      expected.put_record("record " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 13), '#'));
    EXPECT_EQ(w.text_row(), expected.text_row());
    EXPECT_EQ(w.pixels(), expected.pixels());
  }
}

// A record of more rows than the window holds leaves the picture that as
// many one-row records would: its last rows, the older text and graphics
// scrolled away. Whatever row it starts on, and whatever its characters.
TEST(WindowText, RecordLongerThanTheWindowLeavesItsLastRows) {
  Window probe;
  const int cols = probe.text_columns(), rows = probe.text_rows();
  auto mixed = [](int n) {
    static const char* const kChars[] = {"a", "\xC3\xA9", "7", "\xE2\x82\xAC", " ", "Z", "\xC2\xB0"};
    std::vector<std::string> characters;
    for (int i = 0; i < n; ++i) characters.emplace_back(kChars[(i * 5 + i / 7) % 7]);
    return characters;
  };
  struct Case {
    const char* name;
    int rows_before;  // records written first
    int characters;
  } cases[] = {
      {"one row more than the window, from the top", 0, (rows + 1) * cols},
      {"three windows and a bit, from the middle", rows / 2, 3 * rows * cols + 11},
      {"exactly two windows, from the last row", rows - 1, 2 * rows * cols},
      {"one window exactly, after a full window", rows + 3, rows * cols},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> characters = mixed(c.characters);
    std::string record;
    for (const std::string& ch : characters) record += ch;
    Window w, expected;
    for (Window* x : {&w, &expected}) {
      // graphics under the text, which the scroll takes along
      x->setcolorrgb(static_cast<std::int32_t>(rgb(200, 30, 30)));
      x->f_moveto(0, 0);
      x->lineto_w(x->width() - 1, x->height() - 1);
      for (int i = 1; i <= c.rows_before; ++i) x->put_record("before " + std::to_string(i));
    }
    w.put_record(record);
    for (std::size_t i = 0; i < characters.size(); i += static_cast<std::size_t>(cols)) {
      std::string row;
      for (std::size_t k = i; k < std::min(characters.size(), i + static_cast<std::size_t>(cols)); ++k)
        row += characters[k];
      expected.put_record(row);
    }
    EXPECT_EQ(w.text_row(), expected.text_row());
    EXPECT_EQ(w.pixels(), expected.pixels());
  }
}

// The pixels a front end may show: the whole picture, or nothing while one
// is being drawn (`out` then left as it was).
bool whole_picture(const Window& w, std::vector<std::uint32_t>& out) {
  out.resize(static_cast<std::size_t>(w.width()) * static_cast<std::size_t>(w.height()));
  return w.whole_pixels(out);
}

// A clear starts a picture; it is whole once console text follows it or
// the program waits. Until then a front end gets no pixels to show.
TEST(WindowText, PictureIsWholeAfterTextOrAWait) {
  // Notes whether the picture was whole when the program began to wait for
  // a line.
  struct WatchingFrontEnd : ScriptedFrontEnd {
    using ScriptedFrontEnd::ScriptedFrontEnd;
    Window* window = nullptr;
    std::optional<bool> whole_while_waiting;
    std::optional<std::string> read_line() override {
      std::vector<std::uint32_t> px;
      whole_while_waiting = whole_picture(*window, px);
      return ScriptedFrontEnd::read_line();
    }
  };
  struct Case {
    const char* name;
    std::vector<std::string> typed;
    void (*after_drawing)(Window&);
  } cases[] = {
      {"a record", {}, [](Window& w) { w.put_record("Blue graph is plasma potential [V]"); }},
      {"a sleep", {}, [](Window& w) { w.sleep_ms(250); }},
      {"a read", {"1"}, [](Window& w) { (void)w.get_record(); }},
      // nothing is written then: the wait alone makes the picture whole
      {"a read at the end of the input", {}, [](Window& w) { (void)w.get_record(); }},
      {"the end of the program", {}, [](Window& w) { w.finish_picture(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WatchingFrontEnd script(c.typed);
    Window w(200, 100);
    script.window = &w;
    w.set_front_end(&script);
    std::vector<std::uint32_t> shown;
    ASSERT_TRUE(whole_picture(w, shown));  // a new window is whole
    w.setbkcolor(kPaletteBrightWhite);
    w.FQclearscreen(0);
    w.setcolorrgb(0xFF0000);
    w.f_moveto(0, 50);
    w.lineto_w(199, 50);  // the frame is drawn, its curve not yet
    std::vector<std::uint32_t> during = shown;
    EXPECT_FALSE(whole_picture(w, during));
    EXPECT_EQ(during, shown);  // left as it was
    c.after_drawing(w);
    if (script.whole_while_waiting) {
      EXPECT_TRUE(*script.whole_while_waiting) << "the read waited on half a picture";
    }
    ASSERT_TRUE(whole_picture(w, shown));
    EXPECT_EQ(shown, w.pixels());
    EXPECT_EQ(shown[50 * 200 + 100], 0xFF0000u);
  }
  // Room for less than the picture is refused, never written past.
  Window w(200, 100);
  std::vector<std::uint32_t> short_by_one(200 * 100 - 1);
  EXPECT_THROW(w.whole_pixels(short_by_one), std::length_error);
}

// A whole picture becomes unfinished again as soon as graphics are drawn
// on it, with or without a clear, so that a curve added to a finished plot
// shows only with the legend line that follows it.
TEST(WindowText, GraphicsDrawnOnAWholePictureLeaveItUnfinished) {
  struct Case {
    const char* name;
    void (*draw)(Window&);
  } cases[] = {
      {"a line", [](Window& w) { w.lineto_w(199, 20); }},
      {"a label", [](Window& w) { w.f_outgtext("0.25"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window w(200, 100);
    w.initializefonts();
    w.f_setfont("t'Arial'h20w12b");
    w.setcolorrgb(0x0000FF);
    w.put_record("Blue graph is plasma potential [V]");
    std::vector<std::uint32_t> shown;
    ASSERT_TRUE(whole_picture(w, shown));
    w.f_moveto(0, 20);
    c.draw(w);
    ASSERT_NE(w.pixels(), shown) << "nothing was drawn";
    std::vector<std::uint32_t> during = shown;
    EXPECT_FALSE(whole_picture(w, during));
    EXPECT_EQ(during, shown);
    w.put_record("Red graph is electrodes voltage [V]");
    ASSERT_TRUE(whole_picture(w, shown));
    EXPECT_EQ(shown, w.pixels());
  }
}

TEST(WindowText, FontOptionsAreParsed) {
  struct Case {
    const char* text;
    bool ok;
    const char* face;
    int height, width;
    bool best_fit;
  } cases[] = {
      {"t'Arial'h20w12b", true, "Arial", 20, 12, true},
      {"h14", true, "", 14, 0, false},
      {"t'Courier New'w8h16", true, "Courier New", 16, 8, false},
      {"T'Arial'H20W12B", true, "Arial", 20, 12, true},
      {"t'Arial'h20w12bv", true, "Arial", 20, 12, true},  // other letters select nothing
      {"t'Arial", false, "", 0, 0, false},
      {"t", false, "", 0, 0, false},
      {"hw12", false, "", 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto r = parse_font_options(c.text);
    ASSERT_EQ(r.has_value(), c.ok);
    if (!r) continue;
    EXPECT_EQ(r->face, c.face);
    EXPECT_EQ(r->height, c.height);
    EXPECT_EQ(r->width, c.width);
    EXPECT_EQ(r->best_fit, c.best_fit);
  }
}

// The plot labels: eight characters in the label font.
TEST(WindowText, LabelExtentInTheLabelFont) {
  Window w;
  EXPECT_EQ(w.f_getgtextextent("  -200.0"), 0);  // no font chosen yet
  w.initializefonts();
  w.f_setfont("t'Arial'h20w12b");
  ASSERT_FALSE(w.graphics_font_file().empty()) << "no face found for Arial";
  const int label = w.f_getgtextextent("  -200.0");
  // Average character width 12 pixels: eight label characters (two narrow
  // blanks among them) come to between 6 and 12 pixels each.
  EXPECT_GE(label, 8 * 6);
  EXPECT_LE(label, 8 * 12);
  // Blanks count; widths add up; figures have one width, so labels of one
  // layout line up.
  EXPECT_GT(w.f_getgtextextent(" "), 0);
  EXPECT_EQ(label, w.f_getgtextextent("  ") + w.f_getgtextextent("-200.0"));
  EXPECT_EQ(w.f_getgtextextent(" -20.0"), w.f_getgtextextent(" -80.0"));
  EXPECT_EQ(w.f_getgtextextent("  0.025 "), w.f_getgtextextent("  0.300 "));
  // Twice the width asked: about twice the extent.
  w.f_setfont("t'Arial'h20w24b");
  const int wide = w.f_getgtextextent("  -200.0");
  EXPECT_NEAR(wide, 2 * label, 8);
  // A malformed option text keeps the font that was set.
  w.f_setfont("t'Arial");
  EXPECT_EQ(w.f_getgtextextent("  -200.0"), wide);
}

TEST(WindowText, GraphicsTextIsDrawnTransparentlyFromTheCurrentPosition) {
  Window w;
  w.setbkcolor(kPaletteBrightWhite);
  w.FQclearscreen(0);
  w.f_setfont("t'Arial'h20w12b");
  const int width = w.f_getgtextextent("-200.0");
  // a grey line through the text's box
  w.setcolorrgb(0xC0C0C0);
  w.f_moveto(0, 110);
  w.lineto_w(1023, 110);
  w.setcolor(0);
  w.f_moveto(100, 100);
  w.f_outgtext("-200.0");
  EXPECT_EQ(w.current_position().xcoord, 100 + width);
  EXPECT_EQ(w.current_position().ycoord, 100);
  int ink = 0, grey_kept = 0;
  for (int y = 0; y < w.height(); ++y)
    for (int x = 0; x < w.width(); ++x) {
      const std::uint32_t p = w.pixel(x, y);
      if (p == 0xFFFFFFu || (y == 110 && p == 0xC0C0C0u)) {
        grey_kept += y == 110 && x >= 100 && x < 100 + width && p == 0xC0C0C0u;
        continue;
      }
      ++ink;
      EXPECT_GE(x, 100);
      EXPECT_LT(x, 100 + width);
      EXPECT_GE(y, 100);
      EXPECT_LT(y, 122);
    }
  EXPECT_GT(ink, 40);
  EXPECT_GT(grey_kept, 0);  // between the glyphs the line shows through
}

TEST(WindowText, GraphicsTextIsClippedToTheViewport) {
  Window w;
  w.f_setfont("t'Arial'h20w12b");
  w.setviewport(0, 0, 109, 767);
  w.f_moveto(100, 100);
  w.f_outgtext("8888");
  for (int y = 0; y < w.height(); ++y)
    for (int x = 110; x < w.width(); ++x) ASSERT_EQ(w.pixel(x, y), 0u) << x << "," << y;
}

}  // namespace
}  // namespace mardovex
