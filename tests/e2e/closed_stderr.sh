#!/usr/bin/env bash
# The real program started with standard error closed, in copies of
# examples/default: its error lines must never land in a file it opens.
# 1. A failure report (the input ends at the menu): exit code 1, and not a
#    file of the case changed.
# 2. Standard output closed as well, so that the case lock takes the first
#    free number and the next free one, 2, is free for the files: a result
#    file linked to a FIFO is written in place, and SIGTERM meets that
#    write. The line "interrupted by SIGTERM" must not reach the FIFO's
#    reader.
set -u
source "$(dirname "$0")/lib/terminal.bash"

# ---- 1. a failure report with standard error closed ---------------------------
DIR="$WORK/failure"
copy_example "$DIR"
BEFORE=$(entries_state "$DIR")
(cd "$DIR" && printf '' | MARDOVEX_WINDOW=terminal timeout 120 "$BIN" >"$WORK/stdout failure" 2>&-)
CODE=$?
[ "$CODE" -eq 1 ] && pass "failure: exit code 1" || fail "failure: exit code $CODE, expected 1"
grep -qF "Failure 24: end-of-file during read, unit 5, file console" "$WORK/stdout failure" ||
  fail "failure: no report in the console: $(cat "$WORK/stdout failure")"
[ "$(entries_state "$DIR")" = "$BEFORE" ] && pass "failure: no file of the case changed" ||
  fail "failure: files changed: $(diff <(echo "$BEFORE") <(entries_state "$DIR"))"
grep -rlF "mardovex:" "$DIR" && fail "failure: an error line landed in a file of the case"

# ---- 2. SIGTERM during a write in place, standard output and error closed -------
DIR="$WORK/fifo"
copy_example "$DIR"
mkfifo "$WORK/result fifo"
ln -sf "$WORK/result fifo" "$DIR/Output files/Plasma potential.txt"
# A reader and writer end of our own: the program's open never waits, and
# nothing is read until the signal has been sent, so the program is still
# writing then (the result is far more than a pipe holds).
exec 3<>"$WORK/result fifo"
printf '1\n\n' >"$WORK/answers"
(cd "$DIR" && MARDOVEX_WINDOW=terminal exec timeout 120 "$BIN" <"$WORK/answers" >&- 2>&- 3<&-) &
KEEP_PID=$!  # timeout's, whose child is the program
program=""
opened=""  # the program's descriptor of the FIFO
while kill -0 "$KEEP_PID" 2>/dev/null; do
  [ -z "$program" ] && program=$(pgrep -P "$KEEP_PID" -x mardovex)
  if [ -n "$program" ]; then
    for fd in /proc/"$program"/fd/*; do
      [ "$(readlink "$fd" 2>/dev/null)" = "$WORK/result fifo" ] && opened=${fd##*/}
    done
    [ -n "$opened" ] && break
  fi
done
# Opening is not writing: the signal waits until the program sleeps in a
# write to the FIFO, which is then full. The kernel shows that sleep as the
# system call (write, number 1 on x86-64, with the descriptor) or as the
# wait channel.
waits_in_write() {
  local task
  for task in /proc/"$program"/task/*; do
    case "$(cat "$task/syscall" 2>/dev/null)" in "1 $(printf '0x%x' "$opened") "*) return 0 ;; esac
    case "$(cat "$task/wchan" 2>/dev/null)" in *pipe_write*) return 0 ;; esac
  done
  return 1
}
: >"$WORK/from fifo"
drain() { dd bs=65536 iflag=nonblock status=none <&3 >>"$WORK/from fifo" 2>/dev/null; }
if [ -z "$opened" ]; then
  fail "fifo: the program never opened the result FIFO"
else
  if cat /proc/"$program"/syscall >/dev/null 2>&1 || grep -q '[a-z]' /proc/"$program"/wchan 2>/dev/null; then
    while kill -0 "$program" 2>/dev/null && ! waits_in_write; do :; done
  else
    seen_write=no
    echo "skip: this kernel shows neither system call nor wait channel; the signal may come before the first record"
  fi
  kill -TERM "$program"
  # The reader reads until the program is gone, then what is left.
  while kill -0 "$program" 2>/dev/null; do drain; done
  drain
fi
wait "$KEEP_PID"
CODE=$?
KEEP_PID=""
exec 3<&-
[ "$CODE" -eq 143 ] && pass "fifo: ended by SIGTERM" || fail "fifo: exit status $CODE, expected 143"
[ -s "$WORK/from fifo" ] || [ "${seen_write:-}" = no ] || fail "fifo: the reader got nothing"
if grep -aqF "mardovex:" "$WORK/from fifo"; then
  fail "fifo: the line on standard error reached the result: $(grep -aF "mardovex:" "$WORK/from fifo")"
else
  pass "fifo: the result FIFO holds records only"
fi
no_temporaries fifo "$DIR"

exit "$FAILED"
