// The figures of a `floatbench compare` run, and their order in its tables and files.
#pragma once
#include <cstdint>

#include "compare/accuracy.h"
#include "compare/context.h"
#include "compare/inputs.h"
#include "compare/rows.h"

namespace floatbench::compare {

inline constexpr uint32_t SampleCount = 1000;
inline constexpr uint32_t RepetitionsMax = 100;

// One measurement of a row on a set.
struct Figures {
  int32_t cycles;     // the robust figure
  int32_t median;     // the 500th smallest sample
  int32_t minimum;
  uint32_t accepted;  // samples that make up the robust figure
};

// A row's figures over the repetitions: for one repetition its Figures; for more the mean of
// the robust figures with their standard deviation and the 95 % interval of that mean
// (Student's t), the median of the medians, the smallest minimum and the fewest accepted.
struct Summary {
  double cycles;
  double deviation, low, high;  // with two repetitions or more
  int32_t median, minimum;
  uint32_t accepted;
};

// One run of the command: its rows, which sets and rows it measured in how many repetitions,
// and what it found. The command owns it (it is large: static storage); the measurement fills
// it and the table and the files read it.
struct Run {
  GroupTable groups = GroupsOf(DefaultCounts);
  RowTable table = RowsOf(groups);
  uint32_t repetitions = 1;
  bool measured[InputSetCount] = {};
  bool selected[InputSetCount][RowsMax] = {};  // the row was judged and timed on the set
  Figures figures[RepetitionsMax][InputSetCount][RowsMax] = {};
  Figures indexStep[InputSetCount] = {};  // of the first repetition
  Accuracy checked[InputSetCount][RowsMax] = {};
  double tscGigahertz = 0;
  CompareContext context = {};

  const Row& row(uint32_t r) const { return table.rows[r]; }
  const GroupInfo& group(uint32_t g) const { return groups[g]; }
};

Summary Summarise(const Run& run, InputSet set, uint32_t row);

// The mark beside a summary's cycles: "~" when a repetition accepted no sample (its median
// stands in), "*" when one rests on fewer than 390, else "".
const char* FigureMark(const Summary& summary);

// The rows of a group measured on the set, fastest first by the summary's cycles (ties in
// table order), into order; returns how many.
uint32_t SortedGroup(const Run& run, InputSet set, Group group, uint32_t* order);

// The row's cycles over those of the group's reference row on the set; false when the group
// has none, it was not measured there, or its figure is not positive.
bool Ratio(const Run& run, InputSet set, uint32_t row, double* ratio);

double Nanoseconds(const Run& run, double cycles);

// The share of the row's texts that are right, 0 to 1.
double CorrectShare(const Accuracy& accuracy);

// Whether any figure shown for the set is a minimum below zero.
bool AnyMinimumBelowZero(const Run& run, InputSet set);

// The 0.975 quantile of Student's t distribution with `freedom` degrees of freedom (1 or more):
// the factor of the standard error in a two-sided 95 % interval.
double StudentT975(uint32_t freedom);

}  // namespace floatbench::compare
