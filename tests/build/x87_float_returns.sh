#!/usr/bin/env bash
# On 32-bit x86 a function returns float and double on the x87 stack, but code compiled with
# -mno-80387 reads such a result from EAX:EDX instead: a silent wrong value. This check reads the
# objects of the libraries compiled with -mno-80387 and fails when any of them calls or jumps to
# a function of another object whose declared return type is a floating type (the declarations
# with their types come from the objects' debug information).
# Arguments: objdump, then the static libraries.
set -euo pipefail
objdump=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 32-bit Windows objects put an underscore before every name; the debug information does not.
undecorate=cat
"$objdump" -f "$1" | grep -q 'file format pe-i386' && undecorate="sed s/^_//"

# Symbols that the checked libraries define: calls among them agree on where results go.
for library in "$@"; do
  "$objdump" -t "$library" |
    awk '($2 ~ /g/ && $0 !~ /\*UND\*/) || (/\(sec +[1-9]/ && /\(scl +2\)/) { print $NF }'
done | $undecorate | sort -u >"$work/defined"

failures=0
checked=0
for library in "$@"; do
  mkdir -p "$work/objects" && rm -f "$work/objects"/*
  (cd "$work/objects" && ar x "$(realpath "$library")")
  for object in "$work/objects"/*; do
    name=$(basename "$library")/$(basename "$object")
    "$objdump" --dwarf=info "$object" >"$work/dwarf"
    if ! grep -q DW_TAG_compile_unit "$work/dwarf"; then
      echo "FAIL: $name has no debug information to read the return types from (compile with -g)"
      failures=$((failures + 1))
      continue
    fi
    # Functions declared in the object whose return type is a floating one.
    awk '
      /^ *<[0-9]+><[0-9a-f]+>:/ {
        match($0, /<[0-9a-f]+>:/); die = substr($0, RSTART + 1, RLENGTH - 3)
        tag[die] = $0 ~ /DW_TAG_subprogram/ ? "function" : \
                   $0 ~ /DW_TAG_(typedef|const_type|volatile_type)/ ? "alias" : \
                   $0 ~ /DW_TAG_base_type/ ? "base" : "other"
        next
      }
      / DW_AT_type / { match($0, /<0x[0-9a-f]+>/); type[die] = substr($0, RSTART + 3, RLENGTH - 4) }
      / DW_AT_encoding / && /\(float\)|\(complex float\)/ { floating[die] = 1 }
      / DW_AT_name / && tag[die] == "function" { n = split($0, f, ": "); plain[die] = f[n] }
      / DW_AT_linkage_name / { n = split($0, f, ": "); linkage[die] = f[n] }
      END {
        for (die in tag) {
          if (tag[die] != "function" || !(die in type)) continue
          t = type[die]
          for (hops = 0; tag[t] == "alias" && (t in type) && hops < 16; ++hops) t = type[t]
          if (!(t in floating)) continue
          print (die in linkage) ? linkage[die] : plain[die]
        }
      }' "$work/dwarf" | sort -u >"$work/floating"
    # Targets of calls and jumps to other objects: PC-relative relocations.
    "$objdump" -dr "$object" | awk '/R_386_(PC32|PLT32)|DISP32/ { print $NF }' |
      $undecorate | sort -u >"$work/called"
    checked=$((checked + 1))
    while read -r symbol; do
      grep -qxF "$symbol" "$work/defined" && continue
      echo "FAIL: $name calls $symbol, which returns a float or double on the x87 stack"
      failures=$((failures + 1))
    done < <(comm -12 "$work/called" "$work/floating")
  done
done
((checked > 0)) || { echo "FAIL: no objects read"; exit 1; }
((failures == 0)) && echo "$checked objects compiled with -mno-80387: no call to a function returning float or double"
exit $((failures > 0))
