/*
 * Gives the text-record and file-unit entry points definitions in which only io_failure builds a
 * real value: every formatting, parsing, console-write and console-read call, and every FileUnit
 * operation except the constructor, destructor, is_open and path, ends in not_built, which throws
 * std::logic_error. The Layout constructor and the FileUnit constructor and destructor do nothing.
 * is_open reports false and path returns one empty static string, so a caller can query a unit
 * without an exception.
 */
#include "platform/text_records.h"

#include <stdexcept>

namespace mardovex {
// NOT BUILT YET: the text layer lands with its own work.
namespace {
[[noreturn]] void not_built() { throw std::logic_error("text layer not built yet"); }
}  // namespace
// The message for number 3, unit 10 and path /a/b reads "failure 3, unit 10, file /a/b", and the
// number is also passed to the Failure so a handler can test it without parsing the text.
Failure io_failure(int number, int unit, const std::string& path) {
  return Failure(number, "failure " + std::to_string(number) + ", unit " + std::to_string(unit) + ", file " + path);
}
std::string format_I(std::int32_t, int) { not_built(); }
std::string format_ES(double, int, int) { not_built(); }
std::string format_F(double, int, int) { not_built(); }
std::string format_A(std::string_view, int) { not_built(); }
std::string free_field(std::int32_t) { not_built(); }
std::string free_field(float) { not_built(); }
std::string free_field(double) { not_built(); }
Layout::Layout(std::string_view) {}
std::string write_fixed(const Layout&, std::span<const OutItem>) { not_built(); }
std::string write_fixed_text(std::size_t, const Layout&, std::initializer_list<OutItem>) { not_built(); }
std::vector<std::string> write_free(std::span<const OutItem>) { not_built(); }
void read_free(RecordSource&, std::span<const InItem>) { not_built(); }
ParseResult parse_number(std::string_view, std::int32_t&) { not_built(); }
ParseResult parse_number(std::string_view, float&) { not_built(); }
ParseResult parse_number(std::string_view, double&) { not_built(); }
void console_write_free(ConsoleDevice&, std::initializer_list<OutItem>) { not_built(); }
void console_write_fixed(ConsoleDevice&, const Layout&, std::initializer_list<OutItem>) { not_built(); }
void console_read(ConsoleDevice&, std::initializer_list<InItem>) { not_built(); }
struct FileUnit::State {};
FileUnit::FileUnit() = default;
FileUnit::~FileUnit() = default;
void FileUnit::open(std::string_view, std::string_view) { not_built(); }
bool FileUnit::at_end() { not_built(); }
void FileUnit::read(std::initializer_list<InItem>) { not_built(); }
void FileUnit::read(std::span<const InItem>) { not_built(); }
void FileUnit::write_fixed(const Layout&, std::initializer_list<OutItem>) { not_built(); }
void FileUnit::write_free(std::initializer_list<OutItem>) { not_built(); }
void FileUnit::write_record(std::string_view) { not_built(); }
void FileUnit::close() { not_built(); }
bool FileUnit::is_open() const { return false; }
// A function-local static gives the returned reference a lifetime beyond the call; nothing here
// writes to it, so it stays empty.
const std::string& FileUnit::path() const { static std::string p; return p; }
}  // namespace mardovex
