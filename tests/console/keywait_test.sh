#!/usr/bin/env bash
# The key wait in a real terminal (tmux): typed-ahead keys do not end it, the next key does;
# Ctrl-C or SIGTERM during the wait leave the terminal's modes restored; the rest of an arrow
# key's bytes never reach what runs next in the terminal; the program waits after its report;
# signals the caller ignores stay ignored; Ctrl-Z hands the shell a sane terminal and fg brings
# the wait back as it was.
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

# An interactive shell with job control that leaves the terminal's modes as it finds them (dash
# has no line editor and, unlike bash, does not put its own modes back when a job stops), so
# what the probe leaves behind is what the shell and the test see.
start_interactive() {
  tmux_ kill-server 2>/dev/null
  scenario=$((scenario + 1))
  tmux_ new-session -d -s "$session" -x 100 -y 30 "env -u ENV PS1='$ ' dash -i; echo SHELL-GONE; sleep 60"
  wait_for '$' 5 || fail "the interactive shell did not start"
}
type_line() { tmux_ send-keys -t "$session" -l "$1"; tmux_ send-keys -t "$session" Enter; }
key_modes() {  # waits until the pane's terminal is without line editing, as the wait sets it
  local tty deadline=$((SECONDS + 5))
  tty=$(tmux_ display-message -p -t "$session" '#{pane_tty}')
  while ((SECONDS < deadline)); do
    stty -F "$tty" -a | tr -s " ;" "\n\n" | grep -qx -e -icanon && return 0
    sleep 0.05
  done
  return 1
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

# 6. Hang-up and interrupt ignored by the caller stay ignored during the wait; a key still ends it.
start "trap '' HUP INT; '$program'; echo EXIT=\$?"
wait_for "--- ok ---" 20 && key_modes || fail "the report did not reach its key wait"
shell_pid=$(tmux_ display-message -p -t "$session" '#{pane_pid}')
program_pid=$(pgrep -P "$shell_pid")
kill -HUP "$program_pid"
sleep 0.5
pane | grep -q "EXIT=" && fail "an ignored SIGHUP ended the wait"
tmux_ send-keys -t "$session" C-c
sleep 0.5
pane | grep -q "EXIT=" && fail "an ignored SIGINT (Ctrl-C) ended the wait"
tmux_ send-keys -t "$session" q
wait_for "EXIT=0" 5 || fail "a key did not end the wait with exit code 0 after the ignored signals"

# 7. Ctrl-Z during the wait gives the shell back its terminal; after fg one key, not echoed and
# without Enter, ends the wait, and the terminal's modes are those from before.
start_interactive
type_line "stty -a >'$work/before'"
type_line "'$probe'"
wait_for waiting 10 && key_modes || fail "the probe did not start waiting"
tmux_ send-keys -t "$session" C-z
wait_for Stopped 5 || fail "Ctrl-Z did not stop the probe"
type_line "stty -a >'$work/stopped'; echo \"STOPPED-\$((1 + 1))\""
if wait_for STOPPED-2 5; then
  cmp -s "$work/before" "$work/stopped" || fail "terminal modes not restored while stopped by Ctrl-Z"
else
  fail "the shell could not read a command while the probe was stopped"
fi
type_line fg
key_modes || fail "after fg the wait did not put its terminal modes back"
tmux_ send-keys -t "$session" k
wait_for done 5 || fail "one key after fg did not end the wait"
pane | grep -qx done || fail "the key after fg was echoed"
type_line "echo \"EXIT=\$?\"; stty -a >'$work/after'; echo \"AFTER-\$((1 + 1))\""
wait_for AFTER-2 5 || fail "the shell did not run a command after the wait"
pane | grep -qx "EXIT=0" || fail "the probe did not end with exit code 0 after fg and a key"
cmp -s "$work/before" "$work/after" || fail "stty -a after the wait differs from before it"

# 8. In the background the program does not wait, nor touch the terminal (which would stop it);
# a wait sent to the background with Ctrl-Z and bg ends on kill %1.
ended() {  # pid, seconds: the process is gone (or a zombie)
  local deadline=$((SECONDS + $2))
  while ((SECONDS < deadline)); do
    [[ ! -e /proc/$1/stat ]] || [[ $(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) == Z ]] && return 0
    sleep 0.05
  done
  return 1
}
start_interactive
type_line "'$program' & wait \$!; echo \"BG-EXIT=\$?\""
wait_for "BG-EXIT=0" 20 || fail "the program in the background did not end by itself with 0"
type_line "'$probe'"
wait_for waiting 10 && key_modes || fail "the probe did not start waiting"
probe_pid=$(pgrep -n -x -f "$probe")
tmux_ send-keys -t "$session" C-z
wait_for Stopped 5 || fail "Ctrl-Z did not stop the probe"
type_line bg
running() {  # pid, seconds: the process runs (or sleeps), not stopped, within that time
  local deadline=$((SECONDS + $2))
  while ((SECONDS < deadline)); do
    [[ $(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) == [RS] ]] && sleep 0.5 &&
      [[ $(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) == [RS] ]] && return 0
    sleep 0.05
  done
  return 1
}
[[ -n $probe_pid ]] && ! running "$probe_pid" 5 && fail "the wait continued in the background stopped itself"
type_line "kill %1"
[[ -n $probe_pid ]] || fail "the probe's process was not found"
[[ -n $probe_pid ]] && ! ended "$probe_pid" 5 && {
  fail "kill %1 did not end the wait continued in the background"
  kill -KILL "$probe_pid"
}

((failures == 0)) && echo "key wait: all checks passed"
exit $((failures > 0))
