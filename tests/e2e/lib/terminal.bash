# Shared by terminal end-to-end tests; sourced, not run. The program under
# test in $BIN, a scratch folder $WORK (removed on exit, after any process
# whose id is in $KEEP_PID is killed), pass/fail counting, the checks of a
# failure report, the runs as an ordinary user, a program held at its menu,
# and the case folders' helpers of case.bash.

BIN="${MARDOVEX_BUILD_DIR:?}/mardovex"
WORK="$(mktemp -d)"
KEEP_PID=""
terminal_cleanup() {
  [ -n "$KEEP_PID" ] && kill -9 "$KEEP_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap terminal_cleanup EXIT

FAILED=0
fail() {
  echo "FAIL: $*" >&2
  FAILED=1
}
pass() { echo "ok: $*"; }

# reported WHAT NUMBER MESSAGE OUT ERR: the run ($CODE, its console in the
# file OUT, its standard error in ERR) ended in failure NUMBER: exit code 1,
# the report alone on standard error and last on the console, after an
# empty line.
reported() {
  local what="$1" line="Failure $2: $3" out="$4" err="$5"
  [ "$CODE" -eq 1 ] || fail "$what: exit code $CODE, expected 1"
  [ "$(cat "$err")" = "mardovex: $line" ] || fail "$what: standard error is '$(head -c 300 "$err")'"
  [ "$(tail -n 2 "$out")" = "$(printf '\n %s' "$line")" ] ||
    fail "$what: the console does not end with the report: $(tail -n 3 "$out" | head -c 300)"
}

# Runs as an ordinary user. Root passes by every permission, so as root
# such runs are made as nobody (uid 65534) through setpriv, the command
# prefix in the array as_user (empty for any other user); nothing that user
# runs or reads may lie in the checkout or the build, which may be out of
# its reach.
as_user=()
# setup_user_switch: $WORK open to that user (and everything in it made
# removable again on exit); false where setpriv cannot switch to the user.
setup_user_switch() {
  chmod 755 "$WORK"
  trap 'chmod -R u+rwX "$WORK" 2>/dev/null; terminal_cleanup' EXIT
  [ "$(id -u)" -eq 0 ] || return 0
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  "${as_user[@]}" true 2>/dev/null
}
# give_to_user PATH: as root, PATH and everything under it belong to that
# user.
give_to_user() {
  [ "$(id -u)" -ne 0 ] || chown -R 65534:65534 "$1"
}
# user_case NAME: prints $WORK/NAME, a copy of the example owned by that
# user.
user_case() {
  copy_example "$WORK/$1"
  give_to_user "$WORK/$1"
  echo "$WORK/$1"
}

# start_at_menu CASE [PREFIX...]: the program in CASE (through the command
# PREFIX, if any), its input a FIFO that descriptor 3 holds open, its console
# in $WORK/first.out and its standard error in $WORK/first.err; returns once
# it waits at its menu, its id in KEEP_PID. False, the failure counted, when
# it ends or has not got there within a minute.
start_at_menu() {
  local dir="$1" deadline=$((SECONDS + 60))
  shift
  rm -f "$WORK/in"
  mkfifo -m 644 "$WORK/in"
  (cd "$dir" && MARDOVEX_WINDOW=terminal exec "$@" "$BIN" <"$WORK/in" >"$WORK/first.out" 2>"$WORK/first.err") &
  KEEP_PID=$!
  exec 3>"$WORK/in"
  until grep -q " 4 - Choose step form of electrodes voltage;" "$WORK/first.out" 2>/dev/null; do
    kill -0 "$KEEP_PID" 2>/dev/null || { fail "the first program ended: $(cat "$WORK/first.err")"; return 1; }
    [ "$SECONDS" -lt "$deadline" ] || { fail "the first program never reached its menu"; return 1; }
    sleep 0.05
  done
}

source "$(dirname "${BASH_SOURCE[0]}")/case.bash"
