// `floatbench compare [--inputs pi|random|decimals|all] [--json FILE] [--csv FILE] [--svg FILE]`:
// the speed half against today's converters, on many inputs.
//
// Every row (Str$, R8ToStr, FloatToStr, dwtoa and the peers: snprintf, std::to_chars, and {fmt}
// and double-conversion when the build found them) is timed with MeasureCycles: 1000 samples
// per row and input set, reduced to the report's robust figure, with the median and minimum
// beside it. An input set is a fixed array of 1024 values (seeded, the same for every row)
// cycled in the measured loop; every row pays the same index step, which is measured on its own
// and shown. The time-stamp counter's frequency is measured once against CLOCK_MONOTONIC.
//
// Writes the table to standard output, the same figures to the files of --json, --csv and
// --svg (each whole or not at all, created before the measuring starts), and a progress line to
// standard error when that is a terminal. Returns 0; 2 for a bad command line (with a message
// on standard error), 1 when the table or an output file cannot be written. argv[0] is
// "compare".
#pragma once

namespace floatbench {

int RunCompare(int argc, char** argv);

}  // namespace floatbench
