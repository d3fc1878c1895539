// The figures of a `floatbench compare` run in table order, and their summaries.
#include "compare/results.h"

#include <algorithm>
#include <cmath>

#include <boost/math/distributions/students_t.hpp>

namespace floatbench::compare {

uint32_t Repetitions = 1;
bool Measured[InputSetCount];
bool Selected[InputSetCount][RowsMax];
Figures Runs[RepetitionsMax][InputSetCount][RowsMax];
Figures IndexStep[InputSetCount];
Accuracy Checked[InputSetCount][RowsMax];
double TscGigahertz;

Summary Summarise(InputSet set, uint32_t row) {
  const Figures& first = Runs[0][set][row];
  Summary summary{double(first.cycles), 0, 0, 0, first.median, first.minimum, first.accepted};
  if (Repetitions == 1) return summary;
  double sum = 0;
  int32_t medians[RepetitionsMax];
  for (uint32_t r = 0; r < Repetitions; ++r) {
    const Figures& figures = Runs[r][set][row];
    sum += figures.cycles;
    medians[r] = figures.median;
    summary.minimum = std::min(summary.minimum, figures.minimum);
    summary.accepted = std::min(summary.accepted, figures.accepted);
  }
  summary.cycles = sum / Repetitions;
  double squares = 0;
  for (uint32_t r = 0; r < Repetitions; ++r) {
    const double difference = Runs[r][set][row].cycles - summary.cycles;
    squares += difference * difference;
  }
  summary.deviation = std::sqrt(squares / (Repetitions - 1));
  const double half = StudentT975(Repetitions - 1) * summary.deviation / std::sqrt(double(Repetitions));
  summary.low = summary.cycles - half;
  summary.high = summary.cycles + half;
  std::sort(medians, medians + Repetitions);
  summary.median = medians[(Repetitions - 1) / 2];
  return summary;
}

uint32_t SortedGroup(InputSet set, Group group, uint32_t* order) {
  double cycles[RowsMax];
  uint32_t count = 0;
  for (uint32_t row = 0; row < RowCount; ++row) {
    if (Rows[row].group != group || !Selected[set][row]) continue;
    cycles[row] = Summarise(set, row).cycles;
    uint32_t at = count++;
    for (; at > 0 && cycles[order[at - 1]] > cycles[row]; --at) order[at] = order[at - 1];
    order[at] = row;
  }
  return count;
}

double Nanoseconds(double cycles) { return cycles / TscGigahertz; }

bool Ratio(InputSet set, uint32_t row, double* ratio) {
  const uint32_t reference = ReferenceRow(Rows[row].group);
  if (reference == RowCount || !Selected[set][reference]) return false;
  const double figure = Summarise(set, reference).cycles;
  if (figure <= 0) return false;
  *ratio = Summarise(set, row).cycles / figure;
  return true;
}

// With at most InputCount texts a share with one text wrong shows as 99.9 %, never 100.0 %.
static_assert(InputCount < 2000);

double CorrectShare(const Accuracy& accuracy) {
  return accuracy.texts == 0 ? 0 : double(accuracy.correct) / accuracy.texts;
}

bool AnyMinimumBelowZero(InputSet set) {
  for (uint32_t row = 0; row < RowCount; ++row)
    if (Selected[set][row] && Summarise(set, row).minimum < 0) return true;
  return false;
}

double StudentT975(uint32_t freedom) {
  return boost::math::quantile(boost::math::students_t(freedom), 0.975);
}

}  // namespace floatbench::compare
