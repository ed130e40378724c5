#!/usr/bin/env bash
# The terminal user on a real terminal: terminal_user_helper runs under a pseudo-terminal made
# by tmux, keys are sent to it as a person would type them, and the screen, the answers and the
# terminal's settings afterwards are checked. Without a terminal the helper's boxes get their
# cancel path. Skipped (77) when tmux is not installed.
#
#   terminal_user_pty.sh <terminal_user_helper>
set -u
helper=$1
# shellcheck source=../support/tmux_pty.sh
source "$(dirname "$0")/../support/tmux_pty.sh"

# A machine on the host's clock, with one drive.
make_machine() {
  mkdir -p "$1/drives/C"
  printf '[system]\nplatform=98\n%s[drive C]\ntype=fixed\ncapacity_kb=2000000\n' "${2:-}" \
    >"$1/machine.ini"
}

expect_line() {
  grep -qxF -- "$2" "$1" || fail "$1 has no line \"$2\": $(cat "$1")"
}
# The terminal as the helper found it: line editing, echo, signals, CR to NL, flow control.
expect_sane() {
  for flag in icanon echo isig icrnl ixon; do
    grep -qE "(^|[^-])\b$flag\b" "$1" || fail "the terminal was left without $flag"
  done
}

run() {
  # Runs the helper in a pane of its own; a shell around it catches Ctrl-C for itself and
  # records the exit code and the terminal's settings afterwards.
  cat >"$work/run.sh" <<EOF
trap 'echo interrupted' INT
"$helper" "$work/machine" "$work/result" 2>"$work/stderr"
echo "\$?" >"$work/rc"
stty -a >"$work/stty"
sleep 60
EOF
  rm -f "$work/result" "$work/rc" "$work/stty"
  tmux -S "$socket" kill-server 2>/dev/null
  runs=$((runs + 1))
  socket="$work/tmux-$runs"
  tmux -S "$socket" new-session -d -s pty -x 100 -y 30 "bash $work/run.sh"
}

# ---- Typing, moving, pressing and a live progress dialog ----
make_machine "$work/machine"
run
if wait_for "Checkpoint Description:"; then
  # The dialog's guard keeps 20 characters; Backspace, Left and an insertion.
  keys -l "hello world, this is longer than twenty"
  keys BSpace BSpace Left Left
  keys -l "X"
  wait_for "[hello world, thiXs " && keys Enter
  wait_for "(!)  Tolvane is unable to create a checkpoint" && screen | grep -qF ">[[ Retry ]]<" ||
    fail "the Retry button is not the focused default one"
  keys Tab
  wait_for ">[ Cancel ]<" && keys Enter
  wait_for "Checking drive C:" && wait_for "]  10%" && keys Escape
  wait_file "$work/stty"
  expect_line "$work/result" "terminal yes"
  expect_line "$work/result" 'description 1 "hello world, thiXs "'
  expect_line "$work/result" "message box 2"
  grep -qE "^progress -1000 at [0-9]+$" "$work/result" || fail "progress: $(cat "$work/result")"
  expect_line "$work/result" "done"
  expect_line "$work/rc" "0"
  expect_sane "$work/stty"
  screen | grep -qF "Checkpoint" && fail "the dialog's screen was left behind"
fi

# ---- Ctrl-C in a dialog ends the process and gives the terminal back ----
run
if wait_for "Checkpoint Description:"; then
  keys -l "abc"
  keys C-c
  wait_file "$work/stty"
  expect_line "$work/rc" "130"
  expect_sane "$work/stty"
fi

# ---- Without a terminal: no terminal user, the boxes get their cancel path ----
make_machine "$work/discrete" $'clock=1999-11-10 14:05:00\nspeed=0\n'
"$helper" "$work/discrete" "$work/plain" </dev/null >"$work/plain.out" 2>&1
expect_line "$work/plain" "terminal no"
expect_line "$work/plain" 'description 0 ""'
expect_line "$work/plain" "message box 2"
expect_line "$work/plain" "progress 0 at 100"
grep -qF "ended with 0 (unscripted)" "$work/discrete/log/ui.log" || fail "ui.log: not unscripted"

finish
