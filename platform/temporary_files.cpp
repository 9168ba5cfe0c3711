#include "platform/temporary_files.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iterator>

namespace mardovex {

namespace {

// A slot is free, being filled by its writer, holding a pending file, or
// taken by an ending process (never given back).
enum SlotState : int { kFree = 0, kFilling = 1, kPending = 2, kTaken = 3 };

struct Slot {
  std::atomic<int> state{kFree};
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
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTERM);
  sigaddset(&action.sa_mask, SIGHUP);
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
  for (Slot& slot : g_slots) {
    if (slot.state.exchange(kTaken) == kPending) ::unlink(slot.path);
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
    expected = kFilling;
    // Taken meanwhile: the process is ending, and the file must not be made.
    if (!g_slots[i].state.compare_exchange_strong(expected, kPending)) wait_for_the_end();
    slot_ = i;
    return true;
  }
  return false;
}

void PendingTemporary::release() {
  if (slot_ < 0) return;
  int expected = kPending;
  // Taken: the ending process removes the file and ends; this writer must
  // not go on to another file.
  if (!g_slots[slot_].state.compare_exchange_strong(expected, kFree)) wait_for_the_end();
  slot_ = -1;
}

}  // namespace mardovex
