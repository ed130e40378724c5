#!/usr/bin/env bash
# tolvane at a terminal: the program runs under a pseudo-terminal made by tmux, its dialogs and
# questions appear there, keys are sent as a person would type them, and what it printed, its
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
  tmux -S "$socket" new-session -d -s pty -x 100 -y 30 "bash $work/run.sh"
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

finish
