// `floatbench compare [--inputs SET|FILE] [--type TYPE] [--filter REGEX] [--repetitions N]
// [--json FILE] [--csv FILE] [--svg FILE]`: the speed of every routine beside peers that write
// the same digits, each row's texts checked first.
//
// Every row (Str$, R8ToStr, FloatToStr, dwtoa and the peers: snprintf, std::to_chars, and {fmt}
// and double-conversion when the build found them) belongs to a group of rows that write the
// same significant digits of the same values. On each input set (a fixed array of 1024 values,
// cycled in the measured loop) every row first converts the set's values once and has each text
// judged against the correctly rounded one; then it is timed with MeasureCycles: 1000 samples
// per row, reduced to the report's robust figure, with the median and minimum beside it, the
// whole measurement repeated --repetitions times. Every row pays the same index step, which is
// measured on its own and shown. The time-stamp counter's frequency is measured once against
// CLOCK_MONOTONIC.
//
// Writes the table to standard output (to standard error when a FILE is standard output: "-"
// or another name of it),
// the same figures with the run's context to the files of --json, --csv and --svg (each whole
// or not at all, created before the measuring starts), and a progress line to standard error
// when that is a terminal. Returns 0; 2 for a bad command line (with a message on standard
// error), 1 when the input file cannot be read or holds a bad line, or the table or an output
// file cannot be written. argv[0] is "compare".
#pragma once

#include "compare/context.h"

namespace floatbench {

int RunCompare(int argc, char** argv, const BuildInfo& build);

}  // namespace floatbench
