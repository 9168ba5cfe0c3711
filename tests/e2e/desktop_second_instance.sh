#!/usr/bin/env bash
# A second program in the desktop window, started in a case folder where a
# first one (in the terminal) waits at its menu: it writes the line naming
# the folder on standard error and in its window (read back from its
# snapshot with tesseract), shows the end-of-run box, ends with exit code 1
# and touches no file of the case.
set -uo pipefail

build="${MARDOVEX_BUILD_DIR:?MARDOVEX_BUILD_DIR must name the build folder}"
bin="$build/mardovex"
source "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.bash"
e2e_setup second-window Xvfb xdotool import convert tesseract
need_built "$bin"
start_xvfb

case_dir="$tmp/case"
copy_example "$case_dir"
case_dir="$(cd "$case_dir" && pwd -P)"

# The first program, its input held open so that it waits at the menu.
mkfifo "$tmp/in"
(cd "$case_dir" && MARDOVEX_WINDOW=terminal exec "$bin" <"$tmp/in" >"$tmp/first.out" 2>"$tmp/first.stderr") &
first_pid=$!
exec 3>"$tmp/in"
trap 'kill -9 "$first_pid" 2>/dev/null; e2e_cleanup' EXIT
at_menu() { grep -q " 4 - Choose step form of electrodes voltage;" "$tmp/first.out" 2>/dev/null; }
poll at_menu || { fail "the first program never reached its menu"; e2e_finish "$tmp/first.stderr"; }
before="$(case_state "$case_dir")"

(cd "$case_dir" && exec env MARDOVEX_WINDOW=window MARDOVEX_SNAPSHOT="$tmp/second.png" "$bin") \
  >"$tmp/second.out" 2>"$tmp/second.stderr" &
app_pid=$!
take_window "$tmp/second.stderr"
line="Another mardovex is already running in $case_dir"
said() { [ "$(cat "$tmp/second.stderr")" = "mardovex: $line" ]; }
poll said && pass "one line on standard error" || fail "standard error: $(cat "$tmp/second.stderr")"
# The end-of-run box waits for Yes.
poll box_shown && pass "the end-of-run box is shown" || fail "no end-of-run box"
expect_exit 1 "Yes at the end" xdotool key y
[ ! -s "$tmp/second.out" ] && pass "nothing on standard output" || fail "standard output: $(cat "$tmp/second.out")"

# The window's console: the line on its first rows (blanks and line ends
# left out: the reading may split the path at a row's end).
convert "$tmp/second.png" -crop "${PW}x$((3 * LH))+0+0" +repage -channel RGB -threshold 50% +channel \
  -negate -scale 200% "$tmp/ocr.png"
text="$(OMP_THREAD_LIMIT=1 tesseract "$tmp/ocr.png" - --psm 6 2>/dev/null | tr -d ' \n\r\t')"
case "$text" in
  *Anothermardovexisalreadyrunningin*) pass "the line is in the window ($text)" ;;
  *) fail "the window's console reads '$text'" ;;
esac

[ "$(case_state "$case_dir")" = "$before" ] && pass "no file of the case touched" ||
  fail "the case changed: $(diff <(echo "$before") <(case_state "$case_dir"))"
kill -0 "$first_pid" 2>/dev/null && pass "the first program goes on" || fail "the first program ended"
e2e_finish "$tmp"/*.stderr
