#!/usr/bin/env bash
# `floatbench compare` in a real terminal (tmux): while it measures, standard error shows one
# progress line that it rewrites in place, with the time gone and an estimate of the time left;
# the line is gone before the table is printed; on a set drawn per group it counts the rounds
# of all the set's groups.
# Argument: the floatbench program.
set -u
program=$1
session="compare-progress-$$"
work=$(mktemp -d)
tmux_() { tmux -L "$session" "$@"; }
trap 'tmux_ kill-server 2>/dev/null; rm -rf "$work"' EXIT

target=$session
pane() { tmux_ capture-pane -p -J -S - -t "$target" 2>/dev/null; }
failures=0
fail() { echo "FAIL: $*"; pane; failures=$((failures + 1)); }
wait_for() {  # text, seconds
  local deadline=$((SECONDS + $2))
  while ((SECONDS < deadline)); do
    pane | grep -qF -- "$1" && return 0
    sleep 0.02
  done
  return 1
}

printf '%s\n' "'$program' compare --inputs pi --filter '^dwtoa\$' --repetitions 16; echo EXIT-\$?" \
  "sleep 60" >"$work/run.sh"
tmux_ new-session -d -s "$session" -x 160 -y 40 "sh $work/run.sh"

wait_for "compare: pi inputs, repetition " 10 || fail "no progress line while measuring"
wait_for " left" 10 || fail "no estimate of the time left while measuring"
pane | grep -Eq "compare: pi inputs, repetition [0-9]+ of 16, round [0-9]+ of 10, [0-9]+:[0-9]{2}, about [0-9]+:[0-9]{2} left" \
  || fail "the progress line does not give the repetition, the round, the time gone and the time left"
wait_for "EXIT-" 60 || fail "the run did not end"
screen=$(pane)
grep -qx "EXIT-0" <<<"$screen" || fail "the run did not end well"
grep -q "round [0-9]* of 10" <<<"$screen" && fail "the progress line was left on the screen"
grep -qx "floatbench compare: time-stamp counter at [0-9.]* GHz (measured against CLOCK_MONOTONIC)" \
  <<<"$screen" || fail "the table does not begin at the start of a line"
grep -q "^  dwtoa  " <<<"$screen" || fail "no dwtoa row"

# A set drawn per group counts the rounds of all its groups: two groups of ten rounds each.
printf '%s\n' "'$program' compare --inputs ties --filter '^snprintf \"%.(6|14)e\"\$' --repetitions 3; echo EXIT-\$?" \
  "sleep 60" >"$work/ties.sh"
# A session of its own beside the first (a server killed and started again at once can still be
# on its way out).
target=$session-ties
tmux_ new-session -d -s "$target" -x 160 -y 40 "sh $work/ties.sh"
counted=
for ((deadline = SECONDS + 20; SECONDS < deadline; )); do
  pane | grep -Eq "compare: ties inputs, repetition [0-9]+ of 3, round [0-9]+ of 20, [0-9]+:[0-9]{2}" && counted=1 && break
  pane | grep -q "EXIT-" && break
  sleep 0.02
done
[[ -n $counted ]] || fail "the progress line on the ties does not count the rounds of both groups"
wait_for "EXIT-" 60 || fail "the run on the ties did not end"
grep -qx "EXIT-0" <<<"$(pane)" || fail "the run on the ties did not end well"
((failures == 0)) && echo "compare progress: ok"
exit $((failures > 0))
