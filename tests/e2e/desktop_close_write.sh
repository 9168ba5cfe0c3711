#!/usr/bin/env bash
# The desktop window ended while the program writes a long file: the step
# form at N 1e7 (about 430 MB, over a second of writing) in a copy of
# examples/default, on a private X server. The program is stopped while its
# temporary file is there, then either its window is closed (the message a
# window manager sends for the close button) or it is sent an ending signal,
# and it is let go. Closed, it ends with exit code 1; a signal ends it as the
# signal would (128 + its number) after one line on standard error, as in
# the terminal. Either way the temporary file is gone and no file of the
# case has changed.
set -uo pipefail

build="${MARDOVEX_BUILD_DIR:?MARDOVEX_BUILD_DIR must name the build folder}"
bin="$build/mardovex"
source "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.bash"
e2e_setup close-write Xvfb xdotool
need_built "$bin" "$build/close_window"
start_xvfb

# Background jobs keep SIGINT (without job control bash ignores it for
# them, and the program leaves an ignored signal ignored).
set -m
for how in close TERM INT; do
  case_dir="$tmp/case $how"
  copy_example "$case_dir"
  set_grid_length "$case_dir" 10000000
  before="$(entries_state "$case_dir")"

  (cd "$case_dir" && exec env MARDOVEX_WINDOW=window "$bin") >"$tmp/stdout" 2>"$tmp/$how.stderr" &
  app_pid=$!
  take_window "$tmp/$how.stderr" "$how"

  # Menu choice 4, depth 100, rise 0.1: lines typed ahead wait for their read.
  for answer in 4 100 0.1; do
    xdotool type --delay 40 "$answer"
    xdotool key Return
  done

  deadline=$((SECONDS + 60))
  while alive && [ "$SECONDS" -lt "$deadline" ]; do
    [ -n "$(temporaries "$case_dir")" ] && break
  done
  kill -STOP "$app_pid" 2>/dev/null
  if [ -z "$(temporaries "$case_dir")" ]; then
    kill -CONT "$app_pid" 2>/dev/null
    fail "$how: the write was never caught under way"
    kill -9 "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
    app_pid=""
    continue
  fi
  pass "$how: stopped during the write"
  if [ "$how" = close ]; then
    # Queued by the X server until the program reads its events again.
    close_app_window || fail "close: the window could not be closed"
    expected=1
  else
    kill -"$how" "$app_pid"
    expected=$((128 + $(kill -l "$how")))
  fi
  kill -CONT "$app_pid"
  expect_exit "$expected" "$how during the write" true
  if [ "$how" = close ]; then
    [ ! -s "$tmp/$how.stderr" ] && pass "close: nothing on standard error" ||
      fail "close: standard error: $(cat "$tmp/$how.stderr")"
  else
    [ "$(cat "$tmp/$how.stderr")" = "mardovex: interrupted by SIG$how" ] &&
      pass "$how: one line on standard error" || fail "$how: standard error: $(cat "$tmp/$how.stderr")"
  fi
  left="$(temporaries "$case_dir")"
  [ -z "$left" ] && pass "$how: no temporary file left" || fail "$how: temporary file left: $left"
  [ "$(entries_state "$case_dir")" = "$before" ] && pass "$how: no file of the case changed" ||
    fail "$how: files changed: $(diff <(echo "$before") <(entries_state "$case_dir"))"
  rm -rf "$case_dir"
done
set +m

e2e_finish "$tmp"/*.stderr
