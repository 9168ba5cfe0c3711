#!/usr/bin/env bash
# Typed numbers that would take the machine's memory, in real processes
# under an address-space limit of a few hundred megabytes: a grid of N 2e9
# ends in failure 41 with its report and changes no file; a count of 10^9
# floating electrodes costs nothing before its coordinates, so the dialogue
# reaches the first coordinate prompt (and then meets the end of the input).
set -u
source "$(dirname "$0")/lib/terminal.bash"

LIMIT_KB=300000

run_limited() {  # case folder, typed text; sets CODE
  (cd "$1" && ulimit -v "$LIMIT_KB" &&
    printf '%b' "$2" | MARDOVEX_WINDOW=terminal timeout 60 "$BIN" >"$WORK/out" 2>"$WORK/err")
  CODE=$?
}

# ---- N 2e9, then choice 1 ------------------------------------------------------------
copy_example "$WORK/grid"
SETTINGS="$WORK/grid/Settings and parameters/Program settings.txt"
{ printf ' 2000000000 - length of input/output data arrays\r\n'; tail -n +2 "$SETTINGS"; } >"$WORK/settings"
mv "$WORK/settings" "$SETTINGS"
STATE="$(case_state "$WORK/grid")"
run_limited "$WORK/grid" '1\n'
[ "$CODE" -eq 1 ] || fail "N 2e9: exit code $CODE, expected 1"
[ "$(cat "$WORK/err")" = "mardovex: Failure 41: insufficient virtual memory" ] ||
  fail "N 2e9: standard error is '$(cat "$WORK/err")'"
[ "$(tail -n 2 "$WORK/out")" = "$(printf '\n Failure 41: insufficient virtual memory')" ] ||
  fail "N 2e9: the console does not end with the report: $(tail -n 3 "$WORK/out")"
# The start rewrites "Physical parameters.txt" (with the same bytes) in its
# folder; nothing else is touched, and no result file is begun.
unchanged() { grep -v -e 'Physical parameters' -e 'Settings and parameters$'; }
[ "$(case_state "$WORK/grid" | unchanged)" = "$(echo "$STATE" | unchanged)" ] ||
  fail "N 2e9: a file changed"

# ---- 10^9 floating electrodes typed, then the end of the input ----------------------------
copy_example "$WORK/floating"
run_limited "$WORK/floating" '2\n9\n1\n1000000000\n'
[ "$CODE" -eq 1 ] || fail "floating electrodes: exit code $CODE, expected 1"
grep -qxF "Enter the radial coordinate of beginning of floating electrode number 1" "$WORK/out" ||
  fail "floating electrodes: the first coordinate was not asked for: $(tail -n 3 "$WORK/out")"
grep -qF "Failure 24: end-of-file during read, unit 5, file console" "$WORK/err" ||
  fail "floating electrodes: standard error is '$(cat "$WORK/err")'"

exit "$FAILED"
