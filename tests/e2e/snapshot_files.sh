#!/usr/bin/env bash
# The real program's snapshot (MARDOVEX_SNAPSHOT) in the terminal, written as
# every file of the program is: through a symbolic link (the link stays, the
# file it names becomes the picture), into a FIFO in place, and with no
# temporary file left when SIGTERM meets its write. Every case checks that no
# other file changed and that no temporary file remains.
set -u
source "$(dirname "$0")/lib/terminal.bash"

# remember: the state of the case and of the other folder, in BEFORE and
# BEFORE_ELSEWHERE, for unchanged_except.
remember() {
  BEFORE=$(entries_state "$CASE")
  BEFORE_ELSEWHERE=$(entries_state "$ELSEWHERE")
}

calculate() {  # snapshot path; the run's exit code in CODE
  (cd "$CASE" && printf '1\n\n' | MARDOVEX_WINDOW=terminal MARDOVEX_SNAPSHOT="$1" timeout 120 "$BIN" \
    >/dev/null 2>"$WORK/stderr")
  CODE=$?
}

CASE="$WORK/case"
ELSEWHERE="$WORK/elsewhere"
copy_example "$CASE"
mkdir "$ELSEWHERE"

# ---- the ordinary snapshot: the reference picture -----------------------------
calculate plot.png
[ "$CODE" -eq 0 ] || fail "reference: exit code $CODE: $(cat "$WORK/stderr")"
[ -s "$CASE/plot.png" ] || fail "reference: no picture"
mv "$CASE/plot.png" "$WORK/reference.png"

# ---- a symbolic link to a picture in another folder -------------------------------
# Beside the picture: a leftover of a killed snapshot's write (goes) and the
# user's hidden files that only look like one (stay).
printf 'an old picture' >"$ELSEWHERE/picture.png"
printf 'stale' >"$ELSEWHERE/.picture.png.mardovex-Ab12Cd"
printf 'mine' >"$ELSEWHERE/.picture.png.backup"
printf 'mine too' >"$ELSEWHERE/.picture.png.a1B2c3"
ln -s ../elsewhere/picture.png "$CASE/link.png"
remember
calculate link.png
[ "$CODE" -eq 0 ] && pass "link: exit code 0" || fail "link: exit code $CODE: $(cat "$WORK/stderr")"
[ -L "$CASE/link.png" ] && [ "$(readlink "$CASE/link.png")" = ../elsewhere/picture.png ] &&
  pass "link: still the same link" || fail "link: $(ls -l "$CASE/link.png")"
cmp -s "$ELSEWHERE/picture.png" "$WORK/reference.png" && pass "link: its file is the ordinary snapshot" ||
  fail "link: the linked file is not the ordinary snapshot"
[ ! -e "$ELSEWHERE/.picture.png.mardovex-Ab12Cd" ] && pass "link: the leftover went" ||
  fail "link: the leftover of a killed write is still there"
[ "$(cat "$ELSEWHERE/.picture.png.backup")" = mine ] && [ "$(cat "$ELSEWHERE/.picture.png.a1B2c3")" = "mine too" ] &&
  pass "link: the user's hidden files kept" || fail "link: the user's hidden files changed"
unchanged_except "$CASE" "$BEFORE" link "./Output files/"
unchanged_except "$ELSEWHERE" "$BEFORE_ELSEWHERE" "link (its folder)" ./picture.png ./.picture.png.mardovex-Ab12Cd
no_temporaries link "$CASE" "$ELSEWHERE"
rm "$CASE/link.png" "$ELSEWHERE"/.picture.png.* "$ELSEWHERE/picture.png"

# ---- a FIFO: written in place, its reader gets the picture ---------------------------
mkfifo "$ELSEWHERE/fifo"
remember
# The reader is there from the start, and a writer end of our own keeps it
# from ending before the program is done, so nothing can wait for ever.
exec 4<>"$ELSEWHERE/fifo"
timeout 120 cat "$ELSEWHERE/fifo" >"$WORK/from fifo" 4<&- &
reader=$!
calculate "$ELSEWHERE/fifo" 4<&-
exec 4<&-
wait "$reader"
[ "$CODE" -eq 0 ] && pass "FIFO: exit code 0" || fail "FIFO: exit code $CODE: $(cat "$WORK/stderr")"
cmp -s "$WORK/from fifo" "$WORK/reference.png" && pass "FIFO: its reader got the ordinary snapshot" ||
  fail "FIFO: its reader got $(wc -c <"$WORK/from fifo") bytes, not the snapshot"
[ -p "$ELSEWHERE/fifo" ] && pass "FIFO: still a FIFO" || fail "FIFO: replaced"
unchanged_except "$CASE" "$BEFORE" FIFO "./Output files/"
unchanged_except "$ELSEWHERE" "$BEFORE_ELSEWHERE" "FIFO (its folder)"
no_temporaries FIFO "$CASE" "$ELSEWHERE"
rm "$ELSEWHERE/fifo"

# ---- SIGTERM while the snapshot is written -----------------------------------
# The input ends at once (failure 24), and the snapshot follows. The program
# is stopped while the picture's temporary file is there, sent the signal,
# and let go: the signal then meets the write for certain. The watch uses
# only the shell's builtins, quick enough for a write of a few milliseconds.
printf 'the old picture' >"$CASE/plot.png"
remember
caught=""
for attempt in 1 2 3 4 5; do
  (cd "$CASE" && MARDOVEX_WINDOW=terminal MARDOVEX_SNAPSHOT=plot.png exec timeout -s KILL 120 "$BIN" \
    </dev/null >/dev/null 2>"$WORK/stderr") &
  pid=$!
  until compgen -G "$CASE/.plot.png.mardovex-*" >/dev/null || ! kill -0 "$pid" 2>/dev/null; do :; done
  # timeout runs the program as its child: the program is the one stopped.
  prog=$(cat "/proc/$pid/task/$pid/children" 2>/dev/null)
  prog=${prog%% *}
  if [ -n "$prog" ] && kill -STOP "$prog" 2>/dev/null; then
    if compgen -G "$CASE/.plot.png.mardovex-*" >/dev/null; then
      caught=yes
      kill -TERM "$prog"
    fi
    kill -CONT "$prog"
  fi
  wait "$pid"
  CODE=$?
  [ -n "$caught" ] && break
  printf 'the old picture' >"$CASE/plot.png"  # the write ended before it was caught
done
if [ -z "$caught" ]; then
  fail "SIGTERM: the snapshot's write was never caught under way"
else
  [ "$CODE" -eq 143 ] && pass "SIGTERM: exit status 143" || fail "SIGTERM: exit status $CODE"
  [ "$(tail -n 1 "$WORK/stderr")" = "mardovex: interrupted by SIGTERM" ] ||
    fail "SIGTERM: standard error: $(cat "$WORK/stderr")"
  [ "$(cat "$CASE/plot.png")" = "the old picture" ] && pass "SIGTERM: the old picture is whole" ||
    fail "SIGTERM: the old picture changed"
  unchanged_except "$CASE" "$BEFORE" SIGTERM
  unchanged_except "$ELSEWHERE" "$BEFORE_ELSEWHERE" "SIGTERM (the other folder)"
  no_temporaries SIGTERM "$CASE" "$ELSEWHERE"
fi

exit "$FAILED"
