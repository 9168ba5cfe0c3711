// The main program: the physical constants, the start-up checks and reads of
// the settings files, the menu loop, the one calculation, and the closing
// lines. A failure anywhere ends the run at once; run_main_program reports it.
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "calculation/dialogue.h"
#include "calculation/stages.h"

namespace mardovex {
namespace {

using namespace std::string_view_literals;

// Values from which no calculation can come: a grid without an interval, an
// accuracy that can never be met, a chamber without a radius. The step form
// needs the grid alone: with a radius not above 0 no rise coordinate could
// ever be accepted. Each problem is named on the console with its value,
// followed by the pause of a save; true when none was found.
bool settings_can_serve(Run& run, std::string_view purpose, bool with_accuracies) {
  const std::string cannot = " cannot give " + std::string(purpose) + ": it must be ";
  std::vector<std::string> problems;
  if (run.N < 1) {
    problems.push_back("N = " + std::to_string(run.N) + cannot + "at least 1");
  }
  if (with_accuracies && !(run.EDGEACCURACY > 0.0)) {
    problems.push_back("EDGEACCURACY = " + setting_text(run.EDGEACCURACY) + cannot + "above 0");
  }
  if (with_accuracies && !(run.NEWTONACCURACY > 0.0)) {
    problems.push_back("NEWTONACCURACY = " + setting_text(run.NEWTONACCURACY) + cannot + "above 0");
  }
  if (!(run.RADIUS > 0.0)) {
    problems.push_back("RADIUS = " + setting_text(run.RADIUS) + cannot + "above 0");
  }
  if (problems.empty()) return true;
  for (const std::string& p : problems) say(run, p);
  empty_record(run);
  run.window.sleep_ms(kReadingPauseMs);
  return false;
}

// The menu loop; returns when the profiles of a calculation are loaded.
void menu_loop(Run& run) {
  for (;;) {
    const std::int32_t mode = menu_head(run);
    if (mode == 2) {
      edit_physical(run);
      continue;
    }
    if (mode == 3) {
      edit_settings(run);
      continue;
    }
    // Choices 1 and 4 work with the values as the settings files hold them.
    reread_settings(run);
    if (mode == 4) {
      if (settings_can_serve(run, "a step form", /*with_accuracies=*/false)) step_form(run);
      continue;
    }
    if (!settings_can_serve(run, "a calculation", /*with_accuracies=*/true)) continue;
    if (load_profiles(run)) return;
  }
}

void closing_lines(Run& run) {
  console_write_free(run.window, {""sv});
  console_write_free(run.window, {"The program has finished calculations"sv});
  // Waits for Enter and ignores what was typed; the end of the input is as
  // good as Enter here, since nothing more is asked.
  (void)run.window.get_record();
}

// A report that ends the run stands one blank line below the dialogue.
void report_end(Window& window, const std::string& text) {
  window.put_record("");
  report_to_user(window, text);
}

void report_failure(Window& window, int number, const std::string& message) {
  report_end(window, "Failure " + std::to_string(number) + ": " + message);
}

}  // namespace

void set_physical_constants(Run& run) {
  run.PI = 3.141592653589793;
  run.ECHARGE = 1.60218e-19;
  run.EMASS = 9.10939e-31;
  run.PMASS = 1.6726e-27;
  run.KBOLTZMANN = 1.3807e-23;
  run.BOHRRADIUS = 5.291772e-11f;
  run.RYDBERG = 13.605693;
}

int MARDOVEX(Run& run) {
  set_physical_constants(run);
  int exit_code = 0;
  if (startup_test(run)) {
    constant_mode_scan(run);
    startup_read(run);
    menu_loop(run);
    coefficient_setup(run);
    // A calculation that did not converge still shows and writes what the
    // last march left; it says so under the plot's legends, where the frame
    // cannot clear it away.
    const Outcome outcome = outer_iteration(run);
    final_plot(run);
    if (outcome == Outcome::NotConverged) {
      report_not_converged(run);
      exit_code = 2;
    }
    write_result_files(run);
  }
  closing_lines(run);
  return exit_code;
}

int run_main_program(Window& window, std::function<std::uint64_t()> seed_source) {
  try {
    Run run(window);
    run.seed_source = std::move(seed_source);
    return MARDOVEX(run);
  } catch (const Failure& f) {
    report_failure(window, f.number(), f.what());
  } catch (const std::bad_alloc&) {
    const Failure f = memory_failure();
    report_failure(window, f.number(), f.what());
  } catch (const std::exception& e) {
    // Not a failure the program knows by number; still a report, not a crash.
    report_end(window, std::string("Internal error: ") + e.what());
  }
  return 1;
}

}  // namespace mardovex
