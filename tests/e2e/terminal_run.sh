#!/usr/bin/env bash
# The real program in the terminal front end with piped answers: a first
# start in an empty settings folder, an early end, a small calculation, and a
# missing folder.
set -u
source "$(dirname "$0")/lib/terminal.bash"

# A case folder with the three sub-folders and four constant profiles of
# N+1 records over 0.25 m.
new_case() {
  local dir="$WORK/$1" n="$2" k
  mkdir -p "$dir/Settings and parameters" "$dir/Input files" "$dir/Output files"
  for name in "Electron temperature:5.0" "Electron density:1.0" \
              "Background gas density:9.63756e18" "Electrodes voltage:-100.0"; do
    : >"$dir/Input files/${name%%:*}.txt"
    for ((k = 0; k <= n; k++)); do
      printf '%s %s\r\n' "$(awk -v k="$k" -v n="$n" 'BEGIN { printf "%.17g", k * (0.25 / n) }')" \
        "${name#*:}" >>"$dir/Input files/${name%%:*}.txt"
    done
  done
  echo "$dir"
}

run_in() {  # folder, typed text; sets CODE, leaves out/err in the folder
  (cd "$1" && printf '%b' "$2" | MARDOVEX_WINDOW=terminal timeout 120 "$BIN" >stdout.txt 2>stderr.txt)
  CODE=$?
}

PHYSICAL_DEFAULTS=$(printf '%s\r\n' \
  "         40 - atom mass number" \
  " 2.5000E-19 - interaction cross section on the infinity [m^2]" \
  " 1.1100E+01 - relative polarizability" \
  " 1.4000E+03 - magnetic field magnitude [G]" \
  " 2.0000E+00 - chamber length [m]" \
  " 2.5000E-01 - chamber radius [m]" \
  " 2.5681E-02 - ion temperature [eV]" \
  " 5.0000E+00 - electron temperature in constant mode [eV]" \
  " 1.0000E+00 - electron density in constant mode [any]" \
  " 9.6376E+18 - background gas density in constant mode [m^-3]" \
  "          2 - number of electrodes arrays" \
  "          0 - floating electrode: 1 - Enabled, 0 - Disabled" \
  "          0 - number of floating electrodes" | od -An -tx1)
SETTINGS_DEFAULTS=$(printf '%s\r\n' \
  "      10000 - length of input/output data arrays" \
  " 1.0000E-01 - accuracy of calculation on the side surface of chamber [V]" \
  " 1.0000E-02 - accuracy of calculation in each point [V]" \
  "          1 - plasma potential displaying: 1 - Enabled, 0 - Disabled" \
  "          1 - electrodes voltage displaying: 1 - Enabled, 0 - Disabled" \
  "          1 - radial current displaying: 1 - Enabled, 0 - Disabled" \
  " 1.0000E+01 - multiplication factor for radial current" \
  "          1 - electrodes current density displaying: 1 - Enabled, 0 - Disabled" \
  " 1.0000E+01 - multiplication factor for electrodes current density" \
  "          0 - intermediate iterations displaying: 1 - Enabled, 0 - Disabled" \
  "          1 - interpolation order of data from file" \
  "          1 - autoranging of voltage displaying: 1 - Enabled, 0 - Disabled" \
  "-2.0000E+02 - minimum of displayed voltage" \
  " 0.0000E+00 - maximum of displayed voltage" | od -An -tx1)

# ---- 1. first start: both questions answered 1 ------------------------------
DIR=$(new_case first 10)
run_in "$DIR" '1\n1\n'
[ "$(od -An -tx1 <"$DIR/Settings and parameters/Physical parameters.txt")" = "$PHYSICAL_DEFAULTS" ] ||
  fail "first start: Physical parameters.txt differs from the defaults"
[ "$(od -An -tx1 <"$DIR/Settings and parameters/Program settings.txt")" = "$SETTINGS_DEFAULTS" ] ||
  fail "first start: Program settings.txt differs from the defaults"
for line in " Your current physical parameters are:" \
            "(12)  9.6376E+18 - background gas density in constant mode [m^-3]" \
            " (7)           1 - electrodes current density displaying: 1 - Enabled, 0 - Disabled" \
            " 4 - Choose step form of electrodes voltage;"; do
  grep -qxF -- "$line" "$DIR/stdout.txt" || fail "first start: no line '$line'"
done
# The input ends while the menu waits: a reported failure, not a hang.
[ "$CODE" -eq 1 ] || fail "first start: exit code $CODE, expected 1"
grep -q "24.*end-of-file" "$DIR/stderr.txt" || fail "first start: no end-of-file report on standard error"
[ -z "$(ls -A "$DIR/Output files")" ] || fail "first start: output files written"

# ---- 2. answer 0: the closing lines at once, exit code 0 ------------------------
DIR=$(new_case early 10)
run_in "$DIR" '0\n\n'
EXPECTED=$(printf '%s\n' \
  " File 'Physical parameters.txt' does not contain necessary data or contain too m" \
  " uch data. Press: 1 - Change parameters automatically by program, 0 - Change par" \
  " ameters by user" \
  " " \
  " The program has finished calculations")
[ "$CODE" -eq 0 ] || fail "early end: exit code $CODE, expected 0"
[ "$(cat "$DIR/stdout.txt")" = "$EXPECTED" ] || fail "early end: console differs: $(cat -A "$DIR/stdout.txt")"
[ ! -e "$DIR/Settings and parameters/Program settings.txt" ] || fail "early end: settings file created"

# ---- 3. a small calculation ------------------------------------------------------
DIR=$(new_case calc 10)
run_in "$DIR" '1\n1\n3\n1\n10\n1\n\n'
case "$CODE" in
  0 | 2) ;;
  *) fail "calculation: exit code $CODE: $(cat "$DIR/stderr.txt")" ;;
esac
for name in "Plasma potential" "Radial current" "Electrodes current density"; do
  [ -s "$DIR/Output files/$name.txt" ] || fail "calculation: no '$name.txt'"
done
[ "$(tail -n 2 "$DIR/stdout.txt")" = "$(printf ' \n The program has finished calculations')" ] ||
  fail "calculation: the console does not end with the closing lines"

# ---- 4. no settings folder: failure 29 with the full path -------------------------
DIR=$(new_case nofolder 10)
rmdir "$DIR/Settings and parameters"
run_in "$DIR" '1\n1\n\n'
[ "$CODE" -eq 1 ] || fail "missing folder: exit code $CODE, expected 1"
grep -qF "29" "$DIR/stderr.txt" || fail "missing folder: no failure 29 on standard error"
grep -qF "$DIR/Settings and parameters/Physical parameters.txt" "$DIR/stderr.txt" ||
  fail "missing folder: the report does not name the full path: $(cat "$DIR/stderr.txt")"
grep -q "File '" "$DIR/stdout.txt" && fail "missing folder: a question was asked"

exit "$FAILED"
