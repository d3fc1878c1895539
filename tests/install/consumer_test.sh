#!/usr/bin/env bash
# Installs the build into a temporary prefix, builds the consumer project against it with
# find_package, runs it and checks its texts.
# Arguments: the build folder, the consumer's source folder, the example plugins' folder, the
# CMake generator, the linker flags the libraries need (the sanitizer runtimes in a sanitizer
# build), and the toolchain file of a build for another target (or nothing).
set -euo pipefail
build=$1 source=$2 examples=$3 generator=$4 linkFlags=${5:-} toolchain=${6:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"
for file in lib/cmake/floatbench/floatbench-config.cmake \
            lib/cmake/floatbench/floatbench-config-version.cmake \
            lib/libfloatbench_strfmt.a lib/libfloatbench_strexact.a lib/libfloatbench_strshortest.a \
            lib/libfloatbench_r8tostr.a lib/libfloatbench_converters.a \
            include/floatbench/strfmt.h include/floatbench/strexact.h include/floatbench/strshortest.h \
            include/floatbench/r8tostr.h include/floatbench/converters.h include/floatbench/plugin.h \
            include/floatbench/common/real10.h include/floatbench/common/real8.h \
            include/floatbench/common/real4.h include/floatbench/common/text_slack.h \
            bin/floatbench; do
  [[ -e $work/prefix/$file ]] || { echo "not installed: $file"; exit 1; }
done
# Internal headers and the program's console stay out of the package.
if find "$work/prefix" -name '*_internal.h' -o -name 'console.h' -o -name '*floatbench_console*' | grep -q .; then
  echo "internal files installed:"; find "$work/prefix" -name '*_internal.h' -o -name 'console.h' -o -name '*floatbench_console*'
  exit 1
fi
if grep -q 'floatbench::console' "$work/prefix/lib/cmake/floatbench/"*.cmake; then
  echo "floatbench::console exported:"; grep -l 'floatbench::console' "$work/prefix/lib/cmake/floatbench/"*.cmake; exit 1
fi

cmake -S "$source" -B "$work/consumer" -G "$generator" -DCMAKE_PREFIX_PATH="$work/prefix" \
  ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXE_LINKER_FLAGS="$linkFlags" >"$work/configure.log" || { cat "$work/configure.log"; exit 1; }
cmake --build "$work/consumer" >"$work/build.log" || { cat "$work/build.log"; exit 1; }
output=$("$work/consumer/consumer")
# The consumer also prints the plugin interface's ABI version, as the installed plugin.h states it.
abi=$(sed -n 's/^#define FLOATBENCH_PLUGIN_ABI \([0-9]*\)$/\1/p' "$work/prefix/include/floatbench/plugin.h")
[[ -n $abi ]] || { echo "no FLOATBENCH_PLUGIN_ABI in the installed plugin.h"; exit 1; }
expected=$'Str$ 1234.56780000000\nStrExact 1234.567800000000034\nStrShortest 1234.5678\nR8ToStr 1234,5678\nFloatToStr 1234.568\ndwtoa -42\nplugin ABI '"$abi"
if [[ $output != "$expected" ]]; then
  echo "consumer printed:"; echo "$output"; echo "expected:"; echo "$expected"; exit 1
fi

# The example plugins build against the installed package as a user's copy of them would.
for example in snprintf-c double-conversion-cpp; do
  cmake -S "$examples/$example" -B "$work/$example" -G "$generator" -DCMAKE_PREFIX_PATH="$work/prefix" \
    ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} \
    -DCMAKE_SHARED_LINKER_FLAGS="$linkFlags" >"$work/configure.log" \
    || { cat "$work/configure.log"; exit 1; }
  # Configured as the README says, with no build type: the example chooses Release itself.
  grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' "$work/$example/CMakeCache.txt" \
    || { echo "$example: not configured as Release without a build type:"; grep CMAKE_BUILD_TYPE "$work/$example/CMakeCache.txt"; exit 1; }
  cmake --build "$work/$example" >"$work/build.log" || { cat "$work/build.log"; exit 1; }
done
listing=$("$work/prefix/bin/floatbench" plugins "$work/snprintf-c/libsnprintf_plugin.so" \
  "$work/double-conversion-cpp/libdouble_conversion_plugin.so")
for converter in snprintf-e snprintf-Le ToPrecision ToShortest; do
  grep -q "^  $converter " <<<"$listing" || { echo "not listed: $converter"; echo "$listing"; exit 1; }
done
texts=$("$work/prefix/bin/floatbench" convert plugin:snprintf-e --plugin "$work/snprintf-c/libsnprintf_plugin.so" \
  --digits 5 0.1 2.5)
[[ $texts == $'1.0000e-01\n2.5000e+00' ]] || { echo "convert plugin:snprintf-e printed: $texts"; exit 1; }

# compare times them in the groups whose job they do and judges every text: here each text of pi
# right ("1,1,1.0000" are its texts, the right ones and their share).
csv=$("$work/prefix/bin/floatbench" compare --inputs pi --filter plugin --csv - \
  --plugin "$work/snprintf-c/libsnprintf_plugin.so" \
  --plugin "$work/double-conversion-cpp/libdouble_conversion_plugin.so" 2>"$work/table.txt") \
  || { echo "compare with the example plugins failed:"; cat "$work/table.txt"; exit 1; }
for row in '"7 digits","plugin snprintf/snprintf-e"' '"19 digits","plugin double-conversion/ToPrecision"' \
           '"shortest","plugin double-conversion/ToShortest"' '"19 digits, x87 extended","plugin snprintf/snprintf-Le"'; do
  grep -q "^\"pi\",$row,[0-9]*,.*,1,1,1\.0000,0," <<<"$csv" || { echo "no right row $row in:"; echo "$csv"; exit 1; }
done

# verify judges them over every finite value of their operand: snprintf's texts are all right.
table=$("$work/prefix/bin/floatbench" verify --routine plugin --count 2000 --workers 2 \
  --plugin "$work/snprintf-c/libsnprintf_plugin.so" 2>"$work/verify.txt") \
  || { echo "verify with the example plugin failed:"; cat "$work/verify.txt"; exit 1; }
for row in 'snprintf-e +REAL8 +all +7' 'snprintf-e +REAL8 +all +19' 'snprintf-Le +REAL10 +all +18'; do
  grep -Eq "^plugin snprintf/$row +2000 +2000 100\.0000 %" <<<"$table" || { echo "no right row $row in:"; echo "$table"; exit 1; }
done
echo "consumer and example plugins built against the installed package; texts, listing, compare and verify rows right"
