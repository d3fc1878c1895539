// The table of `floatbench verify`.
#include <algorithm>
#include <cinttypes>
#include <cstring>

#include "output/escape.h"
#include "judge/tally.h"
#include "verify/output.h"

namespace floatbench::verify {

// The share is truncated to millionths, so 100.0000 appears only when every text counts: 9999999
// of 10000000 gives 99.9999. The width pads only the digits before the point, and an empty whole
// gives 0.0000.
void FormatShare(uint64_t part, uint64_t whole, int width, char (&text)[24]) {
  const uint64_t millionths = whole == 0 ? 0 : part * 1000000 / whole;
  std::snprintf(text, sizeof text, "%*" PRIu64 ".%04" PRIu64, width, millionths / 10000,
                millionths % 10000);
}

std::string DigitsText(const Row& row) { return row.digits == 0 ? "-" : std::to_string(row.digits); }

// The line is left without a newline, which the caller adds. The shard is kept from 0 and shown
// from 1: shard 2/3 of 10 inputs covers [3, 6) and is shown as inputs 3 to 5.
void WriteHeadLine(std::FILE* stream, const RunPlan& plan) {
  if (plan.shards == 0) {
    std::fprintf(stream, "floatbench verify: %" PRIu64 " inputs per row, seed %" PRIu64, plan.count, plan.seed);
    return;
  }
  uint64_t first, end;
  PlanRange(plan, &first, &end);
  std::fprintf(stream, "floatbench verify: shard %" PRIu32 "/%" PRIu32 " of %" PRIu64 " inputs per row, seed %" PRIu64,
               plan.shard + 1, plan.shards, plan.count, plan.seed);
  // An empty shard needs its own wording, as end - 1 would lie before first, or wrap around when
  // both are 0.
  if (end == first) std::fputs(": no inputs", stream);
  else std::fprintf(stream, ": inputs %" PRIu64 " to %" PRIu64, first, end - 1);
}

namespace {

// The routine column: 16 wide, wider where a plugin's row needs it.
int RoutineWidth(const RunPlan& plan) {
  // Only selected rows can widen the column, and both parts of the table use the same width.
  int width = 16;
  for (int r = 0; r < plan.rowCount; ++r)
    if (plan.selected[r]) width = std::max(width, int(std::strlen(plan.rows[r].routine)));
  return width;
}

}  // namespace

void PrintTable(std::FILE* stream, const RunPlan& plan, const Tally* tallies) {
  const int width = RoutineWidth(plan);
  WriteHeadLine(stream, plan);
  std::fputs("\n\n", stream);
  // The heading of 21 spans two fields: a count of 10, a space, and a share of 8 with its percent
  // sign. The round trip's 10 is such a share alone.
  std::fprintf(stream, "%-*s %-7s %-6s %6s %10s %21s %10s %10s %13s %10s %9s\n", width, "routine", "operand",
               "values", "digits", "inputs", "correctly rounded", "1 unit off", "worse", "not read back",
               "round trip", "fallbacks");
  for (int r = 0; r < plan.rowCount; ++r) {
    if (!plan.selected[r]) continue;
    const Row& row = plan.rows[r];
    const Tally& t = tallies[r];
    char exactShare[24], roundTripShare[24];
    FormatShare(t.correct, t.texts, 3, exactShare);
    FormatShare(t.roundTrips, t.texts, 3, roundTripShare);
    std::fprintf(stream,
                 "%-*s %-7s %-6s %6s %10" PRIu64 " %10" PRIu64 " %s %% %10" PRIu64 " %10" PRIu64 " %13" PRIu64
                 " %s %%",
                 width, row.routine, row.operand, ValuesNames[int(row.values)], DigitsText(row).c_str(), t.texts,
                 t.correct, exactShare, t.oneUnitOff, t.worse, t.notReadBack, roundTripShare);
    // Only StrExact has a fallback to count.
    if (IsStrExact(row.kind)) std::fprintf(stream, " %9" PRIu64 "\n", t.fallbacks);
    else std::fputs("         -\n", stream);
  }
  std::fprintf(stream,
               "\nworst case per row: input bits (as floatbench convert takes them), text, correctly rounded\n");
  // The worst cases take a second pass over the same rows, so that the counts above stay together
  // as one table.
  for (int r = 0; r < plan.rowCount; ++r) {
    if (!plan.selected[r]) continue;
    const Row& row = plan.rows[r];
    const Tally& t = tallies[r];
    std::fprintf(stream, "%-*s %-7s %-6s %2s  ", width, row.routine, row.operand, ValuesNames[int(row.values)],
                 DigitsText(row).c_str());
    if (t.worstSteps == 0) {
      std::fputs("none: every text correctly rounded\n", stream);
      continue;
    }
    WriteSteps(stream, t.worstSteps);
    std::fprintf(stream, "  %s  ", t.worstInput);
    // The routine's text is quoted because it is raw output, in which spaces or odd bytes would
    // otherwise be hard to see.
    WriteQuoted(stream, Escaping::Quoted, t.worstText);
    std::fprintf(stream, "  %s\n", t.worstReference);
  }
}

}  // namespace floatbench::verify
