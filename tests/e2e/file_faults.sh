#!/usr/bin/env bash
# The real program in the terminal, in copies of examples/default, under
# faults of its surroundings: a console that takes no output, a file-size
# limit, ending signals during a long write, a FIFO and a regular file behind
# symbolic links, read-only folders and a write-only file (as an ordinary
# user), and the leftovers of a killed run. Every case checks that no other
# file changed and that no temporary file remains.
set -u
source "$(dirname "$0")/lib/terminal.bash"
# The permission cases run as an ordinary user, who reaches into $WORK.
setup_user_switch || as_user=(skip)
RESULTS=("Plasma potential" "Radial current" "Electrodes current density")

new_case() {
  copy_example "$WORK/$1"
  echo "$WORK/$1"
}

RESULT_PATHS=()
for name in "${RESULTS[@]}"; do RESULT_PATHS+=("./Output files/$name.txt"); done

same_results() {  # the three result files of a case equal the reference run's
  local dir="$1" what="$2"
  for name in "${RESULTS[@]}"; do
    cmp -s "$REF/Output files/$name.txt" "$dir/Output files/$name.txt" ||
      fail "$what: '$name.txt' differs from the reference run"
  done
}

calculate() {  # dir, then redirections as words; sets CODE
  local dir="$1"
  shift
  (cd "$dir" && printf '1\n\n' | MARDOVEX_WINDOW=terminal timeout 120 "$BIN" "$@")
  CODE=$?
}

# ---- reference: the example's calculation with a reader on the console -------
REF=$(new_case reference)
(cd "$REF" && printf '1\n\n' | MARDOVEX_WINDOW=terminal timeout 120 "$BIN" >stdout.txt 2>stderr.txt)
[ $? -eq 0 ] || fail "reference run: exit code not 0: $(cat "$REF/stderr.txt")"
rm -f "$REF/stdout.txt" "$REF/stderr.txt"
for name in "${RESULTS[@]}"; do [ -s "$REF/Output files/$name.txt" ] || fail "reference run: no '$name.txt'"; done

# ---- 1. a console that takes no output ------------------------------------------
# A reader that goes after the first line.
DIR=$(new_case head)
BEFORE=$(entries_state "$DIR")
(cd "$DIR" && printf '1\n\n' | MARDOVEX_WINDOW=terminal timeout 120 "$BIN" 2>stderr.txt | head -1 >first.txt
  exit "${PIPESTATUS[1]}")
CODE=$?
[ "$CODE" -eq 0 ] && pass "closed pipe: exit code 0" || fail "closed pipe: exit code $CODE"
[ "$(cat "$DIR/first.txt")" = " Your current physical parameters are:" ] || fail "closed pipe: first line $(cat "$DIR/first.txt")"
[ ! -s "$DIR/stderr.txt" ] || fail "closed pipe: standard error: $(cat "$DIR/stderr.txt")"
same_results "$DIR" "closed pipe"
unchanged_except "$DIR" "$BEFORE" "closed pipe" "${RESULT_PATHS[@]}" ./first.txt ./stderr.txt
no_temporaries "closed pipe" "$DIR"

# Output that can never be written, from the first record on: a pipe without
# a reader, a full device, a closed standard output.
mkfifo "$WORK/no reader"
for how in "no reader" "full device" "closed"; do
  DIR=$(new_case "console $how")
  BEFORE=$(entries_state "$DIR")
  case "$how" in
    "no reader")
      # The only reader is gone before the program starts.
      (cd "$DIR" && exec 3<>"$WORK/no reader" >"$WORK/no reader" 3<&- 2>stderr.txt &&
        printf '1\n\n' | MARDOVEX_WINDOW=terminal exec timeout 120 "$BIN")
      ;;
    "full device") calculate "$DIR" >/dev/full 2>"$DIR/stderr.txt" ;;
    "closed") calculate "$DIR" >&- 2>"$DIR/stderr.txt" ;;
  esac
  CODE=$?
  [ "$CODE" -eq 0 ] && pass "console $how: exit code 0" || fail "console $how: exit code $CODE"
  [ ! -s "$DIR/stderr.txt" ] || fail "console $how: standard error: $(cat "$DIR/stderr.txt")"
  same_results "$DIR" "console $how"
  unchanged_except "$DIR" "$BEFORE" "console $how" "${RESULT_PATHS[@]}" ./stderr.txt
  no_temporaries "console $how" "$DIR"
done

