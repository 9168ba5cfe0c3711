# Shared by the terminal end-to-end tests that must show that a run left a
# case folder as it was; sourced, not run.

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
