# Shared by terminal end-to-end tests; sourced, not run. The program under
# test in $BIN, a scratch folder $WORK (removed on exit, after any process
# whose id is in $KEEP_PID is killed), failure counting, and the case
# folders' helpers of case.bash.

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

source "$(dirname "${BASH_SOURCE[0]}")/case.bash"
