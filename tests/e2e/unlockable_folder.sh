#!/usr/bin/env bash
# A case folder its owner may enter but not read (mode 0311), in real
# processes as an ordinary user: with readable sub-folders the case is still
# locked, and a second program beside a first that waits at its menu is
# turned away with the usual line, touching no file; where nothing of the
# case can be locked, the run goes on exactly as ever after one line saying
# so, on standard error and on the console.
set -u
source "$(dirname "$0")/lib/terminal.bash"

# The programs run as an ordinary user (as root: as nobody).
if ! setup_user_switch; then
  echo "SKIP: the folder's mode binds only an ordinary user, and setpriv cannot switch to one here"
  exit 0
fi
SUBS=("Settings and parameters" "Input files" "Output files")

# state CASE: case_state of a case whose folder its owner cannot read (the
# test may run as that owner), the mode put back after.
state() {
  local mode
  mode=$(stat -c %a "$1")
  chmod u+r "$1" && case_state "$1"
  chmod "$mode" "$1"
}

# closed_case NAME: user_case with the case folder itself of mode 0311,
# printed as its physical path.
closed_case() {
  local dir
  dir=$(user_case "$1")
  chmod 0311 "$dir"
  (cd "$dir" && pwd -P)
}

# ---- readable sub-folders: the lock holds ---------------------------------------
CASE=$(closed_case locked)
LINE="Another mardovex is already running in $CASE"
start_at_menu "$CASE" timeout 120 "${as_user[@]}" || exit 1
[ ! -s "$WORK/first.err" ] || fail "first program: standard error: $(cat "$WORK/first.err")"
grep -qi "lock" "$WORK/first.out" && fail "first program: a line on the lock: $(grep -i lock "$WORK/first.out")"

STATE="$(state "$CASE")"
(cd "$CASE" && MARDOVEX_WINDOW=terminal timeout 60 "${as_user[@]}" "$BIN" </dev/null \
  >"$WORK/second.out" 2>"$WORK/second.err")
CODE=$?
[ "$CODE" -eq 1 ] || fail "second program: exit code $CODE, expected 1"
[ "$(cat "$WORK/second.err")" = "mardovex: $LINE" ] ||
  fail "second program: standard error is '$(cat "$WORK/second.err")'"
[ "$(cat "$WORK/second.out")" = " $LINE" ] || fail "second program: console is '$(cat "$WORK/second.out")'"
[ "$(state "$CASE")" = "$STATE" ] || fail "second program: the case folder changed"
kill -0 "$KEEP_PID" 2>/dev/null || fail "the first program did not go on waiting"

# The first program's input ends at the menu: it ends too, as ever.
exec 3>&-
wait "$KEEP_PID"
CODE=$?
KEEP_PID=""
[ "$CODE" -eq 1 ] || fail "first program: exit code $CODE at the end of its input, expected 1"
grep -qxF "mardovex: Failure 24: end-of-file during read, unit 5, file console" "$WORK/first.err" ||
  fail "first program: standard error at the end of its input: $(cat "$WORK/first.err")"

# ---- nothing to lock: one line, then the ordinary run ----------------------------
# The reference: the same calculation in a readable copy, as this user.
REF="$WORK/reference"
copy_example "$REF"
(cd "$REF" && printf '1\n\n' | MARDOVEX_WINDOW=terminal timeout 120 "$BIN" >"$WORK/reference.out" 2>"$WORK/reference.err")
[ $? -eq 0 ] || fail "reference run: exit code not 0: $(cat "$WORK/reference.err")"

CASE=$(closed_case unlocked)
for sub in "${SUBS[@]}"; do chmod 0311 "$CASE/$sub"; done
WARNING="cannot lock $CASE (Permission denied); a second program here would not be noticed"
(cd "$CASE" && printf '1\n\n' | MARDOVEX_WINDOW=terminal timeout 120 "${as_user[@]}" "$BIN" \
  >"$WORK/unlocked.out" 2>"$WORK/unlocked.err")
CODE=$?
[ "$CODE" -eq 0 ] || fail "nothing to lock: exit code $CODE: $(cat "$WORK/unlocked.err")"
[ "$(cat "$WORK/unlocked.err")" = "mardovex: $WARNING" ] ||
  fail "nothing to lock: standard error is '$(cat "$WORK/unlocked.err")'"
[ "$(head -n 1 "$WORK/unlocked.out")" = " $WARNING" ] ||
  fail "nothing to lock: the console begins '$(head -n 1 "$WORK/unlocked.out")'"
[ "$(grep -ci "lock" "$WORK/unlocked.out")" -eq 1 ] || fail "nothing to lock: the line is not there once"
cmp -s <(tail -n +2 "$WORK/unlocked.out") "$WORK/reference.out" ||
  fail "nothing to lock: the console after the line differs from the reference run"
for name in "Plasma potential" "Radial current" "Electrodes current density"; do
  cmp -s "$REF/Output files/$name.txt" "$CASE/Output files/$name.txt" ||
    fail "nothing to lock: '$name.txt' differs from the reference run"
done
chmod -R u+rwX "$CASE"
no_temporaries "nothing to lock" "$CASE"

exit "$FAILED"
