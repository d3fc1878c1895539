// One run of the `convert` command: each value text read, converted by the job's rows and
// written, or refused with a message.
#pragma once
#include <cstddef>

#include "convert/routines.h"
#include "values/value_reader.h"

namespace floatbench::convert {

// `all` has a row per routine of the catalogue at most.
inline constexpr int RowsMax = static_cast<int>(RoutinesMax);

struct Job {
  ValueType type;
  Row rows[RowsMax];
  int rowCount;
  bool all;  // lines are "NAME<TAB>TEXT"
  bool raw;
  bool rejected;  // set when any value was refused, or standard input could not be read
};

// What a rejected value writes in the output, before its problem, on a line of its own.
inline constexpr const char* RejectedMark = "! ";
// What begins the line of `all` that names the value of the lines after it.
inline constexpr const char* ValueLabel = "value\t";

// One value text (length bytes, no terminator needed): with `all` first "value<TAB>TEXT" (the
// text escaped, "..." after its first 4096 bytes when it is longer); then a line per row on standard output or, when the value is refused,
// "floatbench convert: [line N: ]'TEXT': PROBLEM" on standard error (line 0: no line) and
// "! PROBLEM" in the output in place of the rows' lines.
void ConvertValue(Job& job, const char* text, std::size_t length, long line);

// Every line of standard input (LF or CR LF ends a line), read through a fixed buffer so that
// memory stays constant; a line longer than that buffer is refused once and skipped. The
// output is flushed before each read, so someone typing sees each text after its line. Stops
// reading once a write to standard output failed.
void ConvertStandardInput(Job& job);

}  // namespace floatbench::convert
