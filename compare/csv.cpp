// The CSV file of `floatbench compare`: one record per set and row, in table order.
#include <initializer_list>

#include "output/csv_writer.h"
#include "compare/output.h"
#include "compare/results.h"

namespace floatbench::compare {

// Writes one header record, then one record for each row of each measured set, group by group.
// Cells are matched to headings only by the order of the calls, so a new column needs its heading
// and its cell at the same place, and a figure a row lacks must still write an empty cell.
void WriteCsv(std::FILE* stream, const Run& run) {
  CsvWriter csv(stream);
  for (const char* field : {"inputs", "group", "routine", "cycles", "median", "minimum", "accepted", "ns",
                            "ratio", "index_step", "repetitions", "sd", "interval95_low",
                            "interval95_high", "texts", "correct", "correct_share", "worst_units",
                            "worst_kind", "fallbacks", "digits_written", "first_text"})
    csv.Word(field);
  // A column of its own for the values of the sets drawn per group, only where the run has one,
  // so that the file of any other run stays as it was.
  bool groupInputs = false;
  // Every measured set is looked at before the header ends, since the header is written once and
  // serves all the sets.
  for (uint32_t s = 0; s < InputSetCount; ++s)
    groupInputs |= run.measured[s] && SetInfo(static_cast<InputSet>(s)).perGroup;
  if (groupInputs) csv.Word("group_inputs");
  csv.EndRecord();
  for (uint32_t s = 0; s < InputSetCount; ++s) {
    const InputSet set = static_cast<InputSet>(s);
    if (!run.measured[set]) continue;
    for (uint32_t g = 0; g < run.groups.count; ++g) {
      const Group group = static_cast<Group>(g);
      uint32_t order[RowsMax];
      // The order array receives row numbers, so order[k], not k, indexes the run's tables. A
      // count of 0 writes no record for the group.
      const uint32_t count = SortedGroup(run, set, group, order);
      for (uint32_t k = 0; k < count; ++k) {
        const uint32_t row = order[k];
        const Summary summary = Summarise(run, set, row);
        const Accuracy& accuracy = run.checked[set][row];
        csv.Text(SetInfo(set).name);
        csv.Text(run.group(group).name);
        csv.Text(run.row(row).routine);
        // A single repetition's figure is taken directly from repetition 0; several give the
        // summary's figure with two decimals.
        if (run.repetitions == 1) csv.Number(run.figures[0][set][row].cycles);
        else csv.Fixed(summary.cycles, 2);
        csv.Number(summary.median);
        csv.Number(summary.minimum);
        csv.Number(summary.accepted);
        csv.Fixed(Nanoseconds(run, summary.cycles), 2);
        double ratio;
        // The ratio is read only when the call returns true, as it has no value before that.
        if (Ratio(run, set, row, &ratio)) csv.Fixed(ratio, 3);
        else csv.Empty();
        csv.Number(run.indexStep[set].cycles);
        csv.Number(run.repetitions);
        // One repetition shows no spread, so the deviation and both interval ends stay empty:
        // three cells in either branch.
        if (run.repetitions == 1) {
          csv.Empty();
          csv.Empty();
          csv.Empty();
        } else {
          csv.Fixed(summary.deviation, 2);
          csv.Fixed(summary.low, 2);
          csv.Fixed(summary.high, 2);
        }
        csv.Number(accuracy.texts);
        csv.Number(accuracy.correct);
        csv.Fixed(CorrectShare(accuracy), 4);
        // Exactly one of worst_units and worst_kind is filled: the number when there is no kind to
        // name, otherwise the kind.
        const char* kind = NoUnitsKind(accuracy.worstSteps);
        if (kind == nullptr) {
          csv.Number(static_cast<long long>(accuracy.worstSteps));
          csv.Empty();
        } else {
          csv.Empty();
          csv.Text(kind);
        }
        // An empty cell means that the row doesn't count fallbacks, which differs from a count of
        // 0.
        if (CountsFallbacks(run.row(row))) csv.Number(accuracy.fallbacks);
        else csv.Empty();
        csv.Number(accuracy.digitsWritten);
        csv.Text(accuracy.firstText);
        if (groupInputs) {
          if (SetInfo(set).perGroup)
            csv.Text(GroupInputsDescription(set, run.group(group).values, run.group(group).digits).c_str());
          else
            csv.Empty();
        }
        csv.EndRecord();
      }
    }
  }
}

}  // namespace floatbench::compare
