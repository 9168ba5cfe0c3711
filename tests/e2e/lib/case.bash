# Case folders of the end-to-end tests; sourced, not run (through
# terminal.bash or xvfb.bash).

# copy_example CASE: a copy of examples/default at CASE.
copy_example() {
  cp -r "${MARDOVEX_SOURCE_DIR:?}/examples/default" "$1"
}

# set_grid_length CASE N: the case's grid of N intervals (the first line of
# its program settings, the number right-aligned in 11 columns as the
# program writes it).
set_grid_length() {
  sed -i "1s/.*/$(printf '%11d' "$2") - length of input\/output data arrays\r/" \
    "$1/Settings and parameters/Program settings.txt"
}

# case_state DIR: every path under DIR with its type, size, mode, time and
# checksum, one line each, sorted; equal output means nothing changed.
case_state() {
  (cd "$1" && find . -printf '%y %s %m %T@ %p\n' | sort -k5 &&
    find . -type f -print0 | sort -z | xargs -0 -r md5sum)
}

# entries_state DIR: DIR itself (as .) and every entry under it with its
# kind and mode, a link's target and a regular file's checksum, one line
# each beginning with its path, sorted; no times, so that a file only read,
# or written again with the same bytes, is the same.
entries_state() {
  (cd "$1" && find . | LC_ALL=C sort | while IFS= read -r p; do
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

# unchanged_except DIR BEFORE WHAT [PATH...]: entries_state of DIR equals
# BEFORE (an entries_state of it) but for the entries given (paths as
# ./Folder/name; one ending in / stands for everything under that folder).
unchanged_except() {
  local dir="$1" before="$2" what="$3" now p
  shift 3
  now=$(entries_state "$dir")
  for p in "$@"; do
    before=$(except_entry "$p" <<<"$before")
    now=$(except_entry "$p" <<<"$now")
  done
  [ "$before" = "$now" ] || fail "$what: other files changed: $(diff <(echo "$before") <(echo "$now"))"
}
# except_entry PATH: the lines of entries_state on standard input but those
# of PATH (and, for a PATH ending in /, those under it)
except_entry() {
  local line
  while IFS= read -r line; do
    case "$line" in
      "$1 "*) ;;
      "$1"*) [ "${1: -1}" = / ] || printf '%s\n' "$line" ;;
      *) printf '%s\n' "$line" ;;
    esac
  done
}

# no_temporaries WHAT DIR...: no temporary file of the program under the
# folders.
no_temporaries() {
  local what="$1" left
  shift
  left=$(temporaries "$@")
  [ -z "$left" ] && pass "$what: no temporary file" || fail "$what: temporary files left: $left"
}
