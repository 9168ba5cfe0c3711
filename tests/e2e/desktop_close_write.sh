#!/usr/bin/env bash
# The desktop window closed while the program writes a long file: the step
# form at N 1e7 (about 430 MB, over a second of writing) in a copy of
# examples/default, on a private X server. The program is stopped while its
# temporary file is there, sent the quit request that closing the window
# delivers (SIGTERM, which the window takes as a close), and let go: it ends
# with exit code 1, the temporary file is gone and no file of the case has
# changed.
set -uo pipefail

build="${MARDOVEX_BUILD_DIR:?MARDOVEX_BUILD_DIR must name the build folder}"
source_dir="${MARDOVEX_SOURCE_DIR:?MARDOVEX_SOURCE_DIR must name the source folder}"
bin="$build/mardovex"
source "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.bash"
e2e_setup close-write Xvfb xdotool
[ -x "$bin" ] || { echo "FAIL: $bin not built"; exit 1; }
start_xvfb

case_dir="$tmp/case"
cp -r "$source_dir/examples/default" "$case_dir"
sed -i '1s/.*/   10000000 - length of input\/output data arrays\r/' "$case_dir/Settings and parameters/Program settings.txt"
state() { (cd "$case_dir" && find . -type f -exec md5sum {} + | LC_ALL=C sort -k2); }
temporaries() { find "$case_dir" -regextype posix-extended -regex '.*/\.[^/]+\.[A-Za-z0-9]{6}'; }
before="$(state)"

alive() { kill -0 "$app_pid" 2>/dev/null; }

(cd "$case_dir" && exec env MARDOVEX_WINDOW=window "$bin") >"$tmp/stdout" 2>"$tmp/stderr" &
app_pid=$!
take_window "$tmp/stderr"

# Menu choice 4, depth 100, rise 0.1: lines typed ahead wait for their read.
for answer in 4 100 0.1; do
  xdotool type --delay 40 "$answer"
  xdotool key Return
done

deadline=$((SECONDS + 60))
while alive && [ "$SECONDS" -lt "$deadline" ]; do
  [ -n "$(temporaries)" ] && break
done
kill -STOP "$app_pid" 2>/dev/null
if [ -z "$(temporaries)" ]; then
  kill -CONT "$app_pid" 2>/dev/null
  fail "the write was never caught under way"
  e2e_finish "$tmp/stderr"
fi
pass "stopped during the write"
kill -TERM "$app_pid"
kill -CONT "$app_pid"
# The signal may reach the program's thread while the window's thread sleeps
# until its next event: the pointer moving in the window is one.
step=0
nudge() {
  step=$((1 - step))
  xdotool mousemove --window "$wid" $((300 + step)) 300 2>/dev/null
}
expect_exit 1 "closed during the write" nudge
left="$(temporaries)"
[ -z "$left" ] && pass "no temporary file left" || fail "temporary file left: $left"
[ "$(state)" = "$before" ] && pass "no file of the case changed" || fail "files changed: $(diff <(echo "$before") <(state))"

e2e_finish "$tmp/stderr"
