// The table of `floatbench compare`.
#include <cstdio>

#include "compare/output.h"
#include "compare/results.h"
#include "driver/timing.h"

namespace floatbench::compare {

void PrintTable() {
  std::printf(
      "floatbench compare: time-stamp counter at %.4f GHz (measured against CLOCK_MONOTONIC)\n"
      "cycles are counter ticks per call: the robust figure of %u samples (\"*\": fewer than 390\n"
      "accepted), their median and minimum; ns = cycles / GHz; ratio to the group's snprintf row\n",
      TscGigahertz, SampleCount);
  for (uint32_t s = 0; s < InputSetCount; ++s) {
    const InputSet set = static_cast<InputSet>(s);
    if (!Measured[set]) continue;
    std::printf("\ninputs %s: %s\n%d calls per sample; the index step, paid in every row: %d cycles\n",
                InputSets[set].name, InputSets[set].description, CallsPerSample,
                IndexStep[set].cycles);
    for (uint32_t g = 0; g < GroupCount; ++g) {
      const Group group = static_cast<Group>(g);
      std::printf("\n  %-36s %8s %8s %8s %9s  ratio to %s\n", GroupNames[group], "cycles",
                  "median", "minimum", "ns", Rows[ReferenceRow(group)].routine);
      uint32_t order[RowsMax];
      const uint32_t count = SortedGroup(set, group, order);
      for (uint32_t k = 0; k < count; ++k) {
        const Figures& figures = Results[set][order[k]];
        std::printf("  %-36s %7d%c %8d %8d %9.1f", Rows[order[k]].routine, figures.cycles,
                    RestsOnFewSamples({figures.cycles, figures.accepted}) ? '*' : ' ', figures.median, figures.minimum,
                    Nanoseconds(figures.cycles));
        double ratio;
        if (Ratio(set, group, order[k], &ratio)) std::printf("  %5.2f\n", ratio);
        else std::printf("      -\n");
      }
    }
  }
}

}  // namespace floatbench::compare
