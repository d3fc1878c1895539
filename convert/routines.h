// The routines the `convert` command runs: the catalogue's, each as the report calls it, and
// plugins' converters.
#pragma once
#include <cstdint>

#include "catalogue/catalogue.h"
#include "plugin/loader.h"
#include "values/value_reader.h"

namespace floatbench::convert {

// One line of output per value and row: `all` has several rows, every other routine one.
struct Row {
  const char* name;
  const Routine* routine;  // the catalogue's; nullptr for a plugin's converter
  const char* format;      // the format argument of Str or StrExact, or the checked printf format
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
