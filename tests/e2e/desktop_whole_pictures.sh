#!/usr/bin/env bash
# What the desktop window shows while a picture is drawn, without a race: the
# program of tests/programs/picture_steps.cpp draws in steps and names each
# step in the window's title; the window reads the title before the pixels
# when it redraws, so once a step's title is in the title bar, the window
# has been redrawn since the step's drawing. Every screenshot must show the
# last whole picture: the old one after a clear alone and while bands are
# drawn, the one made whole just before the next was begun, never the
# pixels of a picture under way.
set -uo pipefail

build="${MARDOVEX_BUILD_DIR:?MARDOVEX_BUILD_DIR must name the build folder}"
steps="$build/picture_steps"
source "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.bash"
e2e_setup whole Xvfb xdotool import convert
need_built "$steps"
start_xvfb

(cd "$tmp" && exec env MARDOVEX_WINDOW=window MARDOVEX_STEPS_DIR="$tmp" "$steps") \
  >"$tmp/stdout" 2>"$tmp/stderr" &
app_pid=$!
take_window "$tmp/stderr"

# Below the first two text rows the pictures differ only in their colours:
# A black, B white with red bands, C white with blue bands.
below_text() { count_colour 0 $((2 * LH)) "$PW" $((PH - 2 * LH)) "$1"; }
title_is() { [ "$(xdotool getwindowname "$wid" 2>/dev/null)" = "$1" ]; }

# step N WHAT WHITE RED BLUE: once the title says step-N, the screenshot
# shows that many white, red and blue pixels below the text ('+' for many).
step() {
  local n="$1" what="$2" colour count want
  if ! poll title_is "step-$n"; then
    fail "step $n: the title never said step-$n"
    return
  fi
  shot
  for colour in white:'#FFFFFF':"$3" red:'#FF0000':"$4" blue:'#0000FF':"$5"; do
    IFS=: read -r name hex want <<<"$colour"
    count="$(below_text "$hex")"
    if [ "$want" = "+" ]; then
      [ "$count" -gt 10000 ] && pass "step $n, $what: $count $name pixels" ||
        fail "step $n, $what: only $count $name pixels"
    else
      [ "$count" -eq "$want" ] && pass "step $n, $what: no $name pixel" ||
        fail "step $n, $what: $count $name pixels"
    fi
  done
  touch "$tmp/go-$n"
}

step 1 "picture A" 0 0 0
step 2 "a clear alone leaves A on the screen" 0 0 0
step 3 "bands drawn after the clear leave A on the screen" 0 0 0
step 4 "B, made whole as C was begun, is on the screen" + + 0
step 5 "C" + 0 +

poll box_shown && pass "end-of-run box shown" || fail "no end-of-run box"
expect_exit 0 "Yes at the end" xdotool key y

e2e_finish "$tmp/stderr"
