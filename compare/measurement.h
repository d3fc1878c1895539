// The measurement of `floatbench compare`: every row on an input set, through the report's
// measurement block.
#pragma once

#include "compare/inputs.h"

namespace floatbench::compare {

// Loads the set, takes SampleCount samples of the index step and of every row, and stores
// their figures in Results[set], IndexStep[set] and Measured[set]. With `progress` it shows
// the round on standard error ("\r\033[K" before each; the caller clears the line at the end).
void MeasureSet(InputSet set, bool progress);

}  // namespace floatbench::compare
