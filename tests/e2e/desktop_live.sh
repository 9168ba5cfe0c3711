#!/usr/bin/env bash
# Live frames in the desktop window: a calculation with intermediate
# iterations on, a million grid intervals (each frame takes long to draw),
# screenshots taken as fast as they come. Every screenshot that shows a
# frame (its grey grid) must show the frame whole: the legend line, which
# is written after the curve, stands at the top. A frame between its clear
# and its curve never reaches the screen.
set -uo pipefail

build="${MARDOVEX_BUILD_DIR:?MARDOVEX_BUILD_DIR must name the build folder}"
bin="$build/mardovex"
source "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.bash"
e2e_setup live Xvfb xdotool import convert awk
need_built "$bin"
start_xvfb

# ---- the case: examples/default on 10^6 intervals, live frames on --------------
n=1000000
case_dir="$tmp/case"
copy_example "$case_dir"
settings="$case_dir/Settings and parameters/Program settings.txt"
set_grid_length "$case_dir" "$n"
sed -i '10s/.*/          1 - intermediate iterations displaying: 1 - Enabled, 0 - Disabled\r/' "$settings"
grep -q '^          1 - intermediate iterations' "$settings" || { echo "FAIL: could not edit $settings"; exit 1; }
# the example's profiles, one record per grid point: constants and -100 V
# out to 0.1 m
profile() {  # name value [step]
  awk -v n="$n" -v v="$2" -v step="${3:-}" 'BEGIN {
    for (k = 0; k <= n; k++) {
      r = k * (0.25 / n)
      printf "%.17g %s\r\n", r, (step != "" && r > 0.1) ? "0.0" : v
    }
  }' >"$case_dir/Input files/$1.txt"
}
profile "Electron temperature" 5.0
profile "Electron density" 1.0
profile "Background gas density" 9.63756e18
profile "Electrodes voltage" -100.0 step

poll_seconds=120

start_calculation "$case_dir" "$bin"

# ---- screenshots until the final plot ------------------------------------------
# The legend's text: right of the vertical axis and its ticks, in the first row.
axis=$((PW / 16))
frames=0 with_curve=0 half=0 final=0
deadline=$((SECONDS + 240))
while [ "$SECONDS" -lt "$deadline" ]; do
  shot
  grid="$(count_colour 0 $((4 * LH)) "$PW" $((PH - 4 * LH)) '#C0C0C0')"
  [ "$grid" -gt 1000 ] || { kill -0 "$app_pid" 2>/dev/null && continue || break; }
  frames=$((frames + 1))
  legend="$(count_dark $((axis + 12)) 0 250 "$LH")"
  if [ "$legend" -lt 50 ]; then
    half=$((half + 1))
    cp "$tmp/screen.png" "$tmp/half-$half.png"
  fi
  [ "$(count_colour 0 0 "$PW" "$PH" '#0000FF')" -gt 100 ] && with_curve=$((with_curve + 1))
  if [ "$(count_colour 0 $((8 * LH)) "$PW" $((PH - 8 * LH)) '#FF00FF')" -gt 100 ]; then
    final=1
    break
  fi
done
echo "$frames screenshots of frames, $with_curve with the curve, $half without the legend"
[ "$final" -eq 1 ] && pass "the final plot came" || fail "no final plot within 240 s"
[ "$frames" -ge 3 ] && pass "$frames frames seen" || fail "only $frames frames seen"
[ "$with_curve" -ge 2 ] && pass "the curve in $with_curve of them" || fail "the curve in only $with_curve frames"
[ "$half" -eq 0 ] && pass "no frame shown before its curve and legend" || fail "$half screenshots show a frame without its legend"

# ---- the end ---------------------------------------------------------------------
close_with_enter_and_yes

e2e_finish "$tmp/stderr"
