#!/usr/bin/env bash
# The memory and time that reading large files costs, one program against
# another (say the main line's and a branch's):
#  - the example case on a grid of 10^6 intervals, its four profiles of 43 to
#    50 MB, through one calculation (menu choice 1): each program PAIRS times,
#    the runs interleaved, with its peak memory (GNU time's maximum resident
#    set size) and its whole-run time; the result files and the console of
#    the two are compared byte for byte;
#  - the example case with 300,000 floating-electrode pairs in "Physical
#    parameters.txt" (48 MB): the memory each holds while it waits at its
#    menu.
# Usage: bench/file_memory.sh OLD_PROGRAM NEW_PROGRAM [PAIRS]   (PAIRS: 5)
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 OLD_PROGRAM NEW_PROGRAM [PAIRS]" >&2; exit 2; }
old="$(realpath "$1")"
new="$(realpath "$2")"
pairs="${3:-5}"
export MARDOVEX_SOURCE_DIR="$(cd "$(dirname "$0")/.." && pwd)"
source "$MARDOVEX_SOURCE_DIR/tests/e2e/lib/case.bash"
[ -x /usr/bin/time ] || { echo "GNU time is missing (scripts/deps installs it)" >&2; exit 2; }

work="$(mktemp -d)"
held=""
cleanup() {
  [ -n "$held" ] && kill "$held" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# ---- the grid of 10^6 intervals ------------------------------------------------
# Each profile keeps the example's values and their column layout, each
# example record standing for the points up to the next one.
n=1000000
copy_example "$work/grid"
set_grid_length "$work/grid" "$n"
for f in "$MARDOVEX_SOURCE_DIR/examples/default/Input files/"*.txt; do
  awk -v n="$n" 'BEGIN { RS = "\r\n" }
    { value[NR - 1] = substr($0, 25) }
    END {
      m = NR - 1
      for (k = 0; k <= n; k++) {
        r = k * (0.25 / n)
        if (r == 0) {
          radius = "0.000000000000000E+000"
        } else {
          e = int(log(r) / log(10))
          if (10 ^ e > r) e--
          radius = sprintf("%.15fE%+04d", r / 10 ^ e, e)
        }
        printf "  %s%s\r\n", radius, value[int(k * m / n)]
      }
    }' "$f" >"$work/grid/Input files/$(basename "$f")"
done
ls -l "$work/grid/Input files"
cp -r "$work/grid" "$work/grid-old"
mv "$work/grid" "$work/grid-new"

# run PROGRAM FOLDER: one calculation; prints its seconds, its peak memory in
# kilobytes and its processor seconds (user and system).
run() {
  (cd "$2" && printf '1\n\n' | MARDOVEX_WINDOW=terminal /usr/bin/time -f '%e %M %U %S' -o "$work/time" \
    "$1" >"$work/console-$(basename "$2")" 2>&1)
  awk '{ print $1, $2, $3 + $4 }' "$work/time"
}

run "$old" "$work/grid-old" >/dev/null  # both files in the page cache first
run "$new" "$work/grid-new" >/dev/null
printf '%-4s %-18s %-18s\n' pair "old s MB cpu-s" "new s MB cpu-s"
for ((i = 1; i <= pairs; i++)); do
  read -r os om oc < <(run "$old" "$work/grid-old")
  read -r ns nm nc < <(run "$new" "$work/grid-new")
  printf '%-4s %-18s %-18s\n' "$i" "$os $((om / 1000)) $oc" "$ns $((nm / 1000)) $nc"
  echo "$os $om $ns $nm $oc $nc" >>"$work/pairs"
done
# The medians of the pairs' ratios, new to old, of the whole-run time and of
# the processor time (which other work on the machine sways less).
median() { sort -n | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
awk -v p="$pairs" '{ ot += $1; om += $2; nt += $3; nm += $4; oc += $5; nc += $6 }
  END {
    printf "mean: old %.3f s %.1f MB %.3f cpu-s, new %.3f s %.1f MB %.3f cpu-s\n",
      ot / p, om / p / 1000, oc / p, nt / p, nm / p / 1000, nc / p
    printf "new/old: memory %.3f, time %.3f, processor time %.3f (means)\n", nm / om, nt / ot, nc / oc
  }' "$work/pairs"
echo "new/old, median of the pairs: time $(awk '{ print $3 / $1 }' "$work/pairs" | median)," \
  "processor time $(awk '{ print $6 / $5 }' "$work/pairs" | median)"
same=yes
for f in "$work/grid-old/Output files/"*; do
  cmp -s "$f" "$work/grid-new/Output files/$(basename "$f")" || { same=no; echo "differs: $(basename "$f")"; }
done
cmp -s "$work/console-grid-old" "$work/console-grid-new" || { same=no; echo "differs: the console"; }
echo "result files and console identical: $same"

# ---- 300,000 floating-electrode pairs ----------------------------------------------
pairs_case="$work/floating"
copy_example "$pairs_case"
physical="$pairs_case/Settings and parameters/Physical parameters.txt"
awk 'BEGIN { RS = "\r\n"; ORS = "\r\n" }
  NR == 12 { print "          1 - floating electrode: 1 - Enabled, 0 - Disabled"; next }
  NR == 13 { print "     300000 - number of floating electrodes"; next }
  NR <= 13 { print }
  END {
    for (k = 1; k <= 300000; k++) {
      print " 1.0000E-01 - radial coordinate of beginning of floating electrode number " k
      print " 1.5000E-01 - radial coordinate of ending of floating electrode number " k
    }
  }' "$physical" >"$work/physical" && mv "$work/physical" "$physical"
ls -l "$physical"

# held_at_menu PROGRAM: the resident memory of the program waiting at its menu, in MB.
held_at_menu() {
  rm -f "$work/in" "$work/menu"
  mkfifo "$work/in"
  (cd "$pairs_case" && MARDOVEX_WINDOW=terminal exec "$1" <"$work/in" >"$work/menu" 2>&1) &
  held=$!
  exec 3>"$work/in"
  until grep -q " 4 - Choose step form of electrodes voltage;" "$work/menu" 2>/dev/null; do
    kill -0 "$held" 2>/dev/null || { echo "the program ended before its menu" >&2; exit 1; }
    sleep 0.05
  done
  awk '/^VmRSS:/ { printf "%.1f\n", $2 / 1000 }' "/proc/$held/status"
  exec 3>&-  # the input ends: the program with it
  wait "$held" || true
  held=""
}
echo "held at the menu with 300,000 pairs: old $(held_at_menu "$old") MB, new $(held_at_menu "$new") MB"
