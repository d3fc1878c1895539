#!/usr/bin/env bash
# The texts of every target against those of the x86-64 Linux program: the report with its
# figures masked, `convert all` on one file of values of every type (bit patterns of every
# class, decimals, integers of every size), texts and messages, and verify's table. The C runtime's rows and lines
# are left out: its digits are each platform's own.
# Arguments: the x86-64 Linux program, then the other targets' programs (.exe ones run under
# wine).
set -uo pipefail
reference=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export WINEDEBUG=-all
types=(real10 real8 real4 int32 int64 uint64)

run() {  # program, arguments...
  local program=$1
  shift
  if [[ $program == *.exe ]]; then wine "$program" "$@"; else "$program" "$@"; fi
}

# Seeded values: hex patterns of the reals (any bits, so NaNs, infinities, denormals and
# unnormals too), decimals from 1e-40 to 1e40, integers of every length and the types' edges.
(cd "$work" && awk -v seed=14 'BEGIN {
  srand(seed)
  hex = "0123456789ABCDEF"
  split("real10 real8 real4", reals, " "); split("20 16 8", digits, " ")
  for (t = 1; t <= 3; ++t) {
    file = "values." reals[t]
    for (i = 0; i < 3000; ++i) {
      text = "0x"
      for (d = 0; d < digits[t]; ++d) text = text substr(hex, int(rand() * 16) + 1, 1)
      print text > file
      printf "%s%d.%de%d\n", rand() < 0.5 ? "-" : "", int(rand() * 100000), int(rand() * 1000000), int(rand() * 81) - 40 > file
    }
    print "0\n-0\ninf\n-inf\nnan\n1e-310\n123456789012345678\n3.14159265358979323846" > file
  }
  print "0x7FF0000000000001\n0xFFF0000000000001" > "values.real8"
  for (i = 0; i < 3000; ++i) {
    print int(rand() * 4294967296) - 2147483648 > "values.int32"
    printf "%d%09d\n", int(rand() * 1000000000) - 500000000, int(rand() * 1000000000) > "values.int64"
    printf "%d%09d\n", int(rand() * 18000000000), int(rand() * 1000000000) > "values.uint64"
  }
  print "2147483647\n-2147483648\n0x80000000\n2147483648" > "values.int32"
  print "9223372036854775807\n-9223372036854775808" > "values.int64"
  print "18446744073709551615\n18446744073709551616\n0" > "values.uint64"
}')

# What one program writes: the report without figures, each type's conversions, Str$ with 18
# and 19 digits, and verify's tables for one seed, at its default counts and at others (its
# workers are processes of each target's own kind).
texts() {  # program, output file
  run "$1" </dev/null | sed -E 's/^-?[0-9]+[*~]?\t(Str\$\(|cycles for )/#\t\1/' | grep -av '^crt' >"$2"
  for type in "${types[@]}"; do
    echo "== $type" >>"$2"
    run "$1" convert all --type "$type" <"$work/values.$type" 2>&1 | grep -av '^printf' >>"$2"
    echo "exit $?" >>"$2"
  done
  for format in %If %Jf; do  # 18 and 19 digits: the digit loops beyond 32 bits
    echo "== str $format" >>"$2"
    run "$1" convert str --format "$format" --type real10 <"$work/values.real10" >>"$2" 2>&1
    echo "exit $?" >>"$2"
  done
  run "$1" verify --count 20000 --seed 14 >>"$2" 2>&1
  echo "exit $?" >>"$2"
  run "$1" verify --count 5000 --seed 14 --digits 1,9,17 >>"$2" 2>&1  # rows at other counts
  echo "exit $?" >>"$2"
}

texts "$reference" "$work/reference.txt"
lines=$(wc -l <"$work/reference.txt")
failures=0
for program in "$@"; do
  texts "$program" "$work/target.txt"
  if cmp -s "$work/reference.txt" "$work/target.txt"; then
    echo "same texts as $reference: $program ($lines lines)"
  else
    echo "FAIL: $program differs from $reference:"
    diff "$work/reference.txt" "$work/target.txt" | head -20
    failures=$((failures + 1))
  fi
done
exit $((failures > 0))
