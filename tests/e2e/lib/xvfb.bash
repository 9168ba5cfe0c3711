# Shared by the end-to-end tests, most of them in a real window; sourced, not
# run. A scratch folder, a private X server on a free display, pass/fail
# counting, screenshots with colour counts in window coordinates, and the
# case folders' helpers of case.bash.
#
# The sourcing script keeps the process under test in $app_pid (killed on
# exit) and the window's top-left corner in WX and WY.

source "$(dirname "${BASH_SOURCE[0]}")/case.bash"

# e2e_setup NAME TOOL...: fails unless every tool is installed, then makes
# $tmp, removed on exit together with the X server and $app_pid.
e2e_setup() {
  local name="$1" tool
  shift
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/deps installs it)"; exit 1; }
  done
  tmp="$(mktemp -d "${TMPDIR:-/tmp}/mardovex-$name-XXXXXX")"
  trap e2e_cleanup EXIT
}
# need_built PROGRAM...: fails unless every program has been built.
need_built() {
  local program
  for program in "$@"; do
    [ -x "$program" ] || { echo "FAIL: $program not built"; exit 1; }
  done
}

# The window's picture (the window model's size) and its console rows; the
# status line of 24 pixels stands under the picture.
PW=1600 PH=1000 LH=21
# The end-of-run box: 440 x 160 pixels in the middle of the picture, its
# corner at BX, BY; shown or gone, by its light grey band at the top.
BX=$((PW / 2 - 220)) BY=$((PH / 2 - 80))
box_shown() { shot; [ "$(count_colour $((BX + 20)) $((BY + 28)) 400 10 '#F0F0F0')" -gt 1000 ]; }
box_gone() { shot; [ "$(count_colour $((BX + 20)) $((BY + 28)) 400 10 '#F0F0F0')" -eq 0 ]; }

