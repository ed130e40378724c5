#!/usr/bin/env bash
# tolvane at a terminal: the program runs under a pseudo-terminal made by tmux, its dialogs and
# questions appear there (and the tray's view), keys are sent as a person would type them, and what it printed, its
# exit code and the terminal's settings afterwards are checked. Skipped (77) without tmux.
#
#   tolvane_pty.sh <tolvane>
set -u
tolvane=$1
# shellcheck source=../support/tmux_pty.sh
source "$(dirname "$0")/../support/tmux_pty.sh"

# Runs tolvane on the machine with the arguments in a pane of its own (its output stays on the
# terminal, which the terminal user needs); its errors go to err, its exit code to rc, the
# terminal's settings afterwards to stty. The shell outlives a Ctrl-C sent to tolvane, to write
# them.
run() {
  {
    printf 'trap : INT\n'
    printf 'clear\n'
    printf '%q ' "$tolvane" --machine "$work/machine" "$@"
    printf '2>%q\n' "$work/err"
    printf 'echo "$?" >%q\n' "$work/rc"
    printf 'stty -a >%q\n' "$work/stty"
    printf 'sleep 60\n'
  } >"$work/run.sh"
  rm -f "$work/err" "$work/rc" "$work/stty"
  tmux -S "$socket" kill-server 2>/dev/null
  runs=$((runs + 1))
  socket="$work/tmux-$runs"
  tmux -S "$socket" new-session -d -s pty -x 100 -y "$rows" "bash $work/run.sh"
}
rows=30

# Waits (at most 20 s) until the screen no longer shows the text.
wait_gone() {
  for _ in $(seq 200); do
    screen | grep -qF -- "$1" || return 0
    sleep 0.1
  done
  fail "the screen still shows \"$1\""
  screen
  return 1
}

expect_sane() {
  wait_file "$work/stty"
  for flag in icanon echo isig icrnl ixon; do
    grep -qE "(^|[^-])\b$flag\b" "$work/stty" || fail "the terminal was left without $flag"
  done
}

"$tolvane" machine init "$work/machine" --clock "1999-11-10 14:05:00" >/dev/null ||
  { echo "FAIL: machine init"; exit 1; }

# ---- The "New Checkpoint" dialog: typed in, OK with Enter ----
run create
if wait_for "Checkpoint Description:"; then
  keys -l "Typed at the terminal"
  wait_for "[Typed at the terminal" && keys Enter
  wait_file "$work/rc"
  grep -qx "0" "$work/rc" || fail "create ended with $(cat "$work/rc"): $(cat "$work/err")"
  screen | grep -qxF "Created checkpoint 2 (C: D:): Typed at the terminal" ||
    fail "create printed: $(screen)"
  expect_sane
fi

# ---- Escape in the dialog cancels ----
run create
if wait_for "Checkpoint Description:"; then
  keys Escape
  wait_file "$work/rc"
  grep -qx "3" "$work/rc" || fail "a cancelled create ended with $(cat "$work/rc")"
  expect_sane
fi

# ---- The front end's own question: No with its mnemonic, then Yes with Enter ----
run delete 1
if wait_for "to be deleted from every drive"; then
  keys n
  wait_file "$work/rc"
  grep -qx "3" "$work/rc" || fail "delete answered No ended with $(cat "$work/rc")"
fi
run delete 1
if wait_for "to be deleted from every drive"; then
  keys Enter
  wait_file "$work/rc"
  grep -qx "0" "$work/rc" || fail "delete answered Yes ended with $(cat "$work/rc"): $(cat "$work/err")"
  screen | grep -qF "Deleted checkpoint 1." || fail "delete printed: $(screen)"
  [ -e "$work/machine/drives/C/VNTL/CPS/000001" ] && fail "checkpoint 1 is still on C:"
  expect_sane
fi

