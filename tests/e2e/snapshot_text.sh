#!/usr/bin/env bash
# The console as the picture shows it, read back with tesseract: a failure
# report whose path is longer than a row continues on the next row, so the
# whole file name is on the picture (the terminal still gets it as one
# line), and the run ends with exit code 1.
set -uo pipefail

build="${MARDOVEX_BUILD_DIR:?MARDOVEX_BUILD_DIR must name the build folder}"
bin="$build/mardovex"
source "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.bash"
e2e_setup ocr tesseract convert
need_built "$bin"

# read_text PNG ROWS: the text of the picture's first ROWS console rows; only
# ink darker than mid-grey in every channel is kept (the grid lines and the
# curves under the legends would confuse the reading)
read_text() {
  convert "$1" -crop "${PW}x$(($2 * LH))+0+0" +repage -channel RGB -threshold 50% +channel \
    -fill white +opaque black -scale 200% "$tmp/ocr.png" &&
    OMP_THREAD_LIMIT=1 tesseract "$tmp/ocr.png" - --psm 6 2>/dev/null
}
# squeeze: the text without blanks and line ends (a reading may split a
# word at a line end or put a blank around a hyphen)
squeeze() { tr -d ' \n\r\t'; }

# ---- the example case deep in long folder names, without its "Output files" -------
# (names without an "l" after a hyphen: the reading takes "-l" for "-L" or "-lL")
tail_path="data-of-the-second-campaign-measured-in-the-spring/chamber-runs-with-argon-at-two-pascal/case"
case_dir="$tmp/$tail_path"
mkdir -p "$(dirname "$case_dir")"
copy_example "$case_dir"
rm -rf "$case_dir/Output files"
(cd "$case_dir" && printf '1\n\n' | MARDOVEX_WINDOW=terminal MARDOVEX_SNAPSHOT="$tmp/failure.png" \
  timeout 120 "$bin" >"$tmp/stdout" 2>"$tmp/stderr")
rc=$?
[ "$rc" -eq 1 ] && pass "exit code 1" || fail "exit code $rc, expected 1"
file="$case_dir/Output files/Plasma potential.txt"
report=" Failure 29: file not found, unit 67, file $file"
[ "$(tail -n 1 "$tmp/stdout")" = "$report" ] && pass "the report is one line on standard output" ||
  fail "last line on standard output: $(tail -n 1 "$tmp/stdout")"
[ "${#report}" -gt 160 ] || fail "the report (${#report} characters) is not longer than a row"

text="$(read_text "$tmp/failure.png" 10)"
echo "$text"
squeezed="$(printf '%s' "$text" | squeeze)"
case "$squeezed" in
  *"Failure29:filenotfound,unit67,file"*) pass "the report is on the picture" ;;
  *) fail "no failure report read on the picture" ;;
esac
want="$(printf '%s' "$tail_path/Output files/Plasma potential.txt" | squeeze)"
case "$squeezed" in
  *"$want"*) pass "the whole file name is on the picture" ;;
  *) fail "the file name was not read whole: wanted $want" ;;
esac
# the row break falls inside the path: the first row holds 160 characters
row2="$(printf '%s\n' "$text" | grep -v '^[[:space:]]*$' | grep -A1 'Failure' | tail -n 1 | squeeze)"
[ -n "$row2" ] && case "$want" in *"$row2") true ;; *) false ;; esac &&
  pass "the path goes on at the start of the next row ($row2)" || fail "the next row reads '$row2'"

e2e_finish "$tmp/stderr"
