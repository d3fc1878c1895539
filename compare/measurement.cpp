// The sampling of `floatbench compare`: the rows' samples in rounds, reduced to their figures.
#include "compare/measurement.h"

#include <cstdio>

#include "output/escape.h"
#include "output/message.h"
#include "compare/plugin_rows.h"
#include "compare/results.h"
#include "measure/timing.h"
#include "plugin/loader.h"

namespace floatbench::compare {

namespace {

// The host may run a virtual CPU at half speed for seconds at a time. So that every row meets
// the same mix of slow and fast spells, the samples are taken in rounds: in each round every row
// takes SamplesPerRound samples in a row (the routine is warm after the first).
constexpr uint32_t RoundCount = 10;
constexpr uint32_t SamplesPerRound = SampleCount / RoundCount;
int32_t RowSamples[RowsMax][SampleCount];
int32_t IndexSamples[SampleCount];

Figures Reduce(int32_t* samples) {
  const RobustTiming robust = RobustFigure(samples, SampleCount);  // sorts the samples
  return Figures{robust.figure, samples[SampleCount / 2 - 1], samples[0], robust.accepted};
}

}  // namespace

void MeasureSet(Run& run, InputSet set, uint32_t repetition, Progress* progress) {
  const InputSetInfo& info = SetInfo(set);
  LoadInputSet(set);
  if (repetition == 0)
    for (uint32_t row = 0; row < run.table.count; ++row)
      if (run.selected[set][row]) {
        WatchRow(row, "while its texts were judged");
        run.checked[set][row] = CheckRow(run.row(row));
        EndRowCalls();
      }
  for (uint32_t round = 0; round < RoundCount; ++round) {
    if (progress) {
      std::fputs("\r\033[Kcompare: ", stderr);
      WriteEscaped(stderr, Escaping::Message, info.name);
      std::fputs(" inputs, ", stderr);
      if (run.repetitions > 1) std::fprintf(stderr, "repetition %u of %u, ", repetition + 1, run.repetitions);
      std::fprintf(stderr, "round %u of %u, ", round + 1, RoundCount);
      const std::chrono::duration<double> gone = std::chrono::steady_clock::now() - progress->start;
      char spent[48];
      FormatTimeSpent(spent, sizeof spent, gone.count(),
                      (progress->setsDone + double(round) / RoundCount) / progress->setsTotal);
      std::fputs(spent, stderr);
    }
    const uint32_t first = round * SamplesPerRound;
    SampleIndexStep(IndexSamples + first, SamplesPerRound);
    for (uint32_t row = 0; row < run.table.count; ++row)
      if (run.selected[set][row]) {
        WatchRow(row, "while it was timed");
        run.row(row).sample(run.row(row), RowSamples[row] + first, SamplesPerRound);
        EndRowCalls();
      }
  }
  if (repetition == 0) run.indexStep[set] = Reduce(IndexSamples);
  for (uint32_t row = 0; row < run.table.count; ++row)
    if (run.selected[set][row]) run.figures[repetition][set][row] = Reduce(RowSamples[row]);
  run.measured[set] = true;
  if (progress) ++progress->setsDone;
}

}  // namespace floatbench::compare