# ---- Two tolvanes at once: a discard waits while a delete holds the checkpoints ----
# Checkpoints 2 (current), then 3 and 4 on one line. The delete waits in its question, holding
# the machine's lock on the checkpoints; the discard started meanwhile waits for it and then
# chooses from what the delete left, so neither works on a checkpoint the other took away.
"$tolvane" --machine "$work/machine" create -d Third >/dev/null
"$tolvane" --machine "$work/machine" create -d Fourth >/dev/null
run delete 2
if wait_for "to be deleted from every drive"; then
  "$tolvane" --machine "$work/machine" discard C: 1KB --ignore-keep-days --yes >"$work/second.out" 2>"$work/second.err" &
  second=$!
  wait_file "$work/second.err"
  grep -qF "waiting for it to finish" "$work/second.err" ||
    fail "the discard did not wait: $(cat "$work/second.err")"
  keys Enter
  wait_file "$work/rc"
  grep -qx "0" "$work/rc" || fail "delete ended with $(cat "$work/rc"): $(cat "$work/err")"
  wait "$second"
  rc=$?
  [ "$rc" -eq 0 ] || fail "the discard ended with $rc: $(cat "$work/second.err")"
  grep -qF "Discarded checkpoint 3 on C:" "$work/second.out" ||
    fail "the discard printed: $(cat "$work/second.out")"
  for left in "$work"/machine/drives/*/VNTL/CPS/*.DEL "$work"/machine/drives/*/VNTL/CPS/*.DIS \
    "$work"/machine/drives/*/VNTL/CPS/000002*; do
    [ -e "$left" ] && fail "left behind: $left"
  done
  "$tolvane" --machine "$work/machine" list >"$work/list.out" 2>&1
  grep -qE "^3\+ .*Third .* discarded" "$work/list.out" || fail "list shows: $(cat "$work/list.out")"
fi

# ---- Ctrl-C during a restore's preparation is held until it ends: no file is half written ----
# Ctrl-C at the first question does not end tolvane there; the preparation goes on as answered,
# writes its files whole and asks for the restart, and only then does the Ctrl-C end tolvane.
cps="$work/machine/drives/C/Program Files/Tolvane"
run restore 3
if wait_for "Are you sure you want to Restore your system to Checkpoint 3?"; then
  keys C-c
  keys y
  if wait_for "restart your computer"; then
    keys Enter
    wait_file "$work/rc"
    grep -qx "130" "$work/rc" || fail "a Ctrl-C held through the restore ended with $(cat "$work/rc")"
    grep -qF "interrupted; the interruption was held until the files were whole" "$work/err" ||
      fail "restore said: $(cat "$work/err")"
    screen | grep -qF "The restore to checkpoint 3 is prepared" || fail "restore printed: $(screen)"
    grep -qE "^-r3 -c4 -n6 -dC -i.* -p.*[\\]CPS"$'\r'"$" "$cps/CRESTORE.CMD" ||
      fail "CRESTORE.CMD holds: $(cat "$cps/CRESTORE.CMD" 2>&1)"
    head -1 "$work/machine/drives/C/AUTOEXEC.BAT" | grep -qF "CRESTORE.CMD" ||
      fail "AUTOEXEC.BAT starts: $(head -1 "$work/machine/drives/C/AUTOEXEC.BAT")"
    grep -qF "SET TEMP=" "$work/machine/drives/C/AUTOEXEC.BAT" || fail "AUTOEXEC.BAT lost its lines"
    expect_sane
  fi
fi
# Ctrl-C at the restart question, which is then cancelled: the command line stays whole in
# CRESTORE.CMX, no CRESTORE.CMD is made and no restart asked for.
rm -f "$cps/CRESTORE.CMD" "$work/machine/log/restarts.log"
run restore 4
if wait_for "Are you sure you want to Restore your system to Checkpoint 4?"; then
  keys y
  if wait_for "restart your computer"; then
    keys C-c
    keys Escape
    wait_file "$work/rc"
    grep -qx "130" "$work/rc" || fail "a Ctrl-C at the restart question ended with $(cat "$work/rc")"
    grep -qE "^-r4 -c4 -n6 -dC -i.* -p.*[\\]CPS"$'\r'"$" "$cps/CRESTORE.CMX" ||
      fail "CRESTORE.CMX holds: $(cat "$cps/CRESTORE.CMX" 2>&1)"
    [ -e "$cps/CRESTORE.CMD" ] && fail "a CRESTORE.CMD was made"
    [ -s "$work/machine/log/restarts.log" ] && fail "a restart was asked for"
    expect_sane
  fi
