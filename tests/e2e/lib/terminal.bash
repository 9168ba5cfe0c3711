# Shared by terminal end-to-end tests; sourced, not run. The program under
# test in $BIN, a scratch folder $WORK (removed on exit, after any process
# whose id is in $KEEP_PID is killed), failure counting, and the state of a
# case folder to show that a run left it as it was.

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

# case_state DIR: every path under DIR with its type, size, mode, time and
# checksum, one line each, sorted; equal output means nothing changed.
case_state() {
  (cd "$1" && find . -printf '%y %s %m %T@ %p\n' | sort -k5 &&
    find . -type f -print0 | sort -z | xargs -0 -r md5sum)
}

# copy_example CASE: a copy of examples/default at CASE.
copy_example() {
  cp -r "${MARDOVEX_SOURCE_DIR:?}/examples/default" "$1"
}
