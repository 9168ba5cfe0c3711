#!/usr/bin/env bash
# A calculation that does not converge, run by the real program in the
# terminal front end with a snapshot, and the snapshot read back by OCR:
# the "Not converged" record must be on the picture under the final plot's
# legend lines (and above the closing lines), where the frame of the final
# plot cannot have cleared it. Positions come from the OCR, not from the
# window's size or its number of console rows.
set -uo pipefail

build="${MARDOVEX_BUILD_DIR:?MARDOVEX_BUILD_DIR must name the build folder}"
source_dir="${MARDOVEX_SOURCE_DIR:?MARDOVEX_SOURCE_DIR must name the source folder}"
# The scratch folder and the pass/fail counting; no X server is started.
source "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.bash"
e2e_setup not-converged tesseract

cp -rT "$source_dir/tests/fixtures/calc_not_converged/case" "$tmp/case"
(cd "$tmp/case" && printf '1\n\n' |
  MARDOVEX_WINDOW=terminal MARDOVEX_SNAPSHOT="$tmp/snap.png" timeout 120 "$build/mardovex" \
    >"$tmp/out" 2>"$tmp/err")
rc=$?
check "exit code 2 (got $rc)" test "$rc" -eq 2
check "the report on the console" grep -q '^ Not converged, edge error' "$tmp/out"
check "a snapshot was written" test -s "$tmp/snap.png"

# One line per OCR text line: its top pixel row, then its words. One thread:
# tesseract's own threads only fight the other tests for the cores.
OMP_THREAD_LIMIT=1 tesseract "$tmp/snap.png" - --psm 4 tsv 2>/dev/null |
  awk -F'\t' 'NR > 1 && $1 == 5 && $12 ~ /[^ ]/ {
      key = $3 "." $4 "." $5
      if (!(key in top)) { top[key] = $8; order[++n] = key }
      if ($8 < top[key]) top[key] = $8
      text[key] = text[key] " " $12
    }
    END { for (i = 1; i <= n; i++) print top[order[i]] text[order[i]] }' >"$tmp/lines"

# The top row of the only OCR line that matches a pattern; empty when none
# or several match.
top_of() {
  local found
  found="$(grep -E -- "$1" "$tmp/lines")"
  [ "$(printf '%s\n' "$found" | grep -c .)" -eq 1 ] && printf '%s\n' "${found%% *}"
}
not_converged="$(top_of 'Not converged, edge error')"
closing="$(top_of 'program has finished calculations')"
check "the report is on the picture" test -n "$not_converged"
check "the closing line is on the picture" test -n "$closing"
for legend in 'Blue graph is plasma potential' 'Red graph is electrodes voltage' \
              'Green graph is radial current' 'Magenta graph is electrodes current density'; do
  top="$(top_of "$legend")"
  check "legend '$legend' is on the picture" test -n "$top"
  check "the report stands below '$legend'" test "${top:-999999}" -lt "${not_converged:-0}"
done
check "the closing line stands below the report" test "${not_converged:-999999}" -lt "${closing:-0}"

# On failure: what the OCR read (top row, text) and the program's stderr.
e2e_finish "$tmp/lines" "$tmp/err"
