#!/usr/bin/env bash
# The Windows program under wine in a real terminal (tmux): after its report it waits, a key
# typed ahead does not end the wait, the next key does, with exit code 0; Ctrl-C ends it with
# the terminal restored; with its input redirected it does not wait at all. Argument: the .exe.
set -u
program=$1
session="keywait-wine-$$"
scenario=0
work=$(mktemp -d)
failures=0
# A socket of its own for each scenario: a server that is still going away after kill-server
# would take a new session on the same socket down with it.
tmux_() { tmux -L "$session-$scenario" "$@"; }
trap 'tmux_ kill-server 2>/dev/null; rm -rf "$work"' EXIT
export WINEDEBUG=-all

pane() { tmux_ capture-pane -p -t "$session" 2>/dev/null; }
fail() { echo "FAIL: $*"; pane; failures=$((failures + 1)); }
wait_for() {  # text, seconds
  local deadline=$((SECONDS + $2))
  while ((SECONDS < deadline)); do
    pane | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  return 1
}

# Runs a scenario script in a fresh terminal under a non-interactive shell.
start() {
  tmux_ kill-server 2>/dev/null
  scenario=$((scenario + 1))
  printf '%s\n' "$1" "sleep 60" >"$work/scenario$scenario.sh"
  tmux_ new-session -d -s "$session" -x 100 -y 60 "sh $work/scenario$scenario.sh" ||
    fail "tmux could not start the terminal for scenario $scenario"
}

# A key typed before the program has even started is typed ahead as well.
start "sleep 1; wine '$program'; echo EXIT=\$?"
sleep 0.3
tmux_ send-keys -t "$session" x
wait_for "--- ok ---" 180 || fail "the report did not reach its closing line"
sleep 1
pane | grep -q "EXIT=" && fail "the program did not wait for a key, or a key typed ahead ended it"
tmux_ send-keys -t "$session" q
wait_for "EXIT=0" 10 || fail "a key did not end the program with exit code 0"

# Ctrl-C during the wait ends the program as Windows ends it on Ctrl-C (STATUS_CONTROL_C_EXIT,
# whose low byte the shell sees: 58), with the terminal's echo and line editing on again.
# (The shell that runs it outlives the Ctrl-C, so that it can tell.)
modes='echo MODES: $(stty -a | tr -s " ;" "\n\n" | grep -x -e echo -e -echo -e icanon -e -icanon) END'
start "trap : INT; wine '$program'; echo EXIT=\$?; $modes"
wait_for "--- ok ---" 180 || fail "the report did not reach its closing line"
sleep 1
tmux_ send-keys -t "$session" C-c
wait_for "END" 10 || fail "Ctrl-C did not end the wait"
pane | grep -q "EXIT=58" || fail "Ctrl-C did not end the program as Windows does"
pane | grep "^MODES:" | grep -qvF -e -echo -e -icanon || fail "terminal modes not restored after Ctrl-C"

# Input not a console: no wait.
timeout 180 wine "$program" </dev/null >"$work/report.txt" 2>&1
status=$?
((status == 0)) || fail "with input from /dev/null the program ended with $status"
grep -q -- "--- ok ---" "$work/report.txt" || fail "with input from /dev/null the report is incomplete"

((failures == 0)) && echo "key wait under wine: all checks passed"
exit $((failures > 0))
