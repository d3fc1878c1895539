#!/usr/bin/env bash
# convert's own path against plain C: COUNT REAL8 bit patterns (default 10^7) over the whole
# range as hex lines in a file; `floatbench convert strexact --type real8 < file > /dev/null`
# and printf_path.c on the same file, taken in turns; the best of RUNS (default 3) elapsed
# times of each, and their ratio.
#   bash bench/convert_path/run.sh [FLOATBENCH [COUNT [RUNS]]]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
floatbench=${1:-build/floatbench}
count=${2:-10000000}
runs=${3:-3}
[[ -x $floatbench ]] || { echo "run.sh: no program $floatbench: build it first (make run)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/make_input" "$here/make_input.c"
cc -O2 -o "$work/printf_path" "$here/printf_path.c"
"$work/make_input" "$count" > "$work/patterns.txt"

# The elapsed seconds of the command on the patterns, its output thrown away.
elapsed() {
  local start end
  start=$(date +%s%N)
  if ! "$@" < "$work/patterns.txt" > /dev/null; then
    echo "run.sh: '$*' failed on the patterns" >&2
    exit 1
  fi
  end=$(date +%s%N)
  echo $((end - start))
}
convert_times=() c_times=()
for ((run = 0; run < runs; ++run)); do
  convert_times+=("$(elapsed "$floatbench" convert strexact --type real8)")
  c_times+=("$(elapsed "$work/printf_path")")
done
awk -v count="$count" -v runs="$runs" -v convert="${convert_times[*]}" -v c="${c_times[*]}" '
  function best(list,   n, i, times, low) {
    n = split(list, times, " ")
    low = times[1]
    for (i = 2; i <= n; ++i) if (times[i] + 0 < low + 0) low = times[i]
    return low / 1e9
  }
  BEGIN {
    a = best(convert); b = best(c)
    printf "%d values, best of %d runs each\n", count, runs
    printf "floatbench convert strexact --type real8   %7.3f s  %6.1f ns a value\n", a, a * 1e9 / count
    printf "C: strtoull, snprintf \"%%.17g\", fputs       %7.3f s  %6.1f ns a value\n", b, b * 1e9 / count
    printf "ratio %.2f\n", a / b
  }'
