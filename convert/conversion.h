// One run of the `convert` command: each value text read, converted by the job's rows and
// written, or refused with a message.
#pragma once
#include <cstddef>

#include "convert/routines.h"
#include "convert/value_reader.h"

namespace floatbench::convert {

inline constexpr int RowsMax = 4;

struct Job {
  ValueType type;
  Row rows[RowsMax];
  int rowCount;
  bool all;  // lines are "NAME<TAB>TEXT"
  bool raw;
  bool rejected;  // set when any value was refused, or standard input could not be read
};

// One value text (length bytes, no terminator needed): a line per row on standard output,
// or "floatbench convert: [line N: ]'TEXT': PROBLEM" on standard error (line 0: no line).
void ConvertValue(Job& job, const char* text, std::size_t length, long line);

// Every line of standard input (LF or CR LF ends a line), read through a fixed buffer so that
// memory stays constant; a line longer than that buffer is refused once and skipped. The
// output is flushed before each read, so someone typing sees each text after its line.
void ConvertStandardInput(Job& job);

}  // namespace floatbench::convert
