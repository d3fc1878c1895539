#!/usr/bin/env bash
# The one run of `floatbench compare` that the compare tests read: on pi, with the JSON, CSV,
# SVG and Markdown files, into FOLDER beside its table (table.txt), its messages (errors.txt), its exit
# status (status) and the processor time it took in milliseconds (milliseconds: user and system
# time, which a machine busy with other work does not inflate as it does the time on the clock).
# Fails only when the run could not be made at all; the tests judge what it wrote.
set -u
program=$1 folder=$2
rm -rf "$folder" && mkdir -p "$folder" || exit 1
TIMEFORMAT='%3U %3S'
{ time "$program" compare --inputs pi --json "$folder/pi.json" --csv "$folder/pi.csv" \
    --svg "$folder/pi.svg" --markdown "$folder/pi.md" < /dev/null > "$folder/table.txt" 2> "$folder/errors.txt"
  echo $? > "$folder/status"; } 2> "$folder/times" || exit 1
read -r user system < "$folder/times" || exit 1
awk -v u="$user" -v s="$system" 'BEGIN { printf "%d\n", (u + s) * 1000 }' > "$folder/milliseconds"
