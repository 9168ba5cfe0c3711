#!/usr/bin/env bash
# Numbers that would take the machine's memory, in real processes under an
# address-space limit of a few hundred megabytes: a grid of N 2e9 ends in
# failure 41 with its report and changes no file; so does a count of 2e9
# floating electrodes (32 GB of coordinate lists) typed in the editor, at
# once rather than after its coordinates. Such a count in the settings file,
# with one pair of coordinates, is a file with the wrong number of records:
# the reset question, whatever the limit. An ordinary count is asked for,
# held and saved as ever.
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
set_grid_length "$WORK/grid" 2000000000
STATE="$(case_state "$WORK/grid")"
run_limited "$WORK/grid" '1\n'
reported "N 2e9" 41 "insufficient virtual memory" "$WORK/out" "$WORK/err"
# The start rewrites "Physical parameters.txt" (with the same bytes) in its
# folder; nothing else is touched, and no result file is begun.
unchanged() { grep -v -e 'Physical parameters' -e 'Settings and parameters$'; }
[ "$(case_state "$WORK/grid" | unchanged)" = "$(echo "$STATE" | unchanged)" ] ||
  fail "N 2e9: a file changed"

# The program's files left behind by a write (its temporaries are hidden).
leftovers() { find "$1" -name '.?*' ! -name .gitkeep; }

# ---- 2e9 floating electrodes typed in the editor ----------------------------------------
copy_example "$WORK/typed"
PHYSICAL="$WORK/typed/Settings and parameters/Physical parameters.txt"
BEFORE="$(md5sum <"$PHYSICAL")"
STATE="$(case_state "$WORK/typed")"
run_limited "$WORK/typed" '2\n9\n1\n2000000000\n'
reported "typed count" 41 "insufficient virtual memory" "$WORK/out" "$WORK/err"
grep -qF "radial coordinate" "$WORK/out" && fail "typed count: a coordinate was asked for"
[ -z "$(leftovers "$WORK/typed")" ] || fail "typed count: left behind: $(leftovers "$WORK/typed")"
grep -qxF " Enter the number of floating electrodes" "$WORK/out" ||
  fail "typed count: the count was not asked for: $(tail -n 3 "$WORK/out")"
[ "$(md5sum <"$PHYSICAL")" = "$BEFORE" ] || fail "typed count: the settings file changed"
[ "$(case_state "$WORK/typed" | unchanged)" = "$(echo "$STATE" | unchanged)" ] ||
  fail "typed count: a file changed"

# ---- counts in the settings file that its records do not bear out ----------------------
# With the electrodes on and one pair of coordinate records, however large
# the count: the reset question (answered 0), no failure, exit code 0, the
# case as it was. The count test asks nothing of memory.
for count in 2000000000 2147483647 300000000; do
  copy_example "$WORK/file$count"
  PHYSICAL="$WORK/file$count/Settings and parameters/Physical parameters.txt"
  sed -i -e 's/^          0 - floating electrode:/          1 - floating electrode:/' \
    -e "s/^          0 - number of floating/$(printf '%11d' "$count") - number of floating/" "$PHYSICAL"
  printf '%s\r\n' " 1.0000E-02 - first" " 2.0000E-02 - end" >>"$PHYSICAL"
  grep -q "^ *$count - number" "$PHYSICAL" || fail "count $count: the count was not planted"
  STATE="$(case_state "$WORK/file$count")"
  run_limited "$WORK/file$count" '0\n'
  [ "$CODE" -eq 0 ] || fail "count $count in the file: exit code $CODE: $(cat "$WORK/err")"
  [ -s "$WORK/err" ] && fail "count $count in the file: standard error '$(cat "$WORK/err")'"
  grep -qF "File 'Physical parameters.txt' does not contain necessary data" "$WORK/out" ||
    fail "count $count in the file: no reset question: $(tail -n 3 "$WORK/out")"
  [ "$(case_state "$WORK/file$count")" = "$STATE" ] || fail "count $count in the file: a file changed"
done

# ---- an ordinary count under the same limit: asked, held and saved -------------------------
copy_example "$WORK/ordinary"
run_limited "$WORK/ordinary" '2\n9\n1\n2\n0.05\n0.1\n0.15\n0.2\n'
# The typed lines end at the menu: the end of the input, nothing else.
[ "$CODE" -eq 1 ] || fail "ordinary count: exit code $CODE, expected 1"
grep -qF "Failure 24: end-of-file during read, unit 5, file console" "$WORK/err" ||
  fail "ordinary count: standard error is '$(cat "$WORK/err")'"
grep -qxF " Your physical parameters have been saved" "$WORK/out" ||
  fail "ordinary count: not saved: $(tail -n 5 "$WORK/out")"
EXPECTED="$(printf '%s\r\n' \
  "          1 - floating electrode: 1 - Enabled, 0 - Disabled" \
  "          2 - number of floating electrodes" \
  " 5.0000E-02 - radial coordinate of beginning of floating electrode number 1" \
  " 1.0000E-01 - radial coordinate of ending of floating electrode number 1" \
  " 1.5000E-01 - radial coordinate of beginning of floating electrode number 2" \
  " 2.0000E-01 - radial coordinate of ending of floating electrode number 2")"
[ "$(tail -n 6 "$WORK/ordinary/Settings and parameters/Physical parameters.txt")" = "$EXPECTED" ] ||
  fail "ordinary count: the settings file holds $(tail -n 6 "$WORK/ordinary/Settings and parameters/Physical parameters.txt" | cat -A)"
[ -z "$(leftovers "$WORK/ordinary")" ] || fail "ordinary count: left behind: $(leftovers "$WORK/ordinary")"

exit "$FAILED"