# The end of console input stays failure 24, a closed standard input too.
DIR=$(new_case "closed input")
BEFORE=$(entries_state "$DIR")
(cd "$DIR" && MARDOVEX_WINDOW=terminal timeout 120 "$BIN" <&- >stdout.txt 2>stderr.txt)
CODE=$?
[ "$CODE" -eq 1 ] && pass "closed input: exit code 1" || fail "closed input: exit code $CODE"
grep -qF "Failure 24: end-of-file during read, unit 5, file console" "$DIR/stderr.txt" ||
  fail "closed input: no failure 24: $(cat "$DIR/stderr.txt")"
unchanged_except "$DIR" "$BEFORE" "closed input" ./stdout.txt ./stderr.txt
no_temporaries "closed input" "$DIR"

# ---- 2. a file-size limit: failure 38 ------------------------------------------
# 100 KiB: the settings files fit, the first result file (260 kB) does not.
DIR=$(new_case "size limit")
BEFORE=$(entries_state "$DIR")
(cd "$DIR" && ulimit -f 100 && printf '1\n\n' | MARDOVEX_WINDOW=terminal timeout 120 "$BIN" >stdout.txt 2>stderr.txt)
CODE=$?
[ "$CODE" -eq 1 ] && pass "size limit: exit code 1" || fail "size limit: exit code $CODE"
grep -qxF "mardovex: Failure 38: error during write, unit 67, file $DIR/Output files/Plasma potential.txt" \
  "$DIR/stderr.txt" || fail "size limit: no failure 38 report: $(cat "$DIR/stderr.txt")"
# The result file was created empty when it was opened; nothing after it.
[ -f "$DIR/Output files/Plasma potential.txt" ] && [ ! -s "$DIR/Output files/Plasma potential.txt" ] ||
  fail "size limit: 'Plasma potential.txt' is not the empty file of its opening"
unchanged_except "$DIR" "$BEFORE" "size limit" "./Output files/Plasma potential.txt" ./stdout.txt ./stderr.txt
no_temporaries "size limit" "$DIR"

# ---- 3. ending signals during a long write ----------------------------------------
# The step form at N 3e6 writes about 130 MB. The program is stopped while
# its temporary file is there, sent the signal, and let go: the signal then
# meets the write for certain.
set -m  # background jobs keep SIGINT (without job control bash ignores it for them)
for sig in INT TERM HUP; do
  DIR=$(new_case "signal $sig")
  set_grid_length "$DIR" 3000000
  printf '4\n100\n0.1\n' >"$WORK/answers $sig"
  BEFORE=$(entries_state "$DIR")
  caught=""
  for attempt in 1 2 3; do
    (cd "$DIR" && MARDOVEX_WINDOW=terminal exec "$BIN" <"$WORK/answers $sig" >/dev/null 2>"$WORK/stderr $sig") &
    pid=$!
    while kill -0 "$pid" 2>/dev/null; do
      [ -n "$(temporaries "$DIR/Input files")" ] && break
    done
    kill -STOP "$pid" 2>/dev/null
    if [ -n "$(temporaries "$DIR/Input files")" ]; then
      caught=yes
      kill -"$sig" "$pid"
      kill -CONT "$pid"
    else
      kill -CONT "$pid" 2>/dev/null
    fi
    # With job control, wait also returns when the job stops (128 + SIGSTOP).
    until wait "$pid"; CODE=$?; [ "$CODE" -ne $((128 + $(kill -l STOP))) ]; do :; done
    [ -n "$caught" ] && break
    # The write ended before it was caught: the case starts again.
    rm -rf "$DIR" && DIR=$(new_case "signal $sig") && set_grid_length "$DIR" 3000000
  done
  if [ -z "$caught" ]; then
    fail "signal $sig: the write was never caught under way"
    continue
  fi
  expected=$((128 + $(kill -l "$sig")))
  [ "$CODE" -eq "$expected" ] && pass "SIG$sig: exit status $expected" || fail "SIG$sig: exit status $CODE, expected $expected"
  [ "$(tail -n 1 "$WORK/stderr $sig")" = "mardovex: interrupted by SIG$sig" ] ||
    fail "SIG$sig: standard error: $(cat "$WORK/stderr $sig")"
  unchanged_except "$DIR" "$BEFORE" "SIG$sig"
  no_temporaries "SIG$sig" "$DIR"
  rm -rf "$DIR"
done
set +m

