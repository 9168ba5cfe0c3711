#!/usr/bin/env bash
# The end-to-end tests that run the program as another user (setpriv to
# uid 65534), run again from a copy of the checkout that lies in a folder
# only root may enter, as a clone made under `mktemp -d` does: that user
# must need nothing inside the checkout or its build. The copy is built as
# this build is (a sanitizer build reads its options before main).
#
# bash private_checkout.sh SOURCE_DIR CMAKE OPTION... -- SCRIPT...
# (CMAKE and its configure options as this build's; SCRIPT: names in
# tests/e2e/)
set -u
src="$1" cmake="$2"
shift 2
options=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do options+=("$1"); shift; done
shift

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: only root switches to another user; an ordinary user reads its own checkout"
  exit 77
fi
if ! setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
  echo "SKIP: setpriv cannot switch to uid 65534 here"
  exit 77
fi
[ $# -gt 0 ] || { echo "FAIL: no end-to-end test runs the program as another user"; exit 1; }

top="$(mktemp -d)"  # mode 0700: uid 65534 cannot enter
trap 'rm -rf "$top"' EXIT
copy="$top/src"
mkdir "$copy"
# The working tree as it is, uncommitted changes too, without its build trees.
if git -C "$src" rev-parse --show-toplevel >/dev/null 2>&1; then
  (cd "$src" && git ls-files -z --cached --others --exclude-standard |
    tar --null --files-from=- --ignore-failed-read -cf - 2>/dev/null) | tar -C "$copy" -xf -
else
  tar -C "$src" --exclude='./build*' --exclude=./run -cf - . | tar -C "$copy" -xf -
fi
[ -f "$copy/CMakeLists.txt" ] || { echo "FAIL: the copy of $src holds no CMakeLists.txt"; exit 1; }

build="$copy/build"
if ! "$cmake" -S "$copy" -B "$build" "${options[@]}" >"$top/build.log" 2>&1 ||
  ! "$cmake" --build "$build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-4}" \
    --target mardovex $(cd "$copy/tests/programs" && ls *.cpp | sed 's/\.cpp$//') >>"$top/build.log" 2>&1; then
  tail -n 40 "$top/build.log"
  echo "FAIL: the copy in $top did not build"
  exit 1
fi

failed=0
for script in "$@"; do
  echo "---- $script from $copy"
  MARDOVEX_BUILD_DIR="$build" MARDOVEX_SOURCE_DIR="$copy" timeout 280 bash "$copy/tests/e2e/$script"
  code=$?
  [ "$code" -eq 0 ] || { echo "FAIL: $script from a checkout in a 0700 folder: exit code $code"; failed=1; }
done
exit "$failed"
