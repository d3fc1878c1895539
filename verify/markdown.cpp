// The Markdown file of `floatbench verify`: the table's head line, its counts and its worst
// cases as two GitHub-flavoured tables.
#include <cinttypes>
#include <string>

#include "judge/tally.h"
#include "output/markdown_writer.h"
#include "verify/output.h"

namespace floatbench::verify {

// Goes over the selected rows twice, once for the counts and once for the worst cases, so both
// tables list the same rows in the same order. Within a table the cells are matched to the heading
// by position alone: a column added to one has to be added to the other at the same place.
void WriteMarkdown(std::FILE* stream, const RunPlan& plan, const Tally* tallies) {
  WriteHeadLine(stream, plan);
  std::fputs("\n\n", stream);
  WriteMarkdownHeading(stream, {{"routine", Align::Left}, {"operand", Align::Left}, {"values", Align::Left},
                                {"digits", Align::Right}, {"inputs", Align::Right}, {"correctly rounded", Align::Right},
                                {"share", Align::Right}, {"1 unit off", Align::Right}, {"worse", Align::Right},
                                {"not read back", Align::Right}, {"round trip", Align::Right},
                                {"fallbacks", Align::Right}});
  for (int r = 0; r < plan.rowCount; ++r) {
    if (!plan.selected[r]) continue;
    const Row& row = plan.rows[r];
    const Tally& t = tallies[r];
    char share[24], roundTripShare[24];
    FormatShare(t.correct, t.texts, 0, share);
    FormatShare(t.roundTrips, t.texts, 0, roundTripShare);
    // The nine computed cells, digits to fallbacks. The array owns the strings, so the c_str()
    // pointers handed to WriteMarkdownRow below stay valid during that call.
    const std::string cells[] = {DigitsText(row),     std::to_string(t.texts),
                                 std::to_string(t.correct),      std::string(share) + " %",
                                 std::to_string(t.oneUnitOff),   std::to_string(t.worse),
                                 std::to_string(t.notReadBack),  std::string(roundTripShare) + " %",
                                 IsStrExact(row.kind) ? std::to_string(t.fallbacks) : "-"};
    // Three texts of the row and the nine cells fill the heading's twelve columns.
    WriteMarkdownRow(stream, {row.routine, row.operand, ValuesNames[int(row.values)], cells[0].c_str(),
                              cells[1].c_str(), cells[2].c_str(), cells[3].c_str(), cells[4].c_str(),
                              cells[5].c_str(), cells[6].c_str(), cells[7].c_str(), cells[8].c_str()});
  }
  std::fputs("\nWorst case per row: input bits (as floatbench convert takes them), text, correctly rounded\n\n",
             stream);
  WriteMarkdownHeading(stream, {{"routine", Align::Left}, {"operand", Align::Left}, {"values", Align::Left},
                                {"digits", Align::Right}, {"worst", Align::Left}, {"input", Align::Left},
                                {"text", Align::Left}, {"correctly rounded", Align::Left}});
  for (int r = 0; r < plan.rowCount; ++r) {
    if (!plan.selected[r]) continue;
    const Row& row = plan.rows[r];
    const Tally& t = tallies[r];
    const std::string digits = DigitsText(row);
    // Zero worstSteps means that the row has no worst case, and "none" stands.
    std::string worst = "none";
    if (t.worstSteps != 0) {
      // Some values of worstSteps are kinds of error rather than distances; for those NoUnitsKind
      // gives a name. Where it gives null the value is a count: 1 becomes "1 unit off", 3 becomes
      // "3 units off".
      const char* kind = NoUnitsKind(t.worstSteps);
      worst = kind != nullptr ? kind
                              : std::to_string(t.worstSteps) + (t.worstSteps == 1 ? " unit off" : " units off");
    }
    // Without a worst case the last three cells are written empty, so that the row still has its
    // eight cells.
    const bool any = t.worstSteps != 0;
    WriteMarkdownRow(stream, {row.routine, row.operand, ValuesNames[int(row.values)], digits.c_str(), worst.c_str(),
                              any ? t.worstInput : "", any ? t.worstText : "", any ? t.worstReference : ""});
  }
}

}  // namespace floatbench::verify
