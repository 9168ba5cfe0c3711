// Failure messages of the text layer and the console unit.
#include "text/text_records.h"

namespace mardovex {

namespace {

const char* message_pattern(int number) {
  switch (number) {
    case kPermissionDenied:
      return "permission to access file denied, unit %d, file %s";
    case kEndOfFile:
      return "end-of-file during read, unit %d, file %s";
    case kFileNotFound:
      return "file not found, unit %d, file %s";
    case kOpenFailure:
      return "open failure, unit %d, file %s";
    case kWriteError:
      return "error during write, unit %d, file %s";
    case kReadError:
      return "error during read, unit %d, file %s";
    case kSyntaxError:
      return "list-directed I/O syntax error, unit %d, file %s";
    case kConversionError:
      return "input conversion error, unit %d, file %s";
    default:
      return nullptr;
  }
}

}  // namespace

Failure io_failure(int number, int unit, const std::string& path) {
  const char* pattern = message_pattern(number);
  std::string message;
  if (pattern == nullptr) {
    message = "input/output failure " + std::to_string(number) + ", unit " + std::to_string(unit) + ", file " + path;
  } else {
    // The patterns hold exactly one %d and one %s, in that order.
    const std::string_view p(pattern);
    const std::size_t d = p.find("%d");
    const std::size_t s = p.find("%s");
    message.append(p.substr(0, d));
    message.append(std::to_string(unit));
    message.append(p.substr(d + 2, s - d - 2));
    message.append(path);
    message.append(p.substr(s + 2));
  }
  return Failure(number, std::move(message));
}

Failure memory_failure() { return Failure(kInsufficientMemory, "insufficient virtual memory"); }

// ---- the console -----------------------------------------------------------

Failure console_failure(int number) {
  if (number == kInsufficientMemory) return memory_failure();
  return io_failure(number, kConsoleInputUnit, kConsoleName);
}

void console_write_free(ConsoleDevice& console, std::initializer_list<OutItem> items) {
  for (const std::string& record : write_free(std::span<const OutItem>(items.begin(), items.size()))) {
    console.put_record(record);
  }
}

void console_write_fixed(ConsoleDevice& console, const Layout& layout, std::initializer_list<OutItem> items) {
  console.put_record(write_fixed(layout, items));
}

namespace {

// The typed lines as records. The end of the input is the console's end of
// file; a line typed or piped with a Windows line end keeps no CR.
class ConsoleRecords : public RecordSource {
 public:
  explicit ConsoleRecords(ConsoleDevice& console) : console_(console) {}
  std::optional<std::string> next_record() override {
    std::optional<std::string> line = console_.get_record();
    if (line && !line->empty() && line->back() == '\r') line->pop_back();
    return line;
  }
  Failure failure(int number) const override { return console_failure(number); }

 private:
  ConsoleDevice& console_;
};

}  // namespace

void console_read(ConsoleDevice& console, std::initializer_list<InItem> items) {
  ConsoleRecords source(console);
  read_free(source, std::span<const InItem>(items.begin(), items.size()));
}

}  // namespace mardovex
