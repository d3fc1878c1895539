// The measurement of `floatbench compare`: the selected rows on an input set, through the
// report's measurement block.
#pragma once
#include <chrono>
#include <cstdint>

#include "compare/inputs.h"
#include "compare/results.h"

namespace floatbench::compare {

// A progress line's state: when the measuring began, and how many of the sets to measure (each
// set once per repetition) are done.
struct Progress {
  std::chrono::steady_clock::time_point start;
  uint32_t setsDone, setsTotal;
};

// Loads the set's values for the group's rows: the set's own, or for a set drawn per group the
// group's (which the set must feed).
void LoadInputsFor(InputSet set, const GroupInfo& group);

// Loads the set; in the first repetition checks the texts of every row selected for it
// (run.selected[set]) into run.checked[set] before any is timed. Then takes SampleCount samples
// of the index step and of every selected row and stores their figures in
// run.figures[repetition][set] (the index step's in run.indexStep[set] in the first repetition)
// and sets run.measured[set]. With a `progress` it shows the set, the round, the time gone and
// an estimate of the time left on standard error ("\r\033[K" before each; the caller clears the
// line at the end), and counts the set done. A set drawn per group is loaded, judged and
// sampled group by group, each on its own values (its rounds counted over all its groups).
void MeasureSet(Run& run, InputSet set, uint32_t repetition, Progress* progress);

// The figures of SampleCount samples (sorted in place): the robust figure, or the median where
// no sample is accepted (a busy host spreads them so; the tables mark it), the median, the
// minimum and how many samples were accepted.
Figures Reduce(int32_t* samples);

}  // namespace floatbench::compare
