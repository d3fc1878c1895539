#!/usr/bin/env bash
# Installs the build into a temporary prefix, builds the consumer project against it with
# find_package, runs it and checks its texts.
# Arguments: the build folder, the consumer's source folder, the CMake generator, and the linker
# flags the libraries need (the sanitizer runtimes in a sanitizer build), the toolchain file of a
# build for another target (or nothing).
set -euo pipefail
build=$1 source=$2 generator=$3 linkFlags=${4:-} toolchain=${5:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"
for file in lib/cmake/floatbench/floatbench-config.cmake \
            lib/cmake/floatbench/floatbench-config-version.cmake \
            lib/libfloatbench_strfmt.a include/floatbench/strfmt/strfmt.h bin/floatbench; do
  [[ -e $work/prefix/$file ]] || { echo "not installed: $file"; exit 1; }
done
# Internal headers stay out of the package.
if find "$work/prefix/include" -name '*_internal.h' | grep -q .; then
  echo "internal headers installed:"; find "$work/prefix/include" -name '*_internal.h'; exit 1
fi

cmake -S "$source" -B "$work/consumer" -G "$generator" -DCMAKE_PREFIX_PATH="$work/prefix" \
  ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXE_LINKER_FLAGS="$linkFlags" >"$work/configure.log" || { cat "$work/configure.log"; exit 1; }
cmake --build "$work/consumer" >"$work/build.log" || { cat "$work/build.log"; exit 1; }
output=$("$work/consumer/consumer")
expected=$'Str$ 1234.56780000000\nR8ToStr 1234,5678\nFloatToStr 1234.568\ndwtoa -42'
if [[ $output != "$expected" ]]; then
  echo "consumer printed:"; echo "$output"; echo "expected:"; echo "$expected"; exit 1
fi
echo "consumer built against the installed package and printed the expected texts"
