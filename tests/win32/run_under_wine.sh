#!/usr/bin/env bash
# Runs the Windows test program under Wine: a fresh 32-bit prefix in a temporary folder, and
# each test in a process of its own, with D: and E: mapped (dosdevices links) to fresh empty
# folders and the product's folders on C: removed, so that no test sees another's files.
#
#   run_under_wine.sh WIN32_TESTS.EXE [GTEST_FILTER]
set -euo pipefail
program=$(realpath "$1")
filter=${2:-*}
work=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-wine.XXXXXX")
export WINEPREFIX=$work/prefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

map_drives() {
  for letter in d e; do
    rm -rf "$work/drive-$letter"
    mkdir "$work/drive-$letter"
    ln -sfn "$work/drive-$letter" "$WINEPREFIX/dosdevices/$letter:"
  done
}
mkdir -p "$WINEPREFIX/dosdevices" "$WINEPREFIX/drive_c"
ln -s ../drive_c "$WINEPREFIX/dosdevices/c:"
ln -s / "$WINEPREFIX/dosdevices/z:"
map_drives  # before the prefix is made, so that its mount manager knows them as hard disks
wineserver -p  # one server for the whole run, not one per process
wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; exit 1; }
# No display here: windows, dialogs and message boxes are made on the null graphics driver. The
# desktop process the prefix's first start could not open runs again on it after a new start.
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >>"$work/wineboot.log" 2>&1
wineserver -k
wineserver -w
wineserver -p
c=$WINEPREFIX/drive_c
# Nobody sits at the screen: a box no test scripts gets its cancel path (and is logged) instead
# of waiting for ever. A test names its own script before its first box.
: >"$work/no-answers.txt"
export TOLVANE_UI_SCRIPT="Z:$work/no-answers.txt"

mapfile -t tests < <(wine "$program" --gtest_filter="$filter" --gtest_list_tests |
  tr -d '\r' | awk '/^[^ ]/ {suite=$1} /^  / {print suite $1}')
passed=0
failed=()
for test in "${tests[@]}"; do
  map_drives
  rm -rf "$c/VNTL" "$c/Program Files/Tolvane" "$c/windows/TOLVANE" "$c/tolvane-test"
  if wine "$program" --gtest_filter="$test" ${TOLVANE_GTEST_BRIEF---gtest_brief=1} >"$work/out.txt" 2>&1; then
    passed=$((passed + 1))
    [ -z "${TOLVANE_WINE_VERBOSE:-}" ] || tr -d "\r" <"$work/out.txt"
  else
    failed+=("$test")
    tr -d '\r' <"$work/out.txt"
  fi
done
echo "under Wine: ${passed} of ${#tests[@]} tests passed"
if ((${#failed[@]})); then
  printf 'failed: %s\n' "${failed[@]}"
  exit 1
fi
((${#tests[@]} > 0))
