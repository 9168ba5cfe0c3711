#pragma once
// The stages of the main program, in the order of the flow. Each works on
// the run data in place.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "calculation/run.h"

namespace mardovex {

// ---- main program (main_program.cpp) ---------------------------------------
void set_physical_constants(Run& run);
// The whole run; returns the exit code (0 ordinary end, 2 not converged).
// Failures propagate as exceptions.
int MARDOVEX(Run& run);
// What the program thread runs: MARDOVEX inside the failure report (window
// and standard error); returns the exit code (1 after a failure).
int run_main_program(Window& window, std::function<std::uint64_t()> seed_source);

// ---- arrays (run.cpp) --------------------------------------------------------
// Memory is measured when it is asked for: what the system could back now
// (available memory and free swap, capped by an address-space limit), or
// what a source set here says (tests). nullptr: the system. Returns the
// source it replaces.
using MemorySource = std::uint64_t (*)();
MemorySource set_memory_source(MemorySource source);
// What a file in the form of /proc/meminfo says memory and swap can give
// now, in bytes: MemAvailable and SwapFree. nullopt when the file cannot be
// read or has no MemAvailable (an old kernel): the system's figure then
// comes from sysinfo.
std::optional<std::uint64_t> meminfo_available(const char* path);
// Failure 179 when the byte size of an array of n elements cannot be
// represented, 41 when `arrays` such arrays cannot be had at once.
void check_memory_for(std::int64_t arrays, std::int64_t n);
// An array of n elements holding NaN, with the failures above.
GridArray create_array(std::int64_t n);
// Grows an array to n elements (new ones NaN), with the same failures.
void grow_array(GridArray& array, std::int64_t n);

// The grid arrays of a calculation: those of the loading step, CONST1 to
// CONST5, and those of the set-up.
constexpr std::size_t kCalculationArrays = 20;
std::array<GridArray*, kCalculationArrays> calculation_arrays(Run& run);
// Gives them back (to the system as well), as before a calculation that
// follows a refused one.
void release_calculation_arrays(Run& run);

// ---- settings files (settings.cpp) -------------------------------------------
bool startup_test(Run& run);  // false: a reset question was answered 0
void startup_read(Run& run);
// The values a reset file is written with; NEUTRALTEMP comes from
// KBOLTZMANN and ECHARGE, so the physical constants must be set first.
void set_default_physical_parameters(Run& run);
void set_default_program_settings(Run& run);
void write_physical_file(Run& run);  // the rewrite from memory
void write_settings_file(Run& run);
void save_physical(Run& run);  // rewrite, confirmation, pause
void save_settings(Run& run);
void reread_settings(Run& run);  // both files, then H = RADIUS/N

// ---- listing and menu (menu.cpp) ---------------------------------------------
std::int32_t menu_head(Run& run);

// ---- editor and profile writers (editor.cpp, profiles.cpp) -------------------
void edit_physical(Run& run);  // ends with save_physical
void edit_settings(Run& run);  // ends with save_settings
void step_form(Run& run);      // "Electrodes voltage.txt" as a step

// ---- calculation (loading.cpp, setup.cpp, march.cpp, solver.cpp, results.cpp) -
void constant_mode_scan(Run& run);
// false: a message naming the problem was shown; back to the menu head. The
// grid has at least one interval: the menu refuses a smaller one first.
bool load_profiles(Run& run);
void coefficient_setup(Run& run);
// The floating electrodes in use: FLOATINGNUMBER while they are on, none
// while they are off.
std::int64_t floating_electrodes(const Run& run);
enum class Outcome { Converged, NotConverged };
Outcome outer_iteration(Run& run);
// The record that names the edge error a calculation ended with, above its
// accuracy. Written after the final plot's legends, so it stays on the
// window under the plot.
void report_not_converged(Run& run);
void write_result_files(Run& run);

// ---- plots (plot.cpp) ----------------------------------------------------------
void display_setup(Run& run);  // display ranges and tick steps at a stage start
// With autoranging off and a typed voltage range the frame cannot show: one
// record naming UMIN and UMAX and that the automatic range is used instead.
void report_voltage_range(Run& run);
void live_frame(Run& run);
void final_plot(Run& run);
void AXIS(Run& run, float XMIN, float XMAX, float YMIN, float YMAX, float XSTEP, float YSTEP,
          float XORIGIN, float YORIGIN);

}  // namespace mardovex
