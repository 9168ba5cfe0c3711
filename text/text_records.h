#pragma once
// Text records: every file and console exchange of the program is a sequence
// of whole records (lines). Records are written with a fixed layout such as
// "(ES11.4, A, I1)" (always exactly one record, however long) or in free
// format (type-dependent fields, wrapped at 80 columns); they are read in
// free format only.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "text/failure.h"

namespace mardovex {

// One item of a write: 32-bit integer, single, double, or text.
using OutItem = std::variant<std::int32_t, float, double, std::string_view>;
// One item of a read: where the value goes.
using InItem = std::variant<std::int32_t*, float*, double*>;

// ---- number forms --------------------------------------------------------

std::string format_I(std::int32_t value, int w);  // In
std::string format_ES(double value, int w, int d);  // ESw.d
std::string format_F(double value, int w, int d);   // Fw.d
std::string format_A(std::string_view text, int w);  // Aw; w = 0: A (own length)

// Free-format number fields: integer 12 columns; single 15 (7 decimals);
// double 24 (15 decimals).
std::string free_field(std::int32_t value);
std::string free_field(float value);
std::string free_field(double value);

// ---- fixed layouts -------------------------------------------------------

// A parsed layout such as "(A5, ES11.4, A)". Parse once, use many times.
class Layout {
 public:
  struct Field {
    enum Kind { I, ES, F, A } kind;
    int w = 0;  // 0 for A without width
    int d = 0;
  };
  explicit Layout(std::string_view notation);  // std::invalid_argument when malformed
  const std::vector<Field>& fields() const { return fields_; }

 private:
  std::vector<Field> fields_;
};

// The fields formatted and joined with nothing between them: one record.
std::string write_fixed(const Layout& layout, std::span<const OutItem> items);
inline std::string write_fixed(const Layout& layout, std::initializer_list<OutItem> items) {
  return write_fixed(layout, std::span<const OutItem>(items.begin(), items.size()));
}
// The same written into a text of `length` characters (blank-filled or cut).
std::string write_fixed_text(std::size_t length, const Layout& layout,
                             std::initializer_list<OutItem> items);

// ---- free format ---------------------------------------------------------

// The records of one free-format write (at least one; no items gives one
// empty record).
std::vector<std::string> write_free(std::span<const OutItem> items);
inline std::vector<std::string> write_free(std::initializer_list<OutItem> items) {
  return write_free(std::span<const OutItem>(items.begin(), items.size()));
}

// Where a free-format read takes its records from (the console is one).
class RecordSource {
 public:
  virtual ~RecordSource() = default;
  // The next record, or nullopt at the end of the input.
  virtual std::optional<std::string> next_record() = 0;
  // The failure of `number` on this source (unit and path filled in).
  virtual Failure failure(int number) const = 0;
};

// Reads one value per item, starting at the next record (blanks, tabs,
// commas and record ends separate values; r*c repeats; "/" ends the read and
// leaves the remaining items unchanged). With no items, one record is
// consumed. Throws the end-of-file, syntax or conversion failure.
void read_free(RecordSource& source, std::span<const InItem> items);

// Converts one value of free-format input for an item: Syntax when the text
// is not a number (out unchanged), Overflow when a real is beyond its type.
// Reals are rounded once to their own precision; integers are truncated
// toward zero, -2147483648 when out of range; tiny reals become zero.
enum class ParseResult { Ok, Syntax, Overflow };
ParseResult parse_number(std::string_view text, std::int32_t& out);
ParseResult parse_number(std::string_view text, float& out);
ParseResult parse_number(std::string_view text, double& out);

// ---- the console ---------------------------------------------------------

// The console as the text layer sees it: records out, typed lines in. The
// window implements it.
class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;
  virtual void put_record(std::string_view record) = 0;
  // Blocks until the user completes a line; nullopt when input has ended.
  virtual std::optional<std::string> get_record() = 0;
};

// The console in failure reports (only its reads can fail): unit 5, the
// file named "console".
constexpr int kConsoleInputUnit = 5;
inline constexpr const char* kConsoleName = "console";

// The failure of a console read of `number`: the console's input failure,
// or failure 41 for memory the system refuses (kInsufficientMemory).
Failure console_failure(int number);

void console_write_free(ConsoleDevice& console, std::initializer_list<OutItem> items);
void console_write_fixed(ConsoleDevice& console, const Layout& layout,
                         std::initializer_list<OutItem> items);
// End of console input is the end-of-file failure of the console.
void console_read(ConsoleDevice& console, std::initializer_list<InItem> items);

// ---- the file unit -------------------------------------------------------

// The one file unit (number 67) through which every file is read and
// written, one file at a time. Paths are folder + '/' + name relative to the
// working directory. Opening a missing file creates it empty; a missing
// folder is failure 29; the file itself is opened at the first read or
// write, for that one. Writing goes to a temporary file beside the file
// (beside a symbolic link's target) that replaces it on close, so a failure
// never leaves a file half written; a device, FIFO or socket, and a file in a
// folder where no new file can be made, are written in place. Records are
// written with CR LF; CR LF, LF and a last line without a line end are all
// read as records.
//
// An opened file is read or written, never both: the first at_end or read
// makes it a file being read (the whole file is read then), the first write
// makes it a file being written (it starts empty). Opening another file
// closes a file being read and drops an unclosed write. Failures carry unit
// 67 and the absolute path of the file.
class FileUnit {
 public:
  static constexpr int kUnitNumber = 67;
  FileUnit();
  ~FileUnit();  // an unclosed write is discarded, the old file kept whole
  FileUnit(const FileUnit&) = delete;
  FileUnit& operator=(const FileUnit&) = delete;

  void open(std::string_view folder, std::string_view name);
  bool at_end();  // no record after the position
  void read(std::initializer_list<InItem> items);
  void read(std::span<const InItem> items);
  void write_fixed(const Layout& layout, std::initializer_list<OutItem> items);
  void write_free(std::initializer_list<OutItem> items);
  void write_record(std::string_view record);
  void close();
  bool is_open() const;
  const std::string& path() const;

  // The bytes of a file read go back to the system when it is closed. While
  // a reading step lives, they are kept instead for the next file's read to
  // reuse, and go back when the last step ends: for a step that reads
  // several large files one after the other.
  class ReadingStep {
   public:
    explicit ReadingStep(FileUnit& unit);
    ~ReadingStep();
    ReadingStep(const ReadingStep&) = delete;
    ReadingStep& operator=(const ReadingStep&) = delete;

   private:
    FileUnit& unit_;
  };

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace mardovex
