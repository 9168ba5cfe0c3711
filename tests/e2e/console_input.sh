#!/usr/bin/env bash
# Console input that is no answer, in real processes on the terminal front
# end: a line without end (/dev/zero) is failure 59 at once, within a
# bounded address space; a line at the bound is still read as an answer,
# one character more is failure 59; standard input a folder (every read
# fails) is failure 39; only the real end of the input is failure 24. Each
# time the report is the usual one and the case folder is as it was.
set -u
source "$(dirname "$0")/lib/terminal.bash"

MAX_LINE=$((1 << 20))  # kMaxConsoleLine
AS_LIMIT=$((300 * 1000 * 1000))
SANITIZED=0
grep -q '^MARDOVEX_SANITIZE:BOOL=ON' "$MARDOVEX_BUILD_DIR/CMakeCache.txt" 2>/dev/null && SANITIZED=1

# digits N: N sevens without a line end.
digits() { head -c "$1" /dev/zero | tr '\0' '7'; }

# run_case NAME SHELL-INPUT [prlimit]: the program in a fresh copy of the
# example, its standard input from SHELL-INPUT (a redirection for the
# program); sets CODE, OUT and ERR (files) and checks the folder (its
# entries_state, without times: the start writes "Physical parameters.txt"
# again with the same bytes).
run_case() {
  local name="$1" input="$2" limit=()
  [ "${3:-}" = prlimit ] && limit=(prlimit --as="$AS_LIMIT")
  DIR="$WORK/$name"
  OUT="$WORK/$name.out"
  ERR="$WORK/$name.err"
  copy_example "$DIR"
  local before
  before="$(entries_state "$DIR")"
  (cd "$DIR" && eval "MARDOVEX_WINDOW=terminal timeout 120 ${limit[*]} \"\$BIN\" $input" >"$OUT" 2>"$ERR")
  CODE=$?
  unchanged_except "$DIR" "$before" "$name"
  no_temporaries "$name" "$DIR"
}

SYNTAX="list-directed I/O syntax error, unit 5, file console"
END="end-of-file during read, unit 5, file console"
MENU_LAST=" 4 - Choose step form of electrodes voltage;"

# ---- a line without end -------------------------------------------------------------
if [ "$SANITIZED" -eq 1 ]; then
  echo "skipped: /dev/zero under an address-space limit (no room for the sanitizer's shadow memory)"
else
  run_case endless '</dev/zero' prlimit
  reported endless 59 "$SYNTAX" "$OUT" "$ERR"
fi
# A few megabytes of zero bytes from a file (bounded even for a program that
# knew no bound): the read stops soon after the bound, which the file's
# offset, shared with this shell's descriptor, shows.
mkdir "$WORK/inputs"
head -c 8000000 /dev/zero >"$WORK/inputs/zeros"
exec 5<"$WORK/inputs/zeros"
run_case zeros '<&5'
OFFSET=$(awk '$1 == "pos:" { print $2 }' "/proc/$$/fdinfo/5")
exec 5<&-
reported zeros 59 "$SYNTAX" "$OUT" "$ERR"
[ "$OFFSET" -le $((MAX_LINE + 2 * 65536)) ] || fail "zeros: $OFFSET bytes were read"

# ---- the bound ------------------------------------------------------------------------
# A menu answer of MAX_LINE digits is a number (too large: no choice), so the
# menu says so and asks again, and then the input ends; one digit more is no
# value at all, and the answer after it is never read.
digits "$MAX_LINE" >"$WORK/inputs/at bound"
printf '\n' >>"$WORK/inputs/at bound"
run_case "at the bound" '<"$WORK/inputs/at bound"'
reported "at the bound" 24 "$END" "$OUT" "$ERR"
grep -qxF " Input error" "$OUT" || fail "at the bound: the answer was not taken as a number"
[ "$(grep -cxF "$MENU_LAST" "$OUT")" -eq 2 ] || fail "at the bound: the menu was not asked again"

digits $((MAX_LINE + 1)) >"$WORK/inputs/past bound"
printf '\n1\n' >>"$WORK/inputs/past bound"
run_case "past the bound" '<"$WORK/inputs/past bound"'
reported "past the bound" 59 "$SYNTAX" "$OUT" "$ERR"
grep -qF "Input error" "$OUT" && fail "past the bound: the line was taken as an answer"
[ "$(grep -cxF "$MENU_LAST" "$OUT")" -eq 1 ] || fail "past the bound: the menu was asked again"

# ---- standard input a folder: every read fails (EISDIR) -------------------------------
run_case folder '<.'
reported folder 39 "error during read, unit 5, file console" "$OUT" "$ERR"

# ---- the real end of the input ---------------------------------------------------------
run_case end '</dev/null'
reported end 24 "$END" "$OUT" "$ERR"
grep -qxF "$MENU_LAST" "$OUT" || fail "end: no menu before the end"

exit "$FAILED"