fi
# A restore waiting for another tolvane's lock has written nothing yet: a signal ends it there.
rm -f "$cps/CRESTORE.CMX" "$cps/CRESTORE.CMD"
run delete 3
if wait_for "to be deleted from every drive"; then
  "$tolvane" --machine "$work/machine" restore 4 --yes >"$work/third.out" 2>"$work/third.err" &
  third=$!
  wait_file "$work/third.err"
  grep -qF "waiting for it to finish" "$work/third.err" ||
    fail "the restore did not wait: $(cat "$work/third.err")"
  kill -TERM "$third"
  wait "$third"
  rc=$?
  [ "$rc" -eq 143 ] || fail "a restore ended while it waited gave $rc: $(cat "$work/third.err")"
  [ -e "$cps/CRESTORE.CMX" ] || [ -e "$cps/CRESTORE.CMD" ] &&
    fail "the restore ended while it waited wrote its files"
  keys n
  wait_file "$work/rc"
fi

# ---- tray: the library at work on a running clock, watched and answered ----
# On a machine near its limits with a checkpoint due by schedule, the library discards on its
# own (its status window shown under the view, its OK pressed with Ctrl-O), asks before a
# discard for a limit (answered at the terminal) and takes the scheduled checkpoint (shown in
# the view); Ctrl-C, and q with Enter, end the tray cleanly, also while a question is open.
machine="$work/machine"
on() { "$tolvane" --machine "$machine" "$@"; }
# Screens tall enough for the view with the status window under it.
rows=50

rm -rf "$machine"
on machine init "$machine" --clock "1999-11-10 14:05:00" >/dev/null ||
  { echo "FAIL: machine init"; exit 1; }
# Checkpoint 1 with 3 MB recorded on D:, 2 with 2 MB, 3 current; then ten days later, at 09:00,
# with a checkpoint due daily at 09:02.
mkdir -p "$machine/drives/D/VNTL/CPS/000001/FILES"
head -c 3145728 /dev/zero >"$machine/drives/D/VNTL/CPS/000001/FILES/RECORDED.DAT"
on create -d Second >/dev/null || fail "create Second"
mkdir -p "$machine/drives/D/VNTL/CPS/000002/FILES"
head -c 2097152 /dev/zero >"$machine/drives/D/VNTL/CPS/000002/FILES/RECORDED.DAT"
on create -d Third >/dev/null || fail "create Third"
sed -i 's/^clock=.*/clock=1999-11-20 09:00:00/' "$machine/machine.ini"
on schedule set daily 09:02 >/dev/null || fail "schedule set"
# D: in clusters of 512 bytes, sized to leave 9000 KB free (below the 10 MB the library keeps
# free at all costs), a limit of 1 MB for the checkpoints there and 1 MB to keep free.
used=$(find "$machine/drives/D" -type f -printf '%s\n' | awk '{ s += int(($1 + 511) / 512) } END { print int((s + 1) / 2) }')
sed -i "/^\[drive D\]/a sectors_per_cluster=1\ncapacity_kb=$((used + 9000))" "$machine/machine.ini"
cpc="$machine/drives/C/Program Files/Tolvane/cpc.ini"
sed -i 's/^maxUse_D=.*/maxUse_D=1/; s/^minFree_D=.*/minFree_D=1/' "$cpc"
grep -q '^maxUse_D=1' "$cpc" && grep -q '^minFree_D=1' "$cpc" || fail "cpc.ini has no limits for D:"
cp -a "$machine" "$work/near-limits"

