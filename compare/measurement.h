// The measurement of `floatbench compare`: the selected rows on an input set, through the
// report's measurement block.
#pragma once
#include <cstdint>

#include "compare/inputs.h"
#include "compare/results.h"

namespace floatbench::compare {

// Loads the set; in the first repetition checks the texts of every row selected for it
// (run.selected[set]) into run.checked[set] before any is timed. Then takes SampleCount samples
// of the index step and of every selected row and stores their figures in
// run.figures[repetition][set] (the index step's in run.indexStep[set] in the first repetition)
// and sets run.measured[set]. With
// `progress` it shows the round on standard error ("\r\033[K" before each; the caller clears
// the line at the end).
void MeasureSet(Run& run, InputSet set, uint32_t repetition, bool progress);

}  // namespace floatbench::compare
