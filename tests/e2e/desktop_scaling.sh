#!/usr/bin/env bash
# The desktop window's size: on a screen that holds the picture it opens 1:1;
# resized by the user it shows the picture scaled, its shape kept, with
# borders; typing and the end-of-run box (answered with the mouse) work at
# that size. On a screen too small for the picture it opens at the largest
# size of the picture's shape that fits.
# With MARDOVEX_E2E_KEEP=FOLDER the screenshot of the scaled picture is
# kept there as scaling.png.
set -uo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.bash"
source "$(dirname "${BASH_SOURCE[0]}")/lib/driver.bash"
e2e_setup scaling Xvfb xdotool import convert
need_built "$driver"

poll_seconds=30
geometry() {  # the window's size in $W x $H
  eval "$(xdotool getwindowgeometry --shell "$wid" 2>/dev/null)"
  W="${WIDTH:-0}" H="${HEIGHT:-0}"
}

# picture with its status line: PW x (PH + 24)
FH=$((PH + 24))

# ---- a large screen: 1:1, then resized to 800 x 700 ------------------------------
start_xvfb 1920x1200
start_driver resize
geometry
[ "$W" -eq "$PW" ] && [ "$H" -eq "$FH" ] && pass "opens 1:1 (${W}x$H)" || fail "opened at ${W}x$H, expected ${PW}x$FH"
poll pending_shown || fail "the driver never waited for input"

xdotool windowsize "$wid" 800 700
resized() { geometry; [ "$W" -eq 800 ] && [ "$H" -eq 700 ]; }
poll resized || fail "the window did not take the size 800 x 700"
# the picture at half size, 512 rows high, centred with 94 rows of border
# above and below
SW=800 SH=$((FH / 2)) SY=$(((700 - FH / 2) / 2))
border='#404040'
scaled_shown() {
  shot
  [ "$(count_colour 0 0 800 "$SY" "$border")" -eq $((800 * SY)) ] &&
    [ "$(count_colour 0 $((SY + SH)) 800 $((700 - SY - SH)) "$border")" -eq $((800 * (700 - SY - SH))) ]
}
poll scaled_shown && pass "borders above and below the scaled picture" || fail "no borders around the scaled picture"
# inside: the driver's blue frame and red line, smoothed but still there
reddish="$(crop 0 "$SY" "$SW" "$SH" | pixels_of '#FF0000' -fuzz 30%)"
bluish="$(crop 0 "$SY" "$SW" "$SH" | pixels_of '#0000FF' -fuzz 30%)"
keep_screenshot scaling
[ "$bluish" -gt 300 ] && pass "blue frame in the scaled picture ($bluish)" || fail "blue frame: $bluish pixels"
[ "$reddish" -gt 50 ] && pass "red line in the scaled picture ($reddish)" || fail "red line: $reddish pixels"
[ "$(count_colour 0 "$SY" "$SW" "$SH" '#404040')" -lt 100 ] && pass "the picture fills the width" ||
  fail "border inside the picture's place"

# typing at this size: the line arrives
xdotool mousemove --window "$wid" 400 350
xdotool type --delay 40 "scaled"
xdotool key Return
driver_read "scaled" "typed line arrived in the scaled window"

# the end-of-run box: Yes clicked where it shows at half size
box_scaled() { shot; [ "$(count_colour $(((BX + 20) / 2)) $((SY + (BY + 28) / 2)) 200 5 '#F0F0F0')" -gt 500 ]; }
if poll box_scaled; then
  pass "end-of-run box in the scaled picture"
  xdotool mousemove --window "$wid" $(((BX + 164) / 2)) $((SY + (BY + 127) / 2)) click 1
  expect_exit 3 "Yes clicked in the scaled window" true
else
  fail "no end-of-run box in the scaled window"
fi

# ---- a small screen: the largest size that fits ----------------------------------
kill "$xvfb_pid" 2>/dev/null
wait "$xvfb_pid" 2>/dev/null
start_xvfb 1280x1024
start_driver small
geometry
expected_h=$(((1280 * FH + PW / 2) / PW))
[ "$W" -eq 1280 ] && [ "$((H - expected_h))" -ge -1 ] && [ "$((H - expected_h))" -le 1 ] &&
  pass "opens at ${W}x$H on a 1280 x 1024 screen" || fail "opened at ${W}x$H, expected 1280x$expected_h"
kill -TERM "$app_pid" 2>/dev/null
wait_exit || fail "the small window did not close"

e2e_finish "$tmp"/*.stderr