run tray --speed 60
if wait_for "Confirm Discard"; then
  screen | grep -qF "discard the following Checkpoints: 2" || fail "the question reads: $(screen)"
  keys Enter
  # The status window under the view, with the key that answers it.
  wait_for "+- Tolvane - Checkpoint Status Update -"
  wait_for "Checkpoint 1 has been discarded automatically to prevent drive D:"
  wait_for 'Ctrl-O presses OK in "Tolvane - Checkpoint Status Update"'
  wait_for "Scheduled Checkpoint"
  screen | grep -qE '^4\* .*Scheduled Checkpoint' || fail "the view shows: $(screen)"
  screen | grep -qF "Tolvane tray, 1999-11-20" || fail "the view is not above the window: $(screen)"
  keys C-o
  wait_gone "Checkpoint Status Update"
  grep -qF '  > press 1 "OK"' "$machine/log/ui.log" || fail "ui.log has no press of OK"
  grep -qF 'dialog 104 "Tolvane - Checkpoint Status Update" destroyed' "$machine/log/ui.log" ||
    fail "the status window was not destroyed: $(grep -F 'dialog 104' "$machine/log/ui.log")"
  keys C-c
  wait_file "$work/rc"
  grep -qx "0" "$work/rc" || fail "the tray ended with $(cat "$work/rc"): $(cat "$work/err")"
  screen | grep -qE '^4\* .*Scheduled Checkpoint' || fail "the last view is not left on the screen: $(screen)"
  for left in "$machine"/drives/*/VNTL/CPS/*.DEL "$machine"/drives/*/VNTL/CPS/*.DIS; do
    [ -e "$left" ] && fail "left half done: $left"
  done
  [ -e "$machine/drives/D/VNTL/CPS/000002.XXX" ] || fail "checkpoint 2 was not discarded on D:"
  expect_sane
  # The checkpoints lock is free again: a delete goes ahead at once.
  on delete 2 --yes >"$work/delete.out" 2>&1 || fail "delete after the tray: $(cat "$work/delete.out")"
  grep -qF "waiting" "$work/delete.out" && fail "the delete waited: $(cat "$work/delete.out")"
fi

# q and Enter end it too; what is typed shows at the foot of the screen.
run tray --speed 60
if wait_for "Tolvane tray, 1999-11-20"; then
  keys q
  wait_for "> q"
  keys Enter
  wait_file "$work/rc"
  grep -qx "0" "$work/rc" || fail "the tray ended by q with $(cat "$work/rc"): $(cat "$work/err")"
  screen | grep -qF "Tolvane tray ended at 1999-11-20" || fail "the tray printed: $(screen)"
  expect_sane
fi

# Ctrl-C while the library asks before a discard: the question ends unanswered at once, nothing
# is discarded for it (checkpoint 2 stays whole on D:) nor left half done, no limit changes,
# and the checkpoints lock is free.
rm -rf "$machine"
cp -a "$work/near-limits" "$machine"
run tray --speed 60
if wait_for "Confirm Discard"; then
  keys C-c
  wait_file "$work/rc"
  grep -qx "0" "$work/rc" || fail "the tray ended at its question with $(cat "$work/rc"): $(cat "$work/err")"
  grep -qF 'dialog 102 "Tolvane - Confirm Discard" ended with 0' "$machine/log/ui.log" ||
    fail "the question did not end unanswered: $(grep -F 'dialog 102' "$machine/log/ui.log")"
  screen | grep -qF "Tolvane tray ended at 1999-11-20" || fail "the tray printed: $(screen)"
  [ -d "$machine/drives/D/VNTL/CPS/000002" ] || fail "checkpoint 2 was touched on D:"
  for left in "$machine"/drives/*/VNTL/CPS/*.DEL "$machine"/drives/*/VNTL/CPS/*.DIS \
    "$machine"/drives/D/VNTL/CPS/000002.*; do
    [ -e "$left" ] && fail "discarded for the question, or left half done: $left"
  done
  grep -q '^maxUse_D=1$' "$cpc" || fail "the limits changed: $(grep maxUse_D "$cpc")"
  expect_sane
  on delete 2 --yes >"$work/delete.out" 2>&1 || fail "delete after the tray: $(cat "$work/delete.out")"
  grep -qF "waiting" "$work/delete.out" && fail "the delete waited: $(cat "$work/delete.out")"
fi

finish
