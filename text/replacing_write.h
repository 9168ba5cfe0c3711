#pragma once
// Writing a file so that a failure or a killed process never leaves it half
// written: the bytes go to a temporary file beside it, which takes its place
// only when the write is finished. What cannot be replaced is written in
// place: a device, a FIFO or a socket, and an existing file in a folder
// where no new file can be made. A symbolic link is followed and stays a
// link. The file unit writes every text file this way, and the window its
// pictures.
#include <sys/stat.h>

#include <string>
#include <string_view>

#include "text/temporary_files.h"

namespace mardovex {

// The temporary file of NAME is ".NAME.mardovex-" and six letters or digits
// (NAME cut to leave room in a folder entry), so that no file of the user's
// is taken for one.
bool is_temporary_file_name(std::string_view name, std::string_view file_name);

// The system refused: no permission, or a read-only file system.
bool access_refused(int err);

// open(2), again when a signal interrupts it.
int open_retrying(const char* path, int flags);

// The status of the file at `path`, a missing file being created empty
// first (a missing folder is not); the error number, or 0.
int stat_creating(const std::string& path, struct stat& st);

class ReplacingWrite {
 public:
  // The step that failed, with the system's error number: opening (or
  // making the temporary file), writing (the data, their sync, the close),
  // or the temporary file taking the file's place.
  enum class Step { kOpen, kWrite, kReplace };
  struct Error {
    Step step = Step::kOpen;
    int number = 0;
  };

  ReplacingWrite() = default;
  ~ReplacingWrite() { discard(); }
  ReplacingWrite(const ReplacingWrite&) = delete;
  ReplacingWrite& operator=(const ReplacingWrite&) = delete;

  // Starts the write of `path`. With `create_missing` a missing file is
  // created empty first, as opening any file of the program does; without,
  // a missing file appears only when the write is finished. Before the
  // temporary file is made, the leftovers of a killed write of the same
  // file go: regular files of the temporary pattern that no writer holds.
  // Every failure leaves the file as it was and nothing behind.
  bool start(const std::string& path, bool create_missing);
  bool write(std::string_view bytes);
  // The data reach the disk, the temporary file takes the file's place and
  // the file is closed (a failure of the close comes after the replacement).
  bool finish();
  // Drops an unfinished write: a replaced file stays as it was (a file
  // written in place keeps what reached it).
  void discard();

  const Error& error() const { return error_; }

 private:
  bool fail(Step step, int number);
  bool open_in_place(int flags);

  std::string target_;  // the file written (a link's target)
  std::string temp_;    // its stand-in until the finish; empty when written in place
  PendingTemporary pending_;
  int fd_ = -1;
  Error error_;
};

}  // namespace mardovex
