# The shared part of the tests that run a program at a terminal: a tmux server of the test's
# own (its socket in a work folder removed at exit), the screen and the keys of its pane, waits
# for what the screen shows or for a file, and the count of failures. Sourced by the tests; the
# test is skipped (77) when tmux is not installed.
command -v tmux >/dev/null || { echo "tmux is not installed: skipped"; exit 77; }

work=$(mktemp -d)
runs=0
socket="$work/tmux-0"
trap 'tmux -S "$socket" kill-server 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

screen() { tmux -S "$socket" capture-pane -p -t pty 2>/dev/null; }
keys() { tmux -S "$socket" send-keys -t pty "$@"; }
# Waits (at most 20 s) until the screen shows the text.
wait_for() {
  for _ in $(seq 200); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "the screen never showed \"$1\""
  screen
  return 1
}
# Waits (at most 20 s) until the file is there and not empty.
wait_file() {
  for _ in $(seq 200); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  fail "$1 never came"
  return 1
}
# Ends the test: 0 when nothing failed.
finish() {
  [ "$failures" -eq 0 ] && echo "all passed"
  exit $((failures > 0))
}
