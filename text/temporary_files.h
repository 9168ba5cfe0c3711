#pragma once
// The temporary files of writes under way, known to the whole process so that
// an ending process removes them: a signal that ends it (SIGINT, SIGTERM,
// SIGHUP) or the desktop window closed while the program works. The list
// is a fixed table that a signal handler may walk.
#include <string_view>

namespace mardovex {

// The process's handling of the system's signals and standard streams, set
// once at the start of main:
// - standard input, output and error that are closed become /dev/null, so
//   that no file the program opens takes their numbers;
// - SIGPIPE and SIGXFSZ are ignored: console output nobody reads is dropped,
//   and a file-size limit makes a write fail like any other write error;
// - SIGINT, SIGTERM and SIGHUP remove the pending temporary files, write
//   "mardovex: interrupted by SIG..." on standard error and end the process
//   as the signal would (exit status 128 + its number); a signal that the
//   starting process left ignored (nohup) stays ignored.
void install_process_signal_handling();

// For a process about to end by its own hand: removes every pending
// temporary file. A write under way on another thread stops for good at its
// next step of creating, renaming or removing a temporary file. Safe in a
// signal handler.
void remove_temporary_files();

// One pending temporary file: registered before it is created, told whether
// the creation made it, released once it has been renamed or removed.
class PendingTemporary {
 public:
  PendingTemporary() = default;
  ~PendingTemporary() { release(); }
  PendingTemporary(const PendingTemporary&) = delete;
  PendingTemporary& operator=(const PendingTemporary&) = delete;

  // Registers `path` (false when it cannot be: the table is full or the
  // path too long; the file is then removed only by its writer).
  bool hold(std::string_view path);
  // After the attempt to create the file: `made` false releases it. When
  // the process began to end meanwhile, the file made is removed here and
  // the writer goes no further.
  void created(bool made);
  void release();

 private:
  int slot_ = -1;
};

}  // namespace mardovex
