#include "front_ends/front_ends.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <new>
#include <system_error>

#include "front_ends/clock.h"

namespace mardovex {

DescriptorInput::int_type DescriptorInput::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_, sizeof buffer_);
    if (n > 0) {
      setg(buffer_, buffer_, buffer_ + n);
      return traits_type::to_int_type(*gptr());
    }
    if (n == 0) return traits_type::eof();
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd wait{fd_, POLLIN, 0};
      if (::poll(&wait, 1, -1) >= 0 || errno == EINTR) continue;
    }
    throw std::system_error(errno, std::generic_category(), "read");
  }
}

void read_standard_input_from_descriptor() {
  static DescriptorInput standard_input(STDIN_FILENO);
  std::cin.rdbuf(&standard_input);
}

TypedLine append_typed(std::string& typing, std::string_view text) {
  if (text.size() > kMaxConsoleLine - std::min(typing.size(), kMaxConsoleLine)) {
    std::string().swap(typing);
    return TypedLine::TooLong;
  }
  try {
    typing.append(text);
  } catch (const std::bad_alloc&) {
    std::string().swap(typing);
    return TypedLine::NoMemory;
  }
  return TypedLine::Kept;
}

void erase_last_character(std::string& typing) {
  while (!typing.empty() && (static_cast<unsigned char>(typing.back()) & 0xC0) == 0x80) typing.pop_back();
  if (!typing.empty()) typing.pop_back();
}

TerminalFrontEnd::TerminalFrontEnd(std::istream& in, std::ostream& out,
                                   std::function<void(int)> sleeper)
    : in_(in), out_(out), sleeper_(std::move(sleeper)) {}

void TerminalFrontEnd::record_written(std::string_view record) {
  // Output that cannot be written (a closed pipe, a full device) is dropped
  // and the run goes on; each record tries again, as a full device may have
  // room again.
  out_.clear();
  out_ << record << '\n';
  out_.flush();  // progress lines show while the calculation runs
}

std::optional<std::string> TerminalFrontEnd::read_line() {
  out_.flush();
  using traits = std::char_traits<char>;
  std::streambuf* buffer = in_.rdbuf();
  if (in_.bad() || !buffer) throw console_failure(kReadError);
  if (!in_.good()) return std::nullopt;  // an earlier read met the end: it stays ended
  // Read through the buffer itself, a character at a time, so that the
  // line never grows past its bound and a read error is not taken for the
  // end of the input.
  std::string line;
  try {
    for (;;) {
      const traits::int_type c = buffer->sbumpc();
      if (traits::eq_int_type(c, traits::eof())) {
        if (line.empty()) {
          in_.setstate(std::ios_base::eofbit | std::ios_base::failbit);
          return std::nullopt;
        }
        in_.setstate(std::ios_base::eofbit);  // a last line without its line end
        break;
      }
      if (c == '\n') break;
      // (a CR may follow a line of the full length: it belongs to a CR LF end)
      if (line.size() >= kMaxConsoleLine && !(line.size() == kMaxConsoleLine && c == '\r')) {
        throw console_failure(kSyntaxError);
      }
      line.push_back(traits::to_char_type(c));
    }
  } catch (const Failure&) {
    throw;
  } catch (const std::bad_alloc&) {
    std::string().swap(line);
    throw console_failure(kInsufficientMemory);
  } catch (const std::exception&) {
    in_.setstate(std::ios_base::badbit);
    throw console_failure(kReadError);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();  // typed on another system
  return line;
}

void TerminalFrontEnd::sleep_ms(int ms) {
  if (sleeper_) sleeper_(ms);
  else sleep_for_ms(ms);
}

std::optional<FrontEndKind> choose_front_end(const char* forced, bool display, std::string& error) {
  const std::string_view value = forced ? forced : "";
  if (value.empty()) return display ? FrontEndKind::Desktop : FrontEndKind::Terminal;
  if (value == "window") return FrontEndKind::Desktop;
  if (value == "terminal") return FrontEndKind::Terminal;
  error = "MARDOVEX_WINDOW must be \"window\" or \"terminal\", not \"" + std::string(value) + "\"";
  return std::nullopt;
}

std::string announced_displays() {
  std::string text;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    if (!v || !*v) continue;
    if (!text.empty()) text += ", ";
    text += std::string(name) + "=" + v;
  }
  return text;
}

