// The CSV file of `floatbench compare`: one record per set and row, in table order.
#include <initializer_list>

#include "cli/csv_writer.h"
#include "compare/output.h"
#include "compare/results.h"

namespace floatbench::compare {

void WriteCsv(std::FILE* stream) {
  CsvWriter csv(stream);
  for (const char* field : {"inputs", "group", "routine", "cycles", "median", "minimum", "accepted",
                            "ns", "ratio", "index_step"})
    csv.Word(field);
  csv.EndRecord();
  for (uint32_t s = 0; s < InputSetCount; ++s) {
    const InputSet set = static_cast<InputSet>(s);
    if (!Measured[set]) continue;
    for (uint32_t g = 0; g < GroupCount; ++g) {
      const Group group = static_cast<Group>(g);
      uint32_t order[RowsMax];
      const uint32_t count = SortedGroup(set, group, order);
      for (uint32_t k = 0; k < count; ++k) {
        const Figures& figures = Results[set][order[k]];
        csv.Word(InputSets[set].name);
        csv.Text(GroupNames[group]);
        csv.Text(Rows[order[k]].routine);
        csv.Number(figures.cycles);
        csv.Number(figures.median);
        csv.Number(figures.minimum);
        csv.Number(figures.accepted);
        csv.Fixed(Nanoseconds(figures.cycles), 2);
        double ratio;
        if (Ratio(set, group, order[k], &ratio)) csv.Fixed(ratio, 3);
        else csv.Empty();
        csv.Number(IndexStep[set].cycles);
        csv.EndRecord();
      }
    }
  }
}

}  // namespace floatbench::compare
