#!/usr/bin/env bash
# The window driver on the terminal front end: records on standard output,
# lines from standard input, the end of the input ends the read at once, and
# the snapshot is written all the same. Without a display the terminal is
# chosen by itself; a desktop window asked for without a display is refused.
set -uo pipefail

build="${MARDOVEX_BUILD_DIR:?MARDOVEX_BUILD_DIR must name the build folder}"
driver="$build/window_driver"
# The scratch folder and the pass/fail counting; no X server is started.
source "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.bash"
e2e_setup terminal identify

run() {  # input, then environment assignments; sets rc, out, err
  local input="$1"
  shift
  printf '%s' "$input" | timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u MARDOVEX_WINDOW "$@" \
    MARDOVEX_DRIVER_OUT="$tmp/read.txt" "$driver" >"$tmp/out" 2>"$tmp/err"
  rc=$?
}

run $'abc 1.5\n' MARDOVEX_WINDOW=terminal MARDOVEX_SNAPSHOT="$tmp/snap.png"
check "exit code 3 after a line (got $rc)" test "$rc" -eq 3
check "records on standard output" test "$(cat "$tmp/out")" = $' Type an answer and press Enter\n You typed: abc 1.5'
check "snapshot is a 1600x1000 PNG" test "$(identify -format '%m %wx%h' "$tmp/snap.png" 2>/dev/null)" = "PNG 1600x1000"

run '' MARDOVEX_WINDOW=terminal
check "end of input ends the read (exit code 4, got $rc)" test "$rc" -eq 4
check "end of input reported to the program" test "$(cat "$tmp/read.txt")" = "<end of input>"

run $'x\r\n'
check "no display: the terminal by itself (got $rc)" test "$rc" -eq 3
check "CR LF typed line read without its CR" test "$(cat "$tmp/read.txt")" = "x"

run $'x\n' MARDOVEX_WINDOW=window
check "window asked for without a display: exit code 1 (got $rc)" test "$rc" -eq 1
check "and the program's own message alone" test "$(cat "$tmp/err")" = \
  "mardovex: cannot open the window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)"

run $'x\n' MARDOVEX_WINDOW=window DISPLAY=:65000
check "window asked for on a display that does not answer: exit code 1 (got $rc)" test "$rc" -eq 1
check "and one line of the program's own" test "$(wc -l <"$tmp/err")" -eq 1 -a \
  "$(cut -c1-32 "$tmp/err")" = "mardovex: cannot open the window"

# Without XDG_RUNTIME_DIR, or with a Wayland display that has no socket,
# the window library's own complaints must not reach standard error either.
own_line_only() {  # what, expected end of the line
  check "$1: exit code 1 (got $rc)" test "$rc" -eq 1
  check "$1: the program's one line" test "$(wc -l <"$tmp/err")" -eq 1 -a \
    "$(cut -c1-32 "$tmp/err")" = "mardovex: cannot open the window"
  check "$1: the line names the display" grep -qF "$2" "$tmp/err"
}
run $'x\n' -u XDG_RUNTIME_DIR MARDOVEX_WINDOW=window DISPLAY=:65000
own_line_only "no answering X display, no XDG_RUNTIME_DIR" "DISPLAY=:65000"
run $'x\n' -u XDG_RUNTIME_DIR MARDOVEX_WINDOW=window WAYLAND_DISPLAY=wayland-65000
own_line_only "a Wayland display without XDG_RUNTIME_DIR" "WAYLAND_DISPLAY=wayland-65000: no Wayland socket"
run $'x\n' MARDOVEX_WINDOW=window XDG_RUNTIME_DIR="$tmp" WAYLAND_DISPLAY=wayland-65000
own_line_only "a Wayland display without its socket" "WAYLAND_DISPLAY=wayland-65000: no Wayland socket"
run $'x\n' -u XDG_RUNTIME_DIR MARDOVEX_WINDOW=window DISPLAY=:65000 WAYLAND_DISPLAY=wayland-65000
own_line_only "neither display answers" "DISPLAY=:65000, WAYLAND_DISPLAY=wayland-65000"
run $'x\r\n' -u XDG_RUNTIME_DIR DISPLAY=:65000 WAYLAND_DISPLAY=wayland-65000
check "displays that do not answer, not forced: the terminal (got $rc)" test "$rc" -eq 3
check "and nothing on standard error" test ! -s "$tmp/err"

run $'x\n' MARDOVEX_WINDOW=terminal MARDOVEX_SNAPSHOT="$tmp/no such folder/snap.png"
check "unwritable snapshot: the program's code 3 stays (got $rc)" test "$rc" -eq 3
check "and one line names the file and the reason" test "$(cat "$tmp/err")" = \
  "mardovex: cannot write the snapshot $tmp/no such folder/snap.png: No such file or directory"

e2e_finish "$tmp/err"
