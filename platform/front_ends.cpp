#include "platform/front_ends.h"

#include <cstdlib>
#include <exception>
#include <iostream>

#include "platform/clock.h"
#include "platform/temporary_files.h"

namespace mardovex {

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
  std::string line;
  if (!std::getline(in_, line)) return std::nullopt;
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

bool display_available() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    if (v && *v) return true;
  }
  return false;
}

std::string input_pending_status(std::string_view title) {
  return "Input pending in " + std::string(title);
}

std::string end_of_run_question(int exit_code) {
  return "Program Terminated with exit code " + std::to_string(exit_code) + "\nExit Window?";
}

void save_snapshot(const Window& window, const std::string& path) {
  if (path.empty()) return;
  if (!window.save_png(path)) std::cerr << "mardovex: cannot write the snapshot " << path << std::endl;
}

int run_in_window(const std::function<int(Window&)>& program) {
  std::string error;
  const char* forced = std::getenv("MARDOVEX_WINDOW");
  const auto kind = choose_front_end(forced, display_available(), error);
  if (!kind) {
    std::cerr << "mardovex: " << error << std::endl;
    return 1;
  }
  const char* snapshot_env = std::getenv("MARDOVEX_SNAPSHOT");
  const std::string snapshot = snapshot_env ? snapshot_env : "";
  Window window;

  if (*kind == FrontEndKind::Desktop) {
    std::string why;
    // The window takes Ctrl-C and SIGTERM as a request to close it.
    hand_interrupts_to_window(true);
    if (auto code = run_desktop(window, program, snapshot, why)) return *code;
    hand_interrupts_to_window(false);
    if (forced && *forced) {
      std::cerr << "mardovex: cannot open the window: " << why << std::endl;
      return 1;
    }
    // A display was announced but cannot be used: the terminal will do.
  }

  TerminalFrontEnd terminal(std::cin, std::cout);
  window.set_front_end(&terminal);
  int code = 1;
  try {
    code = program(window);
  } catch (const std::exception& e) {
    std::cerr << "mardovex: " << e.what() << std::endl;
  }
  std::cout.flush();
  save_snapshot(window, snapshot);
  window.set_front_end(nullptr);
  return code;
}

}  // namespace mardovex
