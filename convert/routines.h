// The routines the `convert` command runs, each as the report calls it.
#pragma once
#include <cstdint>

#include "values/value_reader.h"
#include "plugin/loader.h"

namespace floatbench::convert {

enum class Routine : uint8_t { Str, StrExact, R8ToStr, FloatToStr, Dwtoa, U64ToStr, Printf, Plugin, All };

// One line of output per value and row: `all` has several rows, every other routine one.
struct Row {
  const char* name;
  Routine routine;   // never All
  const char* format;  // the format argument of Str or StrExact, or the checked printf format
  const Plugin* plugin = nullptr;  // a plugin's converter, with the digit count it is given
  const floatbench_converter* converter = nullptr;
  int digits = 0;
};

// The routine's text for the value of the type (the one the row's routine takes), in a buffer
// of its own that the next call overwrites; nullptr when printf's text does not fit that buffer.
// A plugin's converter that breaks its contract ends the command: the output so far, then the
// loader's message, and exit status 1.
const char* RunRoutine(const Row& row, ValueType type, const Value& value);

}  // namespace floatbench::convert
