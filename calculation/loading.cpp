// The profile files of "Input files": the constant-mode scan at start, and
// the loading step of a calculation that puts the plasma profiles onto the
// grid and takes the electrode voltage file as the grid itself.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "calculation/dialogue.h"
#include "calculation/stages.h"
#include "numerics/numerics.h"

namespace mardovex {

namespace {

// C becomes the common value of the file's records, or -1.0 when they
// differ. Reading stops at the first differing value.
void scan_file(Run& run, std::string_view name, double& C) {
  run.file.open(kInputFolder, name);
  double TEMP = 0.0;
  run.file.read({&TEMP, &C});
  while (!run.file.at_end() && C != -1.0) {
    double TEMP2 = 0.0;
    run.file.read({&TEMP, &TEMP2});
    if (!(TEMP2 == C)) C = -1.0;
  }
  run.file.close();
}

// A refusal: what is wrong, with the counts, then a pause so that it can be
// read before the menu clears the window.
void refuse(Run& run, std::string_view name, std::int64_t records,
            std::initializer_list<OutItem> reason) {
  const std::string head =
      "Cannot calculate: file '" + std::string(name) + "' in '" + std::string(kInputFolder) + "'";
  say(run, head);
  console_write_free(run.window, {std::string_view("holds"), clamp_to_int32(records),
                                  std::string_view("records; the grid has"),
                                  clamp_to_int32(static_cast<std::int64_t>(run.N) + 1),
                                  std::string_view("points.")});
  console_write_free(run.window, reason);
  run.window.sleep_ms(kReadingPauseMs);
}

// One plasma profile onto the grid: copied by position when the file holds
// one record per grid point, interpolated otherwise.
bool load_plasma_profile(Run& run, std::string_view name, GridArray& profile) {
  const std::int64_t points = static_cast<std::int64_t>(run.N) + 1;
  std::int64_t K = 0;
  run.file.open(kInputFolder, name);
  while (!run.file.at_end()) {
    K = K + 1;
    // A file longer than the grid is loaded whole.
    grow_array(run.X, K);
    grow_array(run.Y, K);
    run.file.read({&run.X(K), &run.Y(K)});
  }
  run.file.close();

  if (K == points) {
    for (std::int64_t i = 1; i <= points; ++i) {
      run.R(i) = run.X(i);
      profile(i) = run.Y(i);
    }
    return true;
  }
  if (K == 0) {
    refuse(run, name, K, {std::string_view("A profile needs at least one record.")});
    return false;
  }
  if (run.INTERMODE < 1 || run.INTERMODE > 3) {
    refuse(run, name, K,
           {std::string_view("It needs interpolation, but the order"), run.INTERMODE,
            std::string_view("is not 1, 2 or 3.")});
    return false;
  }
  if (K > std::numeric_limits<std::int32_t>::max()) {
    refuse(run, name, K, {std::string_view("That is too many records to interpolate.")});
    return false;
  }
  std::int32_t POINTNUMBER = static_cast<std::int32_t>(K);
  INTERPOLATION(run.X, run.Y, run.R, profile, POINTNUMBER, run.N, run.H, run.INTERMODE);
  return true;
}

// The four files onto the grid's arrays. Their bytes share one buffer, which
// goes back when the last is read, before the rest of the calculation's
// arrays are made.
bool load_profile_files(Run& run) {
  const std::int64_t points = static_cast<std::int64_t>(run.N) + 1;
  const FileUnit::ReadingStep step(run.file);
  if (!load_plasma_profile(run, "Electron density.txt", run.ELECTRONCONC)) return false;
  if (!load_plasma_profile(run, "Electron temperature.txt", run.ELECTRONTEMP)) return false;
  if (!load_plasma_profile(run, "Background gas density.txt", run.NEUTRALCONC)) return false;

  // The electrode voltage file is the grid: its radii become R.
  std::int64_t K = 0;
  run.file.open(kInputFolder, "Electrodes voltage.txt");
  while (!run.file.at_end()) {
    K = K + 1;
    if (K <= points) {
      run.file.read({&run.R(K), &run.UELECTRODES(K)});
    } else {
      double radius = 0.0, voltage = 0.0;  // counted, not kept
      run.file.read({&radius, &voltage});
    }
  }
  run.file.close();
  if (K != points) {
    refuse(run, "Electrodes voltage.txt", K,
           {std::string_view("It must hold one record per grid point.")});
    return false;
  }
  return true;
}

}  // namespace

void constant_mode_scan(Run& run) {
  // The profiles may be as large as the grid: their bytes share one buffer,
  // given back once the three are scanned.
  const FileUnit::ReadingStep step(run.file);
  scan_file(run, "Electron temperature.txt", run.TECONST);
  scan_file(run, "Electron density.txt", run.NECONST);
  scan_file(run, "Background gas density.txt", run.PCONST);
}

bool load_profiles(Run& run) {
  const std::int64_t points = static_cast<std::int64_t>(run.N) + 1;
  // The arrays of a calculation refused before go back first; then all the
  // arrays of this one are asked for as one request, so a grid that cannot
  // fit fails before a page of it is touched. With floating electrodes the
  // march keeps a table of the points they cover and the shift there (a
  // byte and a double a point), counted here as two arrays more.
  release_calculation_arrays(run);
  const bool floating = floating_electrodes(run) > 0;
  check_memory_for(static_cast<std::int64_t>(kCalculationArrays) + (floating ? 2 : 0), points);
  run.R = create_array(points);
  run.ELECTRONCONC = create_array(points);
  run.UELECTRODES = create_array(points);
  run.ELECTRONTEMP = create_array(points);
  run.NEUTRALCONC = create_array(points);
  run.X = create_array(points);
  run.Y = create_array(points);

  if (!load_profile_files(run)) return false;

  run.CONST1 = create_array(points);
  run.CONST2 = create_array(points);
  run.CONST3 = create_array(points);
  run.CONST4 = create_array(points);
  run.CONST5 = create_array(points);
  return true;
}

}  // namespace mardovex
