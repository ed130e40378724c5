#!/usr/bin/env bash
# tolvane tray at a terminal, under a pseudo-terminal made by tmux: on a machine near its limits
# with a checkpoint due by schedule, the library discards on its own (its status line shown in
# the view), asks before a discard for a limit (answered at the terminal) and takes the
# scheduled checkpoint (shown in the view); Ctrl-C ends the tray cleanly. Skipped (77) without
# tmux.
#
#   tray_pty.sh <tolvane>
set -u
tolvane=$1
# shellcheck source=../support/tmux_pty.sh
source "$(dirname "$0")/../support/tmux_pty.sh"

machine="$work/machine"
on() { "$tolvane" --machine "$machine" "$@"; }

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

{
  printf 'trap : INT\n'
  printf 'clear\n'
  printf '%q ' "$tolvane" --machine "$machine" tray --speed 60
  printf '2>%q\n' "$work/err"
  printf 'echo "$?" >%q\n' "$work/rc"
  printf 'stty -a >%q\n' "$work/stty"
  printf 'sleep 60\n'
} >"$work/run.sh"
socket="$work/tmux-1"
tmux -S "$socket" new-session -d -s pty -x 120 -y 50 "bash $work/run.sh"

if wait_for "Confirm Discard"; then
  screen | grep -qF "discard the following Checkpoints: 2" || fail "the question reads: $(screen)"
  keys Enter
  wait_for "Checkpoint 1 has been discarded automatically to prevent drive D: from filling up entirely."
  wait_for "Scheduled Checkpoint"
  screen | grep -qE '^4\* .*Scheduled Checkpoint' || fail "the view shows: $(screen)"
  keys C-c
  wait_file "$work/rc"
  grep -qx "0" "$work/rc" || fail "the tray ended with $(cat "$work/rc"): $(cat "$work/err")"
  for left in "$machine"/drives/*/VNTL/CPS/*.DEL "$machine"/drives/*/VNTL/CPS/*.DIS; do
    [ -e "$left" ] && fail "left half done: $left"
  done
  [ -e "$machine/drives/D/VNTL/CPS/000002.XXX" ] || fail "checkpoint 2 was not discarded on D:"
  wait_file "$work/stty"
  for flag in icanon echo isig icrnl ixon; do
    grep -qE "(^|[^-])\b$flag\b" "$work/stty" || fail "the terminal was left without $flag"
  done
  # The checkpoints lock is free again: a delete goes ahead at once.
  on delete 2 --yes >"$work/delete.out" 2>&1 || fail "delete after the tray: $(cat "$work/delete.out")"
  grep -qF "waiting" "$work/delete.out" && fail "the delete waited: $(cat "$work/delete.out")"
fi

finish
