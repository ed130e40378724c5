#!/usr/bin/env bash
# The example front end (examples/example_front_end.c) on a machine made by `tolvane machine
# init`: it lists the checkpoints, takes one and lists them again without a box coming up, and
# tolvane, in a process of its own, then finds the new checkpoint on the machine's drives.
#
#   example_front_end.sh <tolvane> <example_front_end>
set -euo pipefail
tolvane=$1
example=$2
# A process on the machine TOLVANE_MACHINE names never closes it, so the machine never joins
# the host thread of the library's timer, which has ended by then; ThreadSanitizer would report
# that thread as leaked.
export TSAN_OPTIONS="${TSAN_OPTIONS:+$TSAN_OPTIONS:}report_thread_leaks=0"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

"$tolvane" machine init "$work/machine" --clock "1999-11-10 14:05:00" >/dev/null ||
  fail "tolvane machine init"
status=0
TOLVANE_MACHINE=$work/machine "$example" "Before the update" >"$work/out" 2>"$work/err" ||
  status=$?
[ "$status" -eq 0 ] || fail "the example ended with $status: $(cat "$work/err")"

cat >"$work/expected" <<'TEXT'
Checkpoints:
   1  11/10/1999 2:05 PM   Initial Checkpoint       C: D:

After taking one:
   2  11/10/1999 2:05 PM   Before the update        C: D:
   1  11/10/1999 2:05 PM   Initial Checkpoint       C: D:
TEXT
diff -u "$work/expected" "$work/out" >&2 || fail "the example printed something else"
[ ! -s "$work/err" ] || fail "the example wrote to standard error: $(cat "$work/err")"
[ ! -s "$work/machine/log/ui.log" ] ||
  fail "a box came up while the example ran: $(cat "$work/machine/log/ui.log")"

"$tolvane" --machine "$work/machine" list >"$work/list" 2>&1 || fail "tolvane list: $(cat "$work/list")"
grep -qE '^2\*.*Before the update' "$work/list" ||
  fail "tolvane does not list the example's checkpoint as the current one: $(cat "$work/list")"
echo "the example front end ran"
