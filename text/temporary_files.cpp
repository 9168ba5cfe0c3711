#include "text/temporary_files.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace mardovex {

namespace {

// A slot is free, being filled by its writer, naming a file its writer is
// creating, holding a pending file, taken by an ending process (never given
// back), or given up by a writer that found it taken when its file was made.
enum SlotState : int { kFree = 0, kFilling = 1, kCreating = 2, kPending = 3, kTaken = 4, kGivenUp = 5 };

struct Slot {
  std::atomic<int> state{kFree};
  pid_t writer = 0;  // the thread of the writer, set before kCreating
  char path[PATH_MAX];
};

static_assert(std::atomic<int>::is_always_lock_free, "slot states are touched by a signal handler");
static_assert(std::atomic<bool>::is_always_lock_free, "the ending flag is touched by a signal handler");

// One file unit writes one file at a time; a few more slots cover tests and
// helpers with units of their own.
constexpr int kSlots = 8;
Slot g_slots[kSlots];
std::atomic<bool> g_ending{false};
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

[[noreturn]] void wait_for_the_end() {
  for (;;) ::pause();
}

// A file being created on another thread when the process began to end may
// appear after our unlink: its writer removes it and gives the slot up, and
// the ending waits for that (a while at most: an open that hangs must not
// keep the process alive).
void wait_for_writer(const Slot& slot) {
  const timespec tick{0, 1000000};
  for (int i = 0; i < 2000 && slot.state.load() != kGivenUp; ++i) ::nanosleep(&tick, nullptr);
}

void write_stderr(const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = ::write(STDERR_FILENO, text, left);
    if (n > 0) {
      text += n;
      left -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

const char* ending_line(int sig) {
  switch (sig) {
    case SIGINT: return "mardovex: interrupted by SIGINT\n";
    case SIGTERM: return "mardovex: interrupted by SIGTERM\n";
    case SIGHUP: return "mardovex: interrupted by SIGHUP\n";
    default: return "mardovex: interrupted by a signal\n";
  }
}

extern "C" void on_ending_signal(int sig) {
  remove_temporary_files();
  write_stderr(ending_line(sig));
  // End as the signal itself would, so that a shell sees 128 + its number
  // and knows the program was interrupted.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(sig);
  ::_exit(128 + sig);
}

void set_handler(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // While one ending signal is handled the others wait.
  for (const int other : kEndingSignals) sigaddset(&action.sa_mask, other);
  action.sa_flags = SA_RESTART;
  ::sigaction(sig, &action, nullptr);
}

// A closed standard stream would hand its number to the next file opened,
// and console text would then land in that file.
void fill_closed_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int null_fd = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null_fd >= 0 && null_fd != fd) {
      ::dup2(null_fd, fd);
      ::close(null_fd);
    }
  }
}

}  // namespace

void install_process_signal_handling() {
  fill_closed_standard_streams();
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  for (const int sig : kEndingSignals) {
    // A signal ignored by whoever started us (nohup, a background job)
    // stays ignored.
    struct sigaction current {};
    if (::sigaction(sig, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    set_handler(sig, on_ending_signal);
  }
}

void remove_temporary_files() {
  // A second ending (another signal on another thread, or the window closed
  // meanwhile) leaves the work to the first, which ends the process.
  if (g_ending.exchange(true)) wait_for_the_end();
  const pid_t self = ::gettid();
  for (Slot& slot : g_slots) {
    const int was = slot.state.exchange(kTaken);
    if (was == kPending || was == kCreating) ::unlink(slot.path);
    // On the writer's own thread (a signal handler) its open has returned
    // or will never run; on another it may still make the file.
    if (was == kCreating && slot.writer != self) wait_for_writer(slot);
  }
}

bool PendingTemporary::hold(std::string_view path) {
  release();
  if (path.size() >= PATH_MAX) return false;
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (!g_slots[i].state.compare_exchange_strong(expected, kFilling)) {
      if (expected == kTaken) wait_for_the_end();
      continue;
    }
    std::memcpy(g_slots[i].path, path.data(), path.size());
    g_slots[i].path[path.size()] = '\0';
    g_slots[i].writer = ::gettid();
    expected = kFilling;
    // Taken meanwhile: the process is ending, and the file must not be made.
    if (!g_slots[i].state.compare_exchange_strong(expected, kCreating)) wait_for_the_end();
    slot_ = i;
    return true;
  }
  return false;
}

void PendingTemporary::created(bool made) {
  if (slot_ < 0) return;
  Slot& slot = g_slots[slot_];
  int expected = kCreating;
  if (slot.state.compare_exchange_strong(expected, made ? kPending : kFree)) {
    if (!made) slot_ = -1;
    return;
  }
  // Taken while the file was made: the ending process may have looked for
  // it too early, so it goes here.
  if (made) ::unlink(slot.path);
  slot.state.store(kGivenUp);
  wait_for_the_end();
}

void PendingTemporary::release() {
  if (slot_ < 0) return;
  int expected = kPending;
  // Taken: the ending process removes the file and ends; this writer must
  // not go on to another file.
  if (!g_slots[slot_].state.compare_exchange_strong(expected, kFree)) {
    expected = kCreating;  // dropped before its creation was told
    if (!g_slots[slot_].state.compare_exchange_strong(expected, kFree)) wait_for_the_end();
  }
  slot_ = -1;
}

}  // namespace mardovex
