// The table of `floatbench verify`.
#include <cinttypes>

#include "cli/escape.h"
#include "verify/digits.h"
#include "verify/output.h"

namespace floatbench::verify {

void FormatShare(uint64_t part, uint64_t whole, int width, char (&text)[24]) {
  const uint64_t millionths = whole == 0 ? 0 : part * 1000000 / whole;
  std::snprintf(text, sizeof text, "%*" PRIu64 ".%04" PRIu64, width, millionths / 10000,
                millionths % 10000);
}

namespace {

void WriteSteps(uint64_t steps) {
  if (steps == Unreadable) std::printf("not a number");
  else if (steps == FarOff) std::printf("far off");
  else std::printf("%llu unit%s off", static_cast<unsigned long long>(steps), steps == 1 ? "" : "s");
}

}  // namespace

void PrintTable(const RunPlan& plan, const Tally* tallies) {
  std::printf("floatbench verify: %llu inputs per row, seed %llu\n\n",
              static_cast<unsigned long long>(plan.count), static_cast<unsigned long long>(plan.seed));
  std::printf("%-16s %-7s %6s %10s %21s %10s %10s %13s\n", "routine", "operand", "digits", "inputs",
              "correctly rounded", "1 unit off", "worse", "not read back");
  for (int r = 0; r < RowCount; ++r) {
    if (!plan.selected[r]) continue;
    const Tally& t = tallies[r];
    char share[24];
    FormatShare(t.exact, t.inputs, 3, share);
    std::printf("%-16s %-7s %6d %10llu %10llu %s %% %10llu %10llu %13llu\n", Rows[r].routine,
                Rows[r].operand, Rows[r].digits, static_cast<unsigned long long>(t.inputs),
                static_cast<unsigned long long>(t.exact), share,
                static_cast<unsigned long long>(t.oneUnitOff), static_cast<unsigned long long>(t.worse),
                static_cast<unsigned long long>(t.notReadBack));
  }
  std::printf("\nworst case per row: input bits (as floatbench convert takes them), text, correctly rounded\n");
  for (int r = 0; r < RowCount; ++r) {
    if (!plan.selected[r]) continue;
    const Tally& t = tallies[r];
    std::printf("%-16s %-7s %2d  ", Rows[r].routine, Rows[r].operand, Rows[r].digits);
    if (t.worstSteps == 0) {
      std::printf("none: every text correctly rounded\n");
      continue;
    }
    WriteSteps(t.worstSteps);
    std::printf("  %s  ", t.worstInput);
    WriteQuoted(stdout, Escaping::Quoted, t.worstText);
    std::printf("  %s\n", t.worstReference);
  }
}

}  // namespace floatbench::verify
