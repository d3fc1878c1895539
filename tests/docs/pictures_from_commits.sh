#!/usr/bin/env bash
# The charts in docs/ must come from a commit: a footer that names a tree with changes no commit
# holds ("-dirty") or no commit at all ("unknown") means the chart cannot be made again.
set -euo pipefail
docs=$1
status=0
shopt -s nullglob
for chart in "$docs"/*.svg; do
  if grep -q -- '(commit [^)]*-dirty)' "$chart"; then
    echo "$chart: drawn from a tree with uncommitted changes (its footer names a '-dirty' commit);" \
         "commit first, then draw it again with the command the docs name" >&2
    status=1
  elif grep -q -- '(commit unknown)' "$chart"; then
    echo "$chart: drawn by a build that knew no commit; draw it again from a git checkout" >&2
    status=1
  fi
done
exit $status