# ---- 4. symbolic links: to a FIFO and to a regular file -------------------------
DIR=$(new_case links)
mkdir "$WORK/elsewhere"
mkfifo "$WORK/elsewhere/fifo"
printf 'old\r\n' >"$WORK/elsewhere/radial.txt"
ln -s "$WORK/elsewhere/fifo" "$DIR/Output files/Plasma potential.txt"
ln -s ../../elsewhere/radial.txt "$DIR/Output files/Radial current.txt"
BEFORE=$(entries_state "$DIR")
ELSEWHERE=$(entries_state "$WORK/elsewhere")
# The FIFO's reader is there from the start, and a writer end of our own
# keeps it from ending before the program is done, so nothing can wait for
# ever.
exec 4<>"$WORK/elsewhere/fifo"
timeout 120 cat "$WORK/elsewhere/fifo" >"$WORK/from fifo" 4<&- &
reader=$!
calculate "$DIR" >/dev/null 2>"$WORK/stderr links" 4<&-
exec 4<&-
wait "$reader"
[ "$CODE" -eq 0 ] && pass "links: exit code 0" || fail "links: exit code $CODE: $(cat "$WORK/stderr links")"
cmp -s "$WORK/from fifo" "$REF/Output files/Plasma potential.txt" && pass "links: the FIFO's reader got the result" ||
  fail "links: the FIFO's reader got $(wc -c <"$WORK/from fifo") bytes, not the result"
cmp -s "$WORK/elsewhere/radial.txt" "$REF/Output files/Radial current.txt" ||
  fail "links: the linked regular file does not hold the result"
[ -p "$WORK/elsewhere/fifo" ] || fail "links: the FIFO was replaced"
unchanged_except "$DIR" "$BEFORE" "links" "./Output files/Electrodes current density.txt"
unchanged_except "$WORK/elsewhere" "$ELSEWHERE" "links (targets)" ./radial.txt
no_temporaries "links" "$DIR" "$WORK/elsewhere"

# A link to a device node: the node is written, never replaced. The node is
# a null device of our own, made beside the case: a fault here must never
# reach a device of the system, so where no node can be made the case is
# skipped.
if mknod "$WORK/null device" c 1 3 2>/dev/null; then
  NODE="$WORK/null device"
  DIR=$(new_case "device link")
  NODE_BEFORE=$(stat -c '%F %t:%T %i %a' "$NODE")
  ln -s "$NODE" "$DIR/Output files/Radial current.txt"
  BEFORE=$(entries_state "$DIR")
  calculate "$DIR" >/dev/null 2>"$WORK/stderr device"
  [ "$CODE" -eq 0 ] && pass "device link: exit code 0" || fail "device link: exit code $CODE: $(cat "$WORK/stderr device")"
  [ "$(stat -c '%F %t:%T %i %a' "$NODE")" = "$NODE_BEFORE" ] && pass "device link: the node is the same device node" ||
    fail "device link: the node was $NODE_BEFORE, is now $(stat -c '%F %t:%T %i %a' "$NODE")"
  unchanged_except "$DIR" "$BEFORE" "device link" "./Output files/Plasma potential.txt" \
    "./Output files/Electrodes current density.txt"
  no_temporaries "device link" "$DIR" "$WORK"
else
  echo "SKIP: device link: no device node can be made here (mknod needs CAP_MKNOD), and the system's own are not written"
fi

# ---- 5. permissions, as an ordinary user ---------------------------------------
# As root they run as nobody (setup_user_switch, at the start).
user_calculate() {  # dir
  (cd "$1" && printf '1\n\n' | MARDOVEX_WINDOW=terminal timeout 120 "${as_user[@]}" "$BIN" >/dev/null 2>stderr.txt)
  CODE=$?
}
if [ "${as_user[0]:-}" = skip ]; then
  echo "SKIP: the permission cases need an ordinary user, and setpriv cannot switch to one here"
else
  # Folders where no new file can be made, holding writable files: the
  # start-up rewrite and the result files are written in place.
  DIR=$(user_case "read-only folders")
  for name in "${RESULTS[@]}"; do printf 'old\r\n' >"$DIR/Output files/$name.txt"; done
  give_to_user "$DIR"
  chmod 555 "$DIR/Settings and parameters" "$DIR/Output files"
  BEFORE=$(entries_state "$DIR")
  user_calculate "$DIR"
  [ "$CODE" -eq 0 ] && pass "read-only folders: exit code 0" ||
    fail "read-only folders: exit code $CODE: $(cat "$DIR/stderr.txt")"
  same_results "$DIR" "read-only folders"
  unchanged_except "$DIR" "$BEFORE" "read-only folders" "${RESULT_PATHS[@]}" ./stderr.txt
  no_temporaries "read-only folders" "$DIR"

  # A write-only result file is written, not read first.
  DIR=$(user_case "write-only file")
  printf 'old\r\n' >"$DIR/Output files/Plasma potential.txt"
  give_to_user "$DIR/Output files/Plasma potential.txt"
  chmod 200 "$DIR/Output files/Plasma potential.txt"
  BEFORE=$(entries_state "$DIR")
  user_calculate "$DIR"
  [ "$CODE" -eq 0 ] && pass "write-only file: exit code 0" ||
    fail "write-only file: exit code $CODE: $(cat "$DIR/stderr.txt")"
  [ "$(stat -c %a "$DIR/Output files/Plasma potential.txt")" = 200 ] || fail "write-only file: its mode changed"
  chmod 600 "$DIR/Output files/Plasma potential.txt"
  same_results "$DIR" "write-only file"
  chmod 200 "$DIR/Output files/Plasma potential.txt"
  unchanged_except "$DIR" "$BEFORE" "write-only file" "${RESULT_PATHS[@]}" ./stderr.txt
  no_temporaries "write-only file" "$DIR"
