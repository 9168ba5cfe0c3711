#pragma once
// A failure ends the run: the program thread catches it at its top, reports
// the number and the message, and exits with code 1. Nothing below that top
// catches it.
#include <stdexcept>
#include <string>

namespace mardovex {

class Failure : public std::runtime_error {
 public:
  Failure(int number, std::string message)
      : std::runtime_error(message), number_(number) {}
  int number() const { return number_; }  // the message is what()

 private:
  int number_;
};

// Failure numbers of the text layer and of array creation.
enum FailureNumber : int {
  kPermissionDenied = 9,     // "permission to access file denied, unit %d, file %s"
  kEndOfFile = 24,           // "end-of-file during read, unit %d, file %s"
  kFileNotFound = 29,        // "file not found, unit %d, file %s"
  kOpenFailure = 30,         // "open failure, unit %d, file %s"
  kWriteError = 38,          // "error during write, unit %d, file %s"
  kReadError = 39,           // "error during read, unit %d, file %s"
  kInsufficientMemory = 41,  // "insufficient virtual memory"
  kSyntaxError = 59,         // "list-directed I/O syntax error, unit %d, file %s"
  kConversionError = 64,     // "input conversion error, unit %d, file %s"
  kSizeOverflow = 179,       // "Cannot allocate array - overflow on array size calculation."
};

// The failure of a text-layer operation on a unit and file, with the message
// of its number filled in.
Failure io_failure(int number, int unit, const std::string& path);
// The failure of memory the system refuses (41).
Failure memory_failure();

// The failure number of an open (or of creating the file that replaces
// another) that the system refused with `err`: no permission or a read-only
// file system is 9, a missing file or folder 29, a full disk or quota 38,
// anything else 30.
int open_failure_number(int err);

}  // namespace mardovex
