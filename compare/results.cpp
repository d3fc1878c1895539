// The figures of a `floatbench compare` run in table order, and their summaries.
#include "compare/results.h"

#include <algorithm>
#include <cmath>

#include <boost/math/distributions/students_t.hpp>

#include "measure/timing.h"

namespace floatbench::compare {

// Reduces the repeated measurements of a row on a set to one Summary and derives from it the
// order, ratios, marks and times that the table and the chart show. Summarise is the base:
// SortedGroup, Ratio and AnyMinimumBelowZero call it anew for each row instead of keeping its
// result, so they agree on one figure. The Run is only read here, and its measurements must be in
// place before these functions are called.
Summary Summarise(const Run& run, InputSet set, uint32_t row) {
  const uint32_t repetitions = run.repetitions;
  const Figures& first = run.figures[0][set][row];
  Summary summary{double(first.cycles), 0, 0, 0, first.median, first.minimum, first.accepted};
  if (repetitions == 1) return summary;
  double sum = 0;
  int32_t medians[RepetitionsMax];
  for (uint32_t r = 0; r < repetitions; ++r) {
    const Figures& figures = run.figures[r][set][row];
    sum += figures.cycles;
    medians[r] = figures.median;
    summary.minimum = std::min(summary.minimum, figures.minimum);
    summary.accepted = std::min(summary.accepted, figures.accepted);
  }
  summary.cycles = sum / repetitions;
  double squares = 0;
  for (uint32_t r = 0; r < repetitions; ++r) {
    const double difference = run.figures[r][set][row].cycles - summary.cycles;
    squares += difference * difference;
  }
  // The divisor is one less than the count, as for a sample; the early return for a single
  // repetition keeps it from being zero.
  summary.deviation = std::sqrt(squares / (repetitions - 1));
  // For 5 repetitions with deviation 2 the factor is about 2.776, so half is 2.776 * 2 / 2.236,
  // about 2.48 cycles either side of the mean.
  const double half = StudentT975(repetitions - 1) * summary.deviation / std::sqrt(double(repetitions));
  summary.low = summary.cycles - half;
  summary.high = summary.cycles + half;
  std::sort(medians, medians + repetitions);
  // An even count takes the lower of the two middle medians: of 4 sorted values, index 1. The
  // result is thus a median that was measured.
  summary.median = medians[(repetitions - 1) / 2];
  return summary;
}

uint32_t SortedGroup(const Run& run, InputSet set, Group group, uint32_t* order) {
  double cycles[RowsMax];
  uint32_t count = 0;
  for (uint32_t row = 0; row < run.table.count; ++row) {
    if (run.row(row).group != group || !run.selected[set][row]) continue;
    cycles[row] = Summarise(run, set, row).cycles;
    uint32_t at = count++;
    // Insertion sort: cycles is indexed by row, order by rank. The strict comparison leaves equal
    // figures in table order.
    for (; at > 0 && cycles[order[at - 1]] > cycles[row]; --at) order[at] = order[at - 1];
    order[at] = row;
  }
  return count;
}

double Nanoseconds(const Run& run, double cycles) { return cycles / run.tscGigahertz; }

bool Ratio(const Run& run, InputSet set, uint32_t row, double* ratio) {
  const uint32_t reference = ReferenceRow(run.table, run.row(row).group);
  // The count means no reference row, so it must be ruled out before it serves as an index. On
  // false, *ratio stays unwritten.
  if (reference == run.table.count || !run.selected[set][reference]) return false;
  const double figure = Summarise(run, set, reference).cycles;
  if (figure <= 0) return false;
  *ratio = Summarise(run, set, row).cycles / figure;
  return true;
}

// With at most InputCount texts a share with one text wrong shows as 99.9 %, never 100.0 %.
static_assert(InputCount < 2000);

const char* FigureMark(const Summary& summary) {
  if (summary.accepted == 0) return "~";
  return RestsOnFewSamples({static_cast<int32_t>(summary.cycles), summary.accepted}) ? "*" : "";
}

double CorrectShare(const Accuracy& accuracy) {
  // A row without texts gets 0 rather than 0 / 0.
  return accuracy.texts == 0 ? 0 : double(accuracy.correct) / accuracy.texts;
}

bool AnyMinimumBelowZero(const Run& run, InputSet set) {
  for (uint32_t row = 0; row < run.table.count; ++row)
    if (run.selected[set][row] && Summarise(run, set, row).minimum < 0) return true;
  return false;
}

double StudentT975(uint32_t freedom) {
  return boost::math::quantile(boost::math::students_t(freedom), 0.975);
}

}  // namespace floatbench::compare
