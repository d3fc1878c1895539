// The figures of a `floatbench compare` run in table order.
#include "compare/results.h"

namespace floatbench::compare {

Figures Results[InputSetCount][RowsMax];
Figures IndexStep[InputSetCount];
bool Measured[InputSetCount];
double TscGigahertz;

uint32_t SortedGroup(InputSet set, Group group, uint32_t* order) {
  uint32_t count = 0;
  for (uint32_t row = 0; row < RowCount; ++row) {
    if (Rows[row].group != group) continue;
    uint32_t at = count++;
    for (; at > 0 && Results[set][order[at - 1]].cycles > Results[set][row].cycles; --at)
      order[at] = order[at - 1];
    order[at] = row;
  }
  return count;
}

double Nanoseconds(int32_t cycles) { return cycles / TscGigahertz; }

bool Ratio(InputSet set, Group group, uint32_t row, double* ratio) {
  const int32_t reference = Results[set][ReferenceRow(group)].cycles;
  if (reference <= 0) return false;
  *ratio = static_cast<double>(Results[set][row].cycles) / reference;
  return true;
}

}  // namespace floatbench::compare
