// floatbench verify: over a seeded mix of inputs, how often each routine gives the correctly
// rounded digits, and how far off it is when it does not.
//
// The command runs each routine in forked worker processes (Str$ and FloatToStr keep
// module-level state); the routines are called as the report calls them.
#pragma once

#include "output/run_context.h"

namespace floatbench {

// Runs the command; argv[0] is "verify". Prints the table on standard output, writes the --json
// file whole or not at all, and returns the exit code: 0 done, 1 the run failed (a worker died,
// the table or the JSON file could not be written, the printf control was not exact), 2 bad
// usage (the message is on standard error). The JSON file's context names the build, and a
// part file of --shard its version.
int RunVerify(int argc, char** argv, const BuildInfo& build);

}  // namespace floatbench
