// The `convert` command: one routine (or all that take a type) on values of the user's own,
// given as arguments or streamed from standard input one per line.
#pragma once

namespace floatbench {

// argv[0] is "convert". Writes one line per accepted value to standard output (in large
// buffered writes), one message per rejected value to standard error, and returns the exit
// status: 0 when every value was converted, 1 when any was rejected (or the output could not
// be written), 2 for a usage error (after a short usage text on standard error). Touches the
// routines' own state (ResultBuf, ArgSlots) and static input and output buffers of its own.
int RunConvert(int argc, char** argv);

}  // namespace floatbench
