# The window driver (tests/programs/window_driver.cpp) in a desktop window,
# for the end-to-end tests of the window itself; sourced after xvfb.bash.

driver="${MARDOVEX_BUILD_DIR:?}/window_driver"

# find_window: the driver's window, by its title
find_window() {
  wid="$(xdotool search --onlyvisible --name '^mardovex$' 2>/dev/null | head -1)"
  [ -n "$wid" ]
}

# start_driver NAME [VAR=VALUE...]: the driver in a desktop window with the
# variables given (output in $tmp/NAME.stdout and $tmp/NAME.stderr), the
# line it reads to go to $tmp/out.txt; takes its window.
start_driver() {
  local name="$1"
  shift
  rm -f "$tmp/out.txt"
  env MARDOVEX_WINDOW=window MARDOVEX_DRIVER_OUT="$tmp/out.txt" "$@" "$driver" \
    >"$tmp/$name.stdout" 2>"$tmp/$name.stderr" &
  app_pid=$!
  take_window "$tmp/$name.stderr" "$name"
}

# driver_read TEXT WHAT: the driver received a line, and it is TEXT.
driver_read() {
  poll test -s "$tmp/out.txt" || fail "$2: the driver never received the line"
  local read
  read="$(cat "$tmp/out.txt" 2>/dev/null)"
  [ "$read" = "$1" ] && pass "$2" || fail "$2: driver read '$read', expected '$1'"
}
