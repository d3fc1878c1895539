// The worker processes of `floatbench verify`: Str$ and FloatToStr keep module-level state, so
// each share of the inputs is judged in a forked process of its own and sent up a pipe.
#pragma once

#include "verify/rows.h"
#include "verify/tally.h"

namespace floatbench::verify {

// The processors this process may run on (at least 1).
int UsableProcessors();

inline constexpr int WorkersMax = 1024;

// Judges the plan's inputs in workerCount processes (1 to WorkersMax, each a contiguous share
// of the indices of every selected row) and merges their tallies into tallies[row]. While
// standard error is a terminal it shows a progress bar there, cleared at the end. False, after
// a message on standard error, when the tallies are incomplete: a pipe or a worker could not
// be made, or a worker died or failed. Then the workers still running are ended at once, and
// every worker started is reaped before it returns. Forked workers' standard error is passed on
// when each ends, and of the workers that fail only the first one's (the rest are ended because
// of it, and may have met the same fault).
bool RunWorkers(const RunPlan& plan, int workerCount, Tally* tallies);

}  // namespace floatbench::verify