bool display_available() { return !announced_displays().empty(); }

PicturePlacement fit_picture(int pw, int ph, int ow, int oh) {
  if (pw <= 0 || ph <= 0 || ow <= 0 || oh <= 0) return {0, 0, std::max(ow, 0), std::max(oh, 0)};
  // The side that limits decides; the other follows, rounded, within the area.
  int w = ow, h = oh;
  if (static_cast<long long>(ow) * ph <= static_cast<long long>(oh) * pw) {
    h = std::min(oh, static_cast<int>(std::lround(static_cast<double>(ow) * ph / pw)));
  } else {
    w = std::min(ow, static_cast<int>(std::lround(static_cast<double>(oh) * pw / ph)));
  }
  return {(ow - w) / 2, (oh - h) / 2, std::max(w, 1), std::max(h, 1)};
}

PicturePlacement opening_size(int pw, int ph, int avail_w, int avail_h, double density) {
  if (!(density > 0.0) || !std::isfinite(density)) density = 1.0;
  const int w = std::max(1, static_cast<int>(std::lround(pw / density)));
  const int h = std::max(1, static_cast<int>(std::lround(ph / density)));
  if (avail_w <= 0 || avail_h <= 0 || (w <= avail_w && h <= avail_h)) return {0, 0, w, h};
  const PicturePlacement fitted = fit_picture(w, h, avail_w, avail_h);
  return {0, 0, fitted.w, fitted.h};
}

PicturePoint point_in_picture(const PicturePlacement& placed, int pw, int ph, int x, int y) {
  if (placed.w <= 0 || placed.h <= 0) return {-1, -1};
  const auto scale = [](int v, int origin, int shown, int full) {
    return static_cast<int>(std::floor((v - origin) * static_cast<double>(full) / shown));
  };
  return {scale(x, placed.x, placed.w, pw), scale(y, placed.y, placed.h, ph)};
}

std::string input_pending_status(std::string_view title) {
  return "Input pending in " + std::string(title);
}

std::string end_of_run_question(int exit_code) {
  return "Program Terminated with exit code " + std::to_string(exit_code) + "\nExit Window?";
}

bool save_snapshot(const Window& window, const std::string& path) {
  if (path.empty()) return true;
  std::string reason;
  if (window.save_png(path, &reason)) return true;
  report_on_stderr("cannot write the snapshot " + path + ": " + reason);
  return false;
}

int exit_code_after_snapshot(int code, bool snapshot_written) {
  return code == 0 && !snapshot_written ? 1 : code;
}

int run_to_the_end(Window& window, const std::function<int(Window&)>& program, const std::string& snapshot) {
  int code = 1;
  try {
    code = program(window);
  } catch (const std::exception& e) {
    report_on_stderr(e.what());
  }
  std::cout.flush();
  window.finish_picture();
  const bool saved = save_snapshot(window, snapshot);
  return exit_code_after_snapshot(code, saved);
}

int run_in_window(const std::function<int(Window&)>& program) {
  std::string error;
  const char* forced = std::getenv("MARDOVEX_WINDOW");
  const bool display = display_available();
  const auto kind = choose_front_end(forced, display, error);
  if (!kind) {
    report_on_stderr(error);
    return 1;
  }
  const char* snapshot_env = std::getenv("MARDOVEX_SNAPSHOT");
  const std::string snapshot = snapshot_env ? snapshot_env : "";
  Window window;

  if (*kind == FrontEndKind::Desktop) {
    // Asked for without a display: say so before the window library is
    // started at all (it would print complaints of its own first).
    if (!display) {
      report_on_stderr("cannot open the window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
      return 1;
    }
    std::string why;
    if (auto code = run_desktop(window, program, snapshot, why)) return *code;
    if (forced && *forced) {
      report_on_stderr("cannot open the window: " + why);
      return 1;
    }
    // A display was announced but cannot be used: the terminal will do.
  }

  TerminalFrontEnd terminal(std::cin, std::cout);
  window.set_front_end(&terminal);
  const int code = run_to_the_end(window, program, snapshot);
  window.set_front_end(nullptr);
  return code;
}

}  // namespace mardovex
