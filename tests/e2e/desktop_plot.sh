#!/usr/bin/env bash
# A whole calculation in the desktop window: the program runs on a private X
# server (Xvfb) in a copy of examples/default whose radial current is
# multiplied into view; the menu choice is typed with xdotool, and a
# screenshot of the final plot must show the blue, red, green and magenta
# curves inside the frame. Then the closing Enter and Yes end the process.
# With MARDOVEX_E2E_KEEP=FOLDER the screenshot of the plot is kept there as
# plot.png.
set -uo pipefail

build="${MARDOVEX_BUILD_DIR:?MARDOVEX_BUILD_DIR must name the build folder}"
bin="$build/mardovex"
source "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.bash"
e2e_setup plot Xvfb xdotool import convert
need_built "$bin"
start_xvfb

# ---- the case: examples/default, radial current times 1e19 -----------------------
case_dir="$tmp/case"
copy_example "$case_dir"
settings="$case_dir/Settings and parameters/Program settings.txt"
sed -i '7s/.*/ 1.0000E+19 - multiplication factor for radial current\r/' "$settings"
grep -q '^ 1.0000E+19 - multiplication factor for radial current' "$settings" ||
  { echo "FAIL: could not set the multiplier in $settings"; exit 1; }

# ---- helpers -------------------------------------------------------------------
# The plot area below the legend lines and the closing lines (eight rows).
frame_colour() { count_colour 0 $((8 * LH)) "$PW" $((PH - 8 * LH)) "$1"; }
final_plot_shown() { shot; [ "$(frame_colour '#FF00FF')" -gt 100 ]; }

# ---- the run -------------------------------------------------------------------
start_calculation "$case_dir" "$bin"

if poll final_plot_shown; then
  pass "final plot shown"
  for colour in "blue #0000FF" "red #FF0000" "green #32CD32" "magenta #FF00FF"; do
    n="$(frame_colour "${colour#* }")"
    [ "$n" -gt 100 ] && pass "${colour% *} curve inside the frame ($n pixels)" ||
      fail "${colour% *} curve: $n pixels inside the frame"
  done
  # the frame itself: light-grey grid lines
  [ "$(frame_colour '#C0C0C0')" -gt 1000 ] && pass "grey grid lines" || fail "no grey grid lines"
  keep_screenshot plot
else
  fail "no final plot within 60 s"
fi

close_with_enter_and_yes
for name in "Plasma potential.txt" "Radial current.txt" "Electrodes current density.txt"; do
  [ -s "$case_dir/Output files/$name" ] || fail "no \"$name\""
done

e2e_finish "$tmp/stderr"
