// The table of `floatbench compare`.
#include <cstdio>
#include <string>

#include "output/escape.h"
#include "compare/context.h"
#include "compare/output.h"
#include "compare/results.h"
#include "judge/tally.h"

namespace floatbench::compare {

// Prints the figures of a finished run as text, and separately warns when repetitions disagree.
// PrintTable writes the heading once, then goes through the measured sets and, within each, the
// groups that have rows, taking their order from SortedGroup and their figures from Summarise.
// WarnOfVariation makes the same walk but reports only the most variable row of a group.
// HeadingText returns a string rather than printing, so the heading can be used apart from the
// table.
std::string HeadingText(const Run& run) {
  char text[1024];
  int length = std::snprintf(text, sizeof text,
                             "floatbench compare: time-stamp counter at %.4f GHz (measured against CLOCK_MONOTONIC)\n"
                             "processor: ",
                             run.tscGigahertz);
  // What the figures depend on besides the code: the processor and whether the raised priority
  // kept other work off the measured core.
  std::string heading(text, length);
  // The processor's name comes from the machine, so it is escaped byte by byte. The cast to
  // unsigned char keeps bytes above 127 from becoming negative.
  for (const char* c = run.context.cpu; *c != '\0'; ++c) {
    char escaped[EscapeMax];
    heading.append(escaped, Escape(Escaping::Message, static_cast<unsigned char>(*c), escaped));
  }
  heading += run.context.raisedPriority
                 ? "; raised priority granted\n"
                 : "; raised priority refused (other work may take turns with the timed calls)\n";
  if (run.repetitions == 1)
    length = std::snprintf(text, sizeof text,
                           "cycles are counter ticks per call: the robust figure of %u samples (\"*\": fewer than 390\n"
                           "accepted, \"~\": none, the median stands in), their median and minimum; ns = cycles / GHz;\n",
                           SampleCount);
  else
    length = std::snprintf(text, sizeof text,
                           "cycles are counter ticks per call: the mean of %u repetitions' robust figures of %u\n"
                           "samples each (\"*\": one rests on fewer than 390, \"~\": on none, its median stands in), sd\n"
                           "their standard deviation, the 95 %% interval of that mean, the median of the medians, the\n"
                           "smallest minimum; ns = cycles / GHz;\n",
                           run.repetitions, SampleCount);
  // length is what snprintf reports, which is the full length even if the text were cut short, so
  // each wording above has to stay within the 1024 bytes of the buffer.
  return heading + std::string(text, length) +
         "correct: the share of the row's texts with the right digits, worst: its largest error in\n"
         "units of the last digit; fallbacks: StrExact's texts that took its exact path; ratio:\n"
         "cycles over those of the group's snprintf row\n";
}

namespace {

// The finished heading goes through fputs, not as a format: it contains per cent signs such as the
// one in "95 %", which fprintf would interpret.
void PrintHeading(const Run& run, std::FILE* out) { std::fputs(HeadingText(run).c_str(), out); }

// The widths here and in PrintRow must be changed together. A title of 8 covers a figure of 7 plus
// its mark, and the interval's 17 covers 8 + 1 + 8.
void PrintGroupHeading(const Run& run, std::FILE* out, Group group) {
  std::fprintf(out, "\n  %-40s %8s", run.group(group).name, "cycles");
  if (run.repetitions > 1) std::fprintf(out, " %6s %17s", "sd", "95 % interval");
  std::fprintf(out, " %8s %8s %9s  %7s  %12s  %9s  ", "median", "minimum", "ns", "correct", "worst", "fallbacks");
  const uint32_t reference = ReferenceRow(run.table, group);
  if (reference == run.table.count) std::fputs("no ratio: snprintf writes no shortest text\n", out);
  else std::fprintf(out, "ratio to %s\n", run.row(reference).routine);
}

void PrintRow(const Run& run, std::FILE* out, InputSet set, uint32_t row) {
  const Summary summary = Summarise(run, set, row);
  const char* mark = FigureMark(summary);
  std::fprintf(out, "  %-40s", run.row(row).routine);
  // The mark is padded to one character, so a row without one keeps the later columns aligned.
  if (run.repetitions == 1) std::fprintf(out, " %7.0f%-1s", summary.cycles, mark);
  else std::fprintf(out, " %7.1f%-1s %6.1f %8.1f-%-8.1f", summary.cycles, mark, summary.deviation, summary.low, summary.high);
  const Accuracy& accuracy = run.checked[set][row];
  std::fprintf(out, " %8d %8d %9.1f  %5.1f %%  ", summary.median, summary.minimum,
               Nanoseconds(run, summary.cycles), 100 * CorrectShare(accuracy));
  // Both branches fill 12 characters: either the wording for a value that is not a number of
  // units, or the count itself.
  if (const char* kind = NoUnitsKind(accuracy.worstSteps)) std::fprintf(out, "%12s", kind);
  else std::fprintf(out, "%12llu", static_cast<unsigned long long>(accuracy.worstSteps));
  // Only StrExact's rows have a fallback count; the others get a dash at the right end of the same
  // column, 2 + 9 characters wide.
  if (CountsFallbacks(run.row(row))) std::fprintf(out, "  %9llu", static_cast<unsigned long long>(accuracy.fallbacks));
  else std::fputs("          -", out);
  double ratio;
  // Ratio may fail for a row that has figures, for example when the group's reference row was not
  // measured on this set; ratio then holds no value and a dash is printed.
  if (Ratio(run, set, row, &ratio)) std::fprintf(out, "  %5.2f\n", ratio);
  else std::fputs("      -\n", out);
}

}  // namespace

void PrintTable(std::FILE* out, const Run& run) {
  PrintHeading(run, out);
  // Collected over the sets so that the explanation appears once, after the last table, however
  // many sets have such a minimum.
  bool belowZero = false;
  for (uint32_t s = 0; s < InputSetCount; ++s) {
    const InputSet set = static_cast<InputSet>(s);
    if (!run.measured[set]) continue;
    std::fputs("\ninputs ", out);
    WriteEscaped(out, Escaping::Message, SetInfo(set).name);
    std::fprintf(out, ": %s\n%d calls per sample; the index step, paid in every row: %d cycles\n",
                 SetInfo(set).description, CallsPerSample, run.indexStep[set].cycles);
    for (uint32_t g = 0; g < run.groups.count; ++g) {
      const Group group = static_cast<Group>(g);
      uint32_t order[RowsMax];
      const uint32_t count = SortedGroup(run, set, group, order);
      // Skipped before the heading is printed, so a group without rows on this set leaves no empty
      // table.
      if (count == 0) continue;
      // For these sets the values depend on the group's type and digits, so the set's own
      // description is not enough and each group states its values. The string returned lives
      // until the call ends, long enough for c_str().
      if (SetInfo(set).perGroup)
        std::fprintf(out, "\n  values: %s",
                     GroupInputsDescription(set, run.group(group).values, run.group(group).digits).c_str());
      PrintGroupHeading(run, out, group);
      for (uint32_t k = 0; k < count; ++k) PrintRow(run, out, set, order[k]);
    }
    belowZero |= AnyMinimumBelowZero(run, set);
  }
  if (belowZero)
    std::fputs("\nA minimum below zero: in that sample the empty calibration loop, which is subtracted,\n"
               "took longer than the timed calls; it shows the calibration's spread. The robust figure\n"
               "never rests on the ten smallest samples.\n",
               out);
}

// Returns whether it wrote a warning. It gives at most one per set and group, naming the row with
// the largest relative deviation, so a noisy run does not list each row.
bool WarnOfVariation(std::FILE* out, const Run& run) {
  // A single repetition has no spread to judge; its deviation is 0 by definition.
  if (run.repetitions < 2) return false;
  bool any = false;
  for (uint32_t s = 0; s < InputSetCount; ++s) {
    const InputSet set = static_cast<InputSet>(s);
    if (!run.measured[set]) continue;
    for (uint32_t g = 0; g < run.groups.count; ++g) {
      const Group group = static_cast<Group>(g);
      uint32_t order[RowsMax];
      const uint32_t count = SortedGroup(run, set, group, order);
      double largest = 0;
      const char* varies = nullptr;
      for (uint32_t k = 0; k < count; ++k) {
        const Summary summary = Summarise(run, set, order[k]);
        // Relative to a mean of zero or less the deviation says nothing, and the division could
        // give infinity or a negative value.
        if (summary.cycles <= 0) continue;
        // A deviation of 2 cycles around a mean of 50 is 0.04, printed as 4.0 %. Being relative,
        // it allows one limit to serve both fast and slow rows.
        const double variation = summary.deviation / summary.cycles;
        if (variation > largest) {
          largest = variation;
          varies = run.row(order[k]).routine;
        }
      }
      // A group with no rows keeps largest at 0 and leaves here. Past this point varies points to
      // a name, since it is set together with largest.
      if (largest <= VariationLimit) continue;
      any = true;
      std::fputs("floatbench compare: inputs ", out);
      WriteEscaped(out, Escaping::Message, SetInfo(set).name);
      std::fprintf(out, ", group %s: the figures of '", run.group(group).name);
      WriteEscaped(out, Escaping::Message, varies);
      std::fprintf(out,
                   "' vary by %.1f %% of their mean across the %u repetitions (more than %.0f %%): read its "
                   "ratios with care; pin the run to one idle core (taskset -c 2 floatbench compare ...) or give "
                   "more --repetitions\n",
                   100 * largest, run.repetitions, 100 * VariationLimit);
    }
  }
  return any;
}

}  // namespace floatbench::compare