xvfb_pid=""
app_pid=""
alive() { kill -0 "$app_pid" 2>/dev/null; }
e2e_cleanup() {
  [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmp"
}

# wait_exit: the exit code of $app_pid in $rc, once it has ended (false when
# it does not end within the script's poll)
wait_exit() {
  poll bash -c "! kill -0 $app_pid 2>/dev/null" || return 1
  wait "$app_pid"
  rc=$?
  app_pid=""
  return 0
}
# start_calculation CASE-DIR PROGRAM: runs the program in a desktop window
# in the case folder (output in $tmp/stdout and $tmp/stderr), takes its
# window, and chooses the calculation once the menu waits for it
start_calculation() {
  (cd "$1" && exec env MARDOVEX_WINDOW=window "$2") >"$tmp/stdout" 2>"$tmp/stderr" &
  app_pid=$!
  take_window "$tmp/stderr"
  poll pending_shown || fail "the menu never waited for input"
  xdotool type --delay 40 "1"
  xdotool key Return
}
# close_with_enter_and_yes: the program's closing Enter once it is asked
# for, then Yes in the end-of-run box (keys typed before the box opens wait
# unused, so Yes is given until the process has ended); the exit code must
# be 0.
close_with_enter_and_yes() {
  poll pending_shown || fail "the closing Enter was never asked for"
  xdotool key Return
  expect_exit 0 "Yes at the end" xdotool key y
}

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
# check DESCRIPTION COMMAND...: passes when the command succeeds.
check() {
  local what="$1"
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}

# e2e_finish LOG...: the verdict; the logs are shown when a check failed.
e2e_finish() {
  if [ "$failures" -ne 0 ]; then
    echo "--- stderr"
    cat "$@"
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "all checks passed"
}

# start_xvfb [WxH]: a private X server on a free display, as DISPLAY; by
# default large enough to show the picture 1:1.
start_xvfb() {
  exec 3>"$tmp/display"
  Xvfb -displayfd 3 -screen 0 "${1:-1920x1200}x24" -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do
    [ -s "$tmp/display" ] && break
    sleep 0.1
  done
  [ -s "$tmp/display" ] || { cat "$tmp/xvfb.log"; echo "FAIL: Xvfb did not start"; exit 1; }
  export DISPLAY=":$(head -1 "$tmp/display")"
  unset WAYLAND_DISPLAY
}

# poll CONDITION-COMMAND...: true as soon as the condition holds, false after
# $poll_seconds (60 unless the script sets it) of wall time, however slow
# each try (a script may define its own).
poll() {
  local deadline=$((SECONDS + ${poll_seconds:-60}))
  while [ "$SECONDS" -lt "$deadline" ]; do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
# find_window: the visible window of $app_pid as $wid (a script may define
# its own)
find_window() {
  wid="$(xdotool search --onlyvisible --pid "$app_pid" --name '.' 2>/dev/null | head -1)"
  [ -n "$wid" ]
}

# close_app_window: closes the window $wid as a window manager does when its
# close button is pressed (a WM_DELETE_WINDOW message; the private X server
# has no window manager to send it)
close_app_window() {
  "${MARDOVEX_BUILD_DIR:?}/close_window" "$wid"
}

# expect_exit CODE WHAT ACTION...: repeats ACTION (what moves the process
# towards its end) until $app_pid has ended, then checks its exit code.
app_gone_after() {
  kill -0 "$app_pid" 2>/dev/null || return 0
  "$@"
  return 1
}
expect_exit() {
  local code="$1" what="$2" rc
  shift 2
  if poll app_gone_after "$@"; then
    wait "$app_pid"
    rc=$?
    app_pid=""
    [ "$rc" -eq "$code" ] && pass "$what: exit code $code" || fail "$what: exit code $rc"
  else
    fail "$what: the process did not end"
  fi
}

shot() { import -window root "$tmp/screen.png" 2>/dev/null; }
# keep_screenshot NAME: when MARDOVEX_E2E_KEEP names a folder, the last
# screenshot is copied there as NAME.png, to be looked at after the run.
keep_screenshot() {
  if [ -n "${MARDOVEX_E2E_KEEP:-}" ]; then
    cp "$tmp/screen.png" "$MARDOVEX_E2E_KEEP/$1.png"
  fi
}
# pixels_of COLOUR [CONVERT-OPTION...]: pixels of exactly that colour in the
# image on standard input, after the options, as a whole number however
# many (counted by ImageMagick itself: a text dump of a whole screen is far
# too slow)
pixels_of() {
  local colour="$1"
  shift
  convert - -alpha off "$@" -fill '#010203' -opaque "$colour" -fuzz 0 -fill black +opaque '#010203' \
    -fill white -opaque '#010203' -precision 12 -format '%[fx:round(mean*w*h)]' info: 2>/dev/null || echo 0
}
# crop X Y W H: the rectangle (window coordinates) of the last screenshot
crop() { convert "$tmp/screen.png" -crop "$3x$4+$((WX + $1))+$((WY + $2))" +repage png:-; }
# count_colour X Y W H '#RRGGBB': pixels of exactly that colour there
count_colour() { crop "$@" | pixels_of "$5"; }
# count_other X Y W H '#RRGGBB': pixels of any other colour there
count_other() { echo $(($3 * $4 - $(count_colour "$@"))); }
# count_dark X Y W H: pixels darker than mid-grey in every channel (text and
# black lines, whatever the smoothing of a scaled picture)
count_dark() { crop "$@" | pixels_of '#000000' -channel RGB -threshold 50% +channel; }
# status_ink: text pixels in the status line under the 1:1 picture; the
# line is empty while the program works and reads "Input pending in
# mardovex" while it waits for a typed line. A status line not drawn yet is
# no text: the line must be mostly its light grey.
status_ink() { shot; count_other 0 $((PH + 2)) "$PW" 22 '#E0E0E0'; }
pending_shown() {
  local ink
  ink="$(status_ink)"
  [ "$ink" -gt 100 ] && [ "$ink" -lt $((PW * 22 / 4)) ]
}

# take_window LOG [LABEL]: waits (with the script's own poll) until the
# script's find_window sets $wid, keeps the window's corner in WX and WY,
# and puts the pointer inside it: with no window manager the keyboard
# follows the pointer. No window: LOG is shown and the test ends.
# A window found while it is still being set up may be gone a moment later,
# so it is taken only once its geometry can be read and the pointer moved in.
window_ready() {
  find_window || return 1
  local geometry
  geometry="$(timeout 10 xdotool getwindowgeometry --shell "$wid" 2>/dev/null)" || return 1
  eval "$geometry"
  [ -n "${X:-}" ] && [ -n "${Y:-}" ] || return 1
  WX=$X WY=$Y
  timeout 10 xdotool mousemove --window "$wid" 300 300 2>/dev/null
}
take_window() {
  if ! poll window_ready; then
    cat "$1"
    echo "FAIL: ${2:+$2: }no window appeared"
    exit 1
  fi
}
