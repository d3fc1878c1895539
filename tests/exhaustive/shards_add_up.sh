#!/usr/bin/env bash
# The exhaustive REAL4 check in shards: shards 2033 and 6129 of 8192 are the slice from 1.0 on
# that real4_exhaustive_slice checks, the positive and the negative half, and their pattern and
# difference counts add up to that slice's.
set -euo pipefail
program=$1
whole=$("$program" --from 0x3F800000 --to 0x3F880000 --workers 2)
positive=$("$program" --shard 2033/8192 --workers 2)
negative=$("$program" --shard 6129/8192 --workers 2)
fail() { echo "$*"; echo "whole: $whole"; echo "positive: $positive"; echo "negative: $negative"; exit 1; }
[[ $(head -1 <<<"$positive") == "shard 2033/8192: patterns 0x3F800000 to 0x3F87FFFF" ]] || fail "wrong positive range"
[[ $(head -1 <<<"$negative") == "shard 6129/8192: patterns 0xBF800000 to 0xBF87FFFF" ]] || fail "wrong negative range"
# "CHECK: P patterns[ with both signs], D differences": P and D per check.
counts() { sed -E 's/.*: ([0-9]+) patterns( with both signs)?, ([0-9]+) differences$/\1 \3/;t;d' <<<"$1"; }
mapfile -t w < <(counts "$whole")
mapfile -t p < <(counts "$positive")
mapfile -t n < <(counts "$negative")
((${#w[@]} > 0 && ${#p[@]} == ${#w[@]} && ${#n[@]} == ${#w[@]})) || fail "not the same checks in each"
for ((c = 0; c < ${#w[@]}; ++c)); do
  read -r wp wd <<<"${w[c]}"
  read -r pp pd <<<"${p[c]}"
  read -r np nd <<<"${n[c]}"
  # The slice counts each of its low patterns once with both signs: twice as many patterns.
  ((2 * wp == pp + np && wd == pd + nd)) || fail "check $c does not add up"
done
echo "the shards add up to the slice"
