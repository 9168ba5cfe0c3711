# Case folders of the end-to-end tests; sourced, not run (through
# terminal.bash or xvfb.bash).

# copy_example CASE: a copy of examples/default at CASE.
copy_example() {
  cp -r "${MARDOVEX_SOURCE_DIR:?}/examples/default" "$1"
}

# case_state DIR: every path under DIR with its type, size, mode, time and
# checksum, one line each, sorted; equal output means nothing changed.
case_state() {
  (cd "$1" && find . -printf '%y %s %m %T@ %p\n' | sort -k5 &&
    find . -type f -print0 | sort -z | xargs -0 -r md5sum)
}

# entries_state DIR: every entry under DIR with its kind and mode, a link's
# target and a regular file's checksum, one line each, sorted; no times, so
# that a file only read, or written again with the same bytes, is the same.
entries_state() {
  (cd "$1" && find . -mindepth 1 | LC_ALL=C sort | while IFS= read -r p; do
    if [ -f "$p" ] && [ ! -L "$p" ]; then
      printf '%s %s %s\n' "$p" "$(stat -c %a "$p")" "$(md5sum <"$p" | cut -c1-32)"
    else
      printf '%s %s %s\n' "$p" "$(stat -c '%F %a' "$p")" "$(readlink "$p")"
    fi
  done)
}

# temporaries DIR...: the program's temporary files under the folders (a
# dot, the file's name, ".mardovex-" and six letters or digits).
temporaries() {
  find "$@" -regextype posix-extended -regex '.*/\.[^/]+\.mardovex-[A-Za-z0-9]{6}' 2>/dev/null
}
