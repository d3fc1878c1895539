#!/usr/bin/env bash
# The key wait in a real terminal (tmux): typed-ahead keys do not end it, the next key does;
# Ctrl-C or SIGTERM during the wait leave the terminal's modes restored; the rest of an arrow
# key's bytes never reach what runs next in the terminal; the program waits after its report.
# Arguments: the probe program, the floatbench program.
set -u
probe=$1
program=$2
session="keywait-$$"
scenario=0
work=$(mktemp -d)
failures=0
tmux_() { tmux -L "$session-$scenario" "$@"; }
trap 'tmux_ kill-server 2>/dev/null; rm -rf "$work"' EXIT

pane() { tmux_ capture-pane -p -t "$session" 2>/dev/null; }
fail() { echo "FAIL: $*"; pane; failures=$((failures + 1)); }

wait_for() {  # text, seconds
  local deadline=$((SECONDS + $2))
  while ((SECONDS < deadline)); do
    pane | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  return 1
}

# Runs a scenario script in a fresh terminal under a non-interactive shell, so that nothing but
# the probe touches the terminal's modes.
start() {
  tmux_ kill-server 2>/dev/null
  scenario=$((scenario + 1))
  printf '%s\n' "$1" "sleep 60" >"$work/scenario$scenario.sh"
  tmux_ new-session -d -s "$session" -x 100 -y 20 "sh $work/scenario$scenario.sh"
}

modes='echo MODES: $(stty -a | tr -s " ;" "\n\n" | grep -x -e echo -e -echo -e icanon -e -icanon) END'

# 1. A key typed before the wait does not end it; the next one does.
start "'$probe'; echo EXIT=\$?"
sleep 0.3
tmux_ send-keys -t "$session" x
wait_for waiting 10 || fail "the probe did not start waiting"
sleep 0.5
pane | grep -q "EXIT=" && fail "a key typed ahead ended the wait"
tmux_ send-keys -t "$session" y
wait_for "EXIT=0" 5 || fail "the key pressed during the wait did not end it"
pane | grep -q done || fail "the probe did not finish normally"

# 2. Ctrl-C during the wait: the probe ends by SIGINT, echo and line editing are on again.
start "trap : INT; '$probe'; echo EXIT=\$?; $modes"
wait_for waiting 10 || fail "the probe did not start waiting"
tmux_ send-keys -t "$session" C-c
wait_for END 5 || fail "Ctrl-C did not end the wait"
pane | grep -q "EXIT=130" || fail "Ctrl-C did not end the probe by SIGINT"
restored() { pane | grep "^MODES:" | grep -qvF -e -echo -e -icanon; }
restored || fail "terminal modes not restored after Ctrl-C"

# 3. SIGTERM during the wait.
start "'$probe'; echo EXIT=\$?; $modes"
wait_for waiting 10 || fail "the probe did not start waiting"
shell_pid=$(tmux_ display-message -p -t "$session" '#{pane_pid}')
pkill -TERM -P "$shell_pid" -f keywait_probe
wait_for END 5 || fail "SIGTERM did not end the wait"
pane | grep -q "EXIT=143" || fail "SIGTERM did not end the probe"
restored || fail "terminal modes not restored after SIGTERM"

# 4. An arrow key ends the wait and leaves nothing behind for the next reader.
leftover='bash -c '\''read -t 1 -n 20 -r rest; echo "LEFT=[$rest]"'\'
start "'$probe'; echo EXIT=\$?; $leftover"
wait_for waiting 10 || fail "the probe did not start waiting"
tmux_ send-keys -t "$session" Up
wait_for "LEFT=" 5 || fail "the arrow key did not end the wait"
pane | grep -q "EXIT=0" || fail "the arrow key did not end the probe normally"
pane | grep -qF "LEFT=[]" || fail "bytes of the arrow key were left behind"

# 5. The program itself: after its report it waits on a terminal, and a key ends it with 0.
start "'$program'; echo EXIT=\$?"
wait_for "--- ok ---" 20 || fail "the report did not reach its closing line"
sleep 0.5
pane | grep -q "EXIT=" && fail "the program did not wait for a key on a terminal"
tmux_ send-keys -t "$session" q
wait_for "EXIT=0" 5 || fail "a key did not end the program with exit code 0"

((failures == 0)) && echo "key wait: all checks passed"
exit $((failures > 0))