fi

# ---- 6. the leftovers of a killed run go when their file is next written ----------
# A real leftover: the step form's long write (N 3e6) goes, through a link in
# place of "Electrodes voltage.txt", to "Output files/Plasma potential.txt",
# and the program is killed (SIGKILL: no handler runs) while its temporary
# file is there. The case is then made whole again around the leftover.
DIR=$(new_case leftovers)
OUT="$DIR/Output files"
SETTINGS="$DIR/Settings and parameters/Program settings.txt"
VOLTAGE="$DIR/Input files/Electrodes voltage.txt"
cp "$SETTINGS" "$WORK/leftovers settings"
mv "$VOLTAGE" "$WORK/leftovers voltage"
set_grid_length "$DIR" 3000000
ln -s "../Output files/Plasma potential.txt" "$VOLTAGE"
printf '4\n100\n0.1\n' >"$WORK/answers leftovers"
LEFTOVER=""
for attempt in 1 2 3; do
  (cd "$DIR" && MARDOVEX_WINDOW=terminal exec "$BIN" <"$WORK/answers leftovers" >/dev/null 2>&1) &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    [ -n "$(temporaries "$OUT")" ] && break
  done
  kill -STOP "$pid" 2>/dev/null
  LEFTOVER=$(temporaries "$OUT")
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  [ -n "$LEFTOVER" ] && break
done
rm "$VOLTAGE"
mv "$WORK/leftovers voltage" "$VOLTAGE"
cp "$WORK/leftovers settings" "$SETTINGS"
if [ -z "$LEFTOVER" ] || [ ! -f "$LEFTOVER" ]; then
  fail "leftovers: the killed write left no temporary file ($LEFTOVER)"
fi
LEFTOVER_NAME="./Output files/$(basename "$LEFTOVER")"
# Beside it, hidden files of the user's that merely look like temporary
# files, and one of a file the run does not write: all kept.
printf 'a backup of mine\r\n' >"$OUT/.Plasma potential.txt.backup"
printf 'mine too' >"$OUT/.Plasma potential.txt.a1B2c3"
printf 'keep' >"$OUT/.Plasma potential.txt.mardovex-Ab12Cd7"
printf 'keep' >"$DIR/Settings and parameters/.Program settings.txt.mardovex-Zz99zz"
# A second leftover, of a settings file the calculation writes again.
printf 'stale' >"$DIR/Settings and parameters/.Physical parameters.txt.mardovex-Q1w2E3"
BEFORE=$(entries_state "$DIR")
calculate "$DIR" >/dev/null 2>"$WORK/stderr leftovers"
[ "$CODE" -eq 0 ] || fail "leftovers: exit code $CODE: $(cat "$WORK/stderr leftovers")"
[ ! -e "$LEFTOVER" ] && [ ! -e "$DIR/Settings and parameters/.Physical parameters.txt.mardovex-Q1w2E3" ] &&
  pass "leftovers removed" || fail "leftovers: a stale temporary file is still there"
[ "$(cat "$OUT/.Plasma potential.txt.backup")" = $'a backup of mine\r' ] &&
  [ "$(cat "$OUT/.Plasma potential.txt.a1B2c3")" = "mine too" ] && pass "leftovers: the user's hidden files kept" ||
  fail "leftovers: the user's hidden files changed"
same_results "$DIR" "leftovers"
unchanged_except "$DIR" "$BEFORE" "leftovers" "${RESULT_PATHS[@]}" \
  "$LEFTOVER_NAME" "./Settings and parameters/.Physical parameters.txt.mardovex-Q1w2E3"
[ "$(temporaries "$DIR")" = "$DIR/Settings and parameters/.Program settings.txt.mardovex-Zz99zz" ] ||
  fail "leftovers: temporary files now: $(temporaries "$DIR")"

exit "$FAILED"
