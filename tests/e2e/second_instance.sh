#!/usr/bin/env bash
# One program per case folder, in real processes: a second program started
# beside a first that waits at its menu is turned away at once with one line
# naming the folder and changes nothing; the lock goes with the first
# program, whether it ends or is killed, and leaves no file behind.
set -u
source "$(dirname "$0")/lib/terminal.bash"

copy_example "$WORK/case"
CASE="$(cd "$WORK/case" && pwd -P)"
BEFORE_NAMES="$(cd "$CASE" && find . | sort)"
LINE="Another mardovex is already running in $CASE"

# run_another NAME: one more program in the case with no input; sets CODE.
run_another() {
  (cd "$CASE" && MARDOVEX_WINDOW=terminal timeout 60 "$BIN" </dev/null >"$WORK/$1.out" 2>"$WORK/$1.err")
  CODE=$?
}

# ---- a second program beside a running first --------------------------------------
start_at_menu "$CASE" || exit 1
STATE="$(case_state "$CASE")"
run_another second
[ "$CODE" -eq 1 ] || fail "second program: exit code $CODE, expected 1"
[ "$(cat "$WORK/second.err")" = "mardovex: $LINE" ] ||
  fail "second program: standard error is '$(cat "$WORK/second.err")'"
[ "$(cat "$WORK/second.out")" = " $LINE" ] ||
  fail "second program: console is '$(cat "$WORK/second.out")'"
[ "$(case_state "$CASE")" = "$STATE" ] || fail "second program: the case folder changed"
kill -0 "$KEEP_PID" 2>/dev/null || fail "the first program did not go on waiting"

# ---- the first killed: its lock is gone with it --------------------------------------
kill -9 "$KEEP_PID"
wait "$KEEP_PID" 2>/dev/null
exec 3>&-
KEEP_PID=""
run_another after_kill
grep -qxF " 4 - Choose step form of electrodes voltage;" "$WORK/after_kill.out" ||
  fail "after a killed first: no menu: $(cat "$WORK/after_kill.err")"
grep -qF "Another mardovex" "$WORK/after_kill.out" "$WORK/after_kill.err" &&
  fail "after a killed first: turned away"

# ---- a program that ended (its input ended at the menu) leaves the folder free ----------
run_another after_end
grep -qxF " 4 - Choose step form of electrodes voltage;" "$WORK/after_end.out" ||
  fail "after an ended run: no menu: $(cat "$WORK/after_end.err")"

[ "$(cd "$CASE" && find . | sort)" = "$BEFORE_NAMES" ] || fail "a file was left in the case folder"
exit "$FAILED"
