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

void ShowProgress(const Run& run, const InputSetInfo& info, uint32_t repetition, uint32_t round, uint32_t rounds,
                  const Progress& progress) {
  std::fputs("\r\033[Kcompare: ", stderr);
  WriteEscaped(stderr, Escaping::Message, info.name);
  std::fputs(" inputs, ", stderr);
  if (run.repetitions > 1) std::fprintf(stderr, "repetition %u of %u, ", repetition + 1, run.repetitions);
  std::fprintf(stderr, "round %u of %u, ", round + 1, rounds);
  const std::chrono::duration<double> gone = std::chrono::steady_clock::now() - progress.start;
  char spent[48];
  FormatTimeSpent(spent, sizeof spent, gone.count(), (progress.setsDone + double(round) / rounds) / progress.setsTotal);
  std::fputs(spent, stderr);
}

// The rows of run.selected[set] that `rows` holds, on the values loaded: judged in the first
// repetition, then sampled in rounds `firstRound` on of `rounds` (those of the set), the index
// step beside them when `indexStep`.
void MeasureRows(Run& run, InputSet set, const bool* rows, uint32_t repetition, bool indexStep, uint32_t firstRound,
                 uint32_t rounds, const Progress* progress) {
  if (repetition == 0)
    for (uint32_t row = 0; row < run.table.count; ++row)
      if (rows[row]) {
        WatchRow(row, "while its texts were judged");
        run.checked[set][row] = CheckRow(run.row(row));
        EndRowCalls();
      }
  for (uint32_t round = 0; round < RoundCount; ++round) {
    if (progress) ShowProgress(run, SetInfo(set), repetition, firstRound + round, rounds, *progress);
    const uint32_t first = round * SamplesPerRound;
    if (indexStep) SampleIndexStep(IndexSamples + first, SamplesPerRound);
    for (uint32_t row = 0; row < run.table.count; ++row)
      if (rows[row]) {
        WatchRow(row, "while it was timed");
        run.row(row).sample(run.row(row), RowSamples[row] + first, SamplesPerRound);
        EndRowCalls();
      }
  }
}

// A set drawn per group: each group's rows on that group's values, one group after the other;
// the index step with the first group's.
void MeasureGroups(Run& run, InputSet set, uint32_t repetition, const Progress* progress) {
  bool rows[GroupsMax][RowsMax] = {}, measured[GroupsMax] = {};
  uint32_t groups = 0;
  for (uint32_t row = 0; row < run.table.count; ++row) {
    const Group group = run.row(row).group;
    rows[group][row] = run.selected[set][row];
    groups += rows[group][row] && !measured[group];
    measured[group] |= rows[group][row];
  }
  uint32_t done = 0;
  for (uint32_t g = 0; g < run.groups.count; ++g) {
    if (!measured[g]) continue;
    LoadInputsFor(set, run.group(g));
    MeasureRows(run, set, rows[g], repetition, done == 0, done * RoundCount, groups * RoundCount, progress);
    ++done;
  }
  // No group of the rows chosen: the index step alone, as on any set without rows.
  if (groups == 0) MeasureRows(run, set, rows[0], repetition, true, 0, RoundCount, progress);
}

}  // namespace

Figures Reduce(int32_t* samples) {
  const RobustTiming robust = RobustFigure(samples, SampleCount);
  const int32_t median = samples[SampleCount / 2 - 1];
  return Figures{robust.accepted == 0 ? median : robust.figure, median, samples[0], robust.accepted};
}

void LoadInputsFor(InputSet set, const GroupInfo& group) {
  if (SetInfo(set).perGroup) LoadGroupInputs(set, group.values, group.digits);
  else LoadInputSet(set);
}

void MeasureSet(Run& run, InputSet set, uint32_t repetition, Progress* progress) {
  if (SetInfo(set).perGroup) {
    MeasureGroups(run, set, repetition, progress);
  } else {
    LoadInputSet(set);
    MeasureRows(run, set, run.selected[set], repetition, true, 0, RoundCount, progress);
  }
  if (repetition == 0) run.indexStep[set] = Reduce(IndexSamples);
  for (uint32_t row = 0; row < run.table.count; ++row)
    if (run.selected[set][row]) run.figures[repetition][set][row] = Reduce(RowSamples[row]);
  run.measured[set] = true;
  if (progress) ++progress->setsDone;
}

}  // namespace floatbench::compare
