#!/usr/bin/env bash
# The one run of `floatbench compare` that the compare tests read: on pi, with the JSON, CSV,
# SVG and Markdown files, into FOLDER beside its table (table.txt), its messages (errors.txt),
# its exit status (status) and its time in milliseconds (milliseconds). Fails only when the run could
# not be made at all; the tests judge what it wrote.
set -u
program=$1 folder=$2
rm -rf "$folder" && mkdir -p "$folder" || exit 1
start=$(date +%s%N)
"$program" compare --inputs pi --json "$folder/pi.json" --csv "$folder/pi.csv" \
  --svg "$folder/pi.svg" --markdown "$folder/pi.md" < /dev/null > "$folder/table.txt" 2> "$folder/errors.txt"
echo $? > "$folder/status"
echo $((($(date +%s%N) - start) / 1000000)) > "$folder/milliseconds"
