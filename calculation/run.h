#pragma once
// The run data: everything the main program owns for one run, and the
// services (window, file unit, clock seed) its stages work through. Every
// stage is a plain procedure over this one struct.
#include <cstdint>
#include <functional>
#include <random>

#include "numerics/grid_array.h"
#include "text/text_records.h"
#include "window/window.h"

namespace mardovex {

struct Run {
  Run(Window& window_in) : window(window_in) {}

  // ---- services ----------------------------------------------------------
  Window& window;
  FileUnit file;  // unit 67
  // Seed of the random generator; the clock in the program, fixed in tests.
  std::function<std::uint64_t()> seed_source;
  std::mt19937_64 random;

  // ---- physical constants (set first, never changed) ---------------------
  double PI = 0.0;
  double ECHARGE = 0.0;
  double EMASS = 0.0;
  double PMASS = 0.0;
  double KBOLTZMANN = 0.0;
  float BOHRRADIUS = 0.0f;
  double RYDBERG = 0.0;

  // ---- physical parameters ("Physical parameters.txt") --------------------
  std::int32_t ATOMNUMBER = 0;
  double INTERACTSECTION = 0.0;
  double POLARIZATION = 0.0;
  double MAGNETICFIELD = 0.0;  // gauss; tesla from the set-up on
  double LENGTH = 0.0;
  double RADIUS = 0.0;
  double NEUTRALTEMP = 0.0;
  double TECONST = 0.0;  // constant-mode values; -1.0 for a varying profile
  double NECONST = 0.0;
  double PCONST = 0.0;
  std::int32_t FACESNUMBER = 0;
  std::int32_t ELENABLE = 0;
  std::int32_t FLOATINGNUMBER = 0;
  // The electrodes' coordinates, k = 1 to FLOATINGNUMBER. Every count read
  // or typed has the lists filled to it pair by pair (fill_floating_lists)
  // before anything reads them, and a fill that stops short is a failure
  // that ends the run: so both lists hold the same number of entries, never
  // fewer than FLOATINGNUMBER (more only when the editor switches the
  // electrodes off and sets the count to 0).
  GridArray FLOATINGBEGIN;
  GridArray FLOATINGEND;

  // ---- program settings ("Program settings.txt") -------------------------
  std::int32_t N = 0;
  double EDGEACCURACY = 0.0;
  double NEWTONACCURACY = 0.0;
  std::int32_t UENABLE = 0;
  std::int32_t UEENABLE = 0;
  std::int32_t IENABLE = 0;
  float IMULTI = 0.0f;
  std::int32_t IDENENABLE = 0;
  float IDENMULTI = 0.0f;
  std::int32_t ITERENABLE = 0;
  std::int32_t INTERMODE = 0;
  std::int32_t SCROLLING = 0;
  float UMIN = 0.0f;
  float UMAX = 0.0f;

  // ---- grid step and dialogue answers ------------------------------------
  double H = 0.0;
  std::int32_t MODE = 0;  // no valid choice before the first answer
  std::int32_t PHMODE = 0;
  std::int32_t PSMODE = 0;
  float ANSWER = 0.0f;

  // ---- arrays of the calculation (N+1 elements, created by choice 1) -----
  GridArray R, ELECTRONCONC, UELECTRODES, ELECTRONTEMP, NEUTRALCONC, X, Y;
  GridArray CONST1, CONST2, CONST3, CONST4, CONST5;
  GridArray CO1, CO2, CO3, CO4, CO5;
  GridArray UPLASMA, CURRENT, CURRENTDEN;

  // ---- set-up scalars ------------------------------------------------------
  double BFIELD = 0.0;
  double VTHERMAL = 0.0;
  // MAGNETICFIELD in gauss as read, kept for the result-file headers once
  // the set-up has turned MAGNETICFIELD into tesla (FIELDINTESLA true).
  double MAGNETICFIELDGAUSS = 0.0;
  bool FIELDINTESLA = false;

  // ---- state of the calculation, kept between passes ---------------------
  double UEDGE = 0.0;
  double ULOW = 0.0;
  double UHIGH = 0.0;
  double UTRIAL = 0.0;  // 0.0 before the first trial: it can never stall the first pass
  double UPREV = 0.0;
  double UBEST = 0.0;
  double ERRBEST = 0.0;
  std::int32_t ITERCOUNT = 0;
  std::int32_t STAGEDONE = 0;
  float STAGE = 0.0f;
  float STAGESTART = 0.0f;
  // Points where the Newton iteration hit its restart bound (treated as a
  // breakdown), counted over the whole calculation.
  std::int64_t RESTARTBOUNDHITS = 0;

  // ---- display values ------------------------------------------------------
  float RMIN = 0.0f;
  float RMAX = 0.0f;
  float RSTEP = 0.0f;
  float USTEP = 0.0f;
  // The voltage range of the frame: UMIN and UMAX, except with autoranging
  // off and a typed range the frame cannot show (UMAX not above UMIN, or not
  // finite): then the automatic range, while UMIN and UMAX keep what was
  // typed.
  float UFRAMEMIN = 0.0f;
  float UFRAMEMAX = 0.0f;
};

}  // namespace mardovex
