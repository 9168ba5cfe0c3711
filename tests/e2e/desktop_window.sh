#!/usr/bin/env bash
# The desktop window for real: the window driver runs on a private X server
# (Xvfb); xdotool types into it; screenshots show the echo, the status line
# and the end-of-run box; the box is answered from the keyboard and the exit
# code checked. Three runs: Yes at the end; No at the end, then the window is
# closed; the window closed while the program still waits for input.
set -uo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.bash"
source "$(dirname "${BASH_SOURCE[0]}")/lib/driver.bash"
e2e_setup desktop Xvfb xdotool import convert compare
need_built "$driver" "$MARDOVEX_BUILD_DIR/close_window"
start_xvfb
echo "X server on $DISPLAY"

# ---- helpers -------------------------------------------------------------------
# start_with_snapshot NAME: the driver, its snapshot to $tmp/snap.png
start_with_snapshot() {
  rm -f "$tmp/snap.png"
  start_driver "$1" MARDOVEX_SNAPSHOT="$tmp/snap.png"
}
# echo_ink: lit pixels on the row under the prompt (the typed line's row)
echo_ink() { shot; count_other 0 "$LH" 300 "$LH" '#000000'; }
type_answer() {  # text [one more character, erased with Backspace]
  poll pending_shown || { fail "status line never showed a pending input"; return 1; }
  pending_ink="$(status_ink)"
  local before
  before="$(echo_ink)"
  xdotool type --delay 40 "$1$2"
  [ -n "$2" ] && xdotool key BackSpace
  # the echo: the characters show on the row under the prompt before Enter
  echo_grew() { [ "$(echo_ink)" -gt $((before + 30)) ]; }
  poll echo_grew && pass "typed characters echoed" || fail "typed characters were not echoed"
  xdotool key Return
}

answer="17.5e3 ok"

# ---- run 1: answer, then Yes ----------------------------------------------------
start_with_snapshot yes
type_answer "$answer" ""
driver_read "$answer" "typed line arrived"
if poll box_shown; then
  pass "end-of-run box shown"
  finished_ink="$(count_other 0 $((PH + 2)) "$PW" 22 '#E0E0E0')"
  [ "$finished_ink" -gt 0 ] && [ "$finished_ink" -lt "$pending_ink" ] &&
    pass "status line changed to the shorter Finished ($pending_ink -> $finished_ink)" ||
    fail "status line ink $pending_ink while reading, $finished_ink at the end"
  # No is preselected: the focus frame is around the right-hand button
  no_focus="$(count_colour $((BX + 232)) $((BY + 112)) 88 30 '#0078D7')"
  yes_focus="$(count_colour $((BX + 120)) $((BY + 112)) 88 30 '#0078D7')"
  [ "$no_focus" -gt 100 ] && [ "$yes_focus" -eq 0 ] && pass "No preselected" ||
    fail "focus pixels: No $no_focus, Yes $yes_focus"
  # the picture in the window is the window model's: compare the text rows
  # and the coloured lines with the snapshot the program saved
  convert "$tmp/screen.png" -crop "${PW}x300+$WX+$WY" +repage "$tmp/screen_top.png"
  convert "$tmp/snap.png" -crop "${PW}x300+0+0" +repage "$tmp/snap_top.png"
  diff_pixels="$(compare -metric AE "$tmp/screen_top.png" "$tmp/snap_top.png" null: 2>&1)"
  [ "$diff_pixels" = "0" ] && pass "window shows the snapshot's pixels" ||
    fail "window and snapshot differ in $diff_pixels pixels"
  [ "$(count_colour 0 0 "$PW" "$PH" '#0000FF')" -gt 1000 ] && pass "blue frame on screen" || fail "blue frame missing"
  [ "$(count_colour 0 0 "$PW" "$PH" '#FF0000')" -gt 100 ] && pass "red line on screen" || fail "red line missing"
else
  fail "no end-of-run box"
fi
xdotool key Left Return
expect_exit 3 "Yes" true
[ -s "$tmp/snap.png" ] && pass "snapshot written" || fail "no snapshot"

# ---- run 2: answer, No (Enter on the preselected button), then close ------------
start_with_snapshot no
type_answer "x y z" "q"
driver_read "x y z" "Backspace erased the last character"
if poll box_shown; then
  xdotool key Return
  poll box_gone && pass "No closed the box" || fail "box still shown after No"
  sleep 0.5
  alive && pass "window kept after No" || fail "process ended after No"
  close_app_window || fail "the window could not be closed"
  expect_exit 3 "closed after No" true
else
  fail "no end-of-run box in the second run"
fi

# ---- run 3: closed while the program waits for input ----------------------------
start_with_snapshot close
poll pending_shown || fail "third run never waited for input"
close_app_window || fail "the window could not be closed"
expect_exit 1 "closed while working" true
[ ! -e "$tmp/snap.png" ] && pass "no snapshot of an unfinished run" || fail "snapshot written for an unfinished run"

e2e_finish "$tmp"/*.stderr
