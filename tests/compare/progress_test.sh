#!/usr/bin/env bash
# `floatbench compare` in a real terminal (tmux): while it measures, standard error shows one
# progress line that it rewrites in place, with the time gone and an estimate of the time left;
# the line is gone before the table is printed.
# Argument: the floatbench program.
set -u
program=$1
session="compare-progress-$$"
work=$(mktemp -d)
tmux_() { tmux -L "$session" "$@"; }
trap 'tmux_ kill-server 2>/dev/null; rm -rf "$work"' EXIT

pane() { tmux_ capture-pane -p -J -S - -t "$session" 2>/dev/null; }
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
((failures == 0)) && echo "compare progress: ok"
exit $((failures > 0))
