// The worker processes of `floatbench verify`: Str$ and FloatToStr keep module-level state, so
// each share of the inputs is judged in a forked process of its own and sent up a pipe.
#pragma once

#include "verify/rows.h"
#include "verify/tally.h"

namespace floatbench::verify {

// The processors this process may run on (at least 1).
int UsableProcessors();

// Judges the plan's inputs in workerCount processes (each a contiguous share of the indices of
// every selected row) and merges their tallies into tallies[row]. While standard error is a
// terminal it shows a progress bar there, cleared at the end. False, after a message on
// standard error for a worker that died or failed, when the tallies are incomplete.
bool RunWorkers(const RunPlan& plan, int workerCount, Tally* tallies);

}  // namespace floatbench::verify
