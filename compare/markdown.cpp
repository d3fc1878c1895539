// The Markdown file of `floatbench compare`: the table's heading as a paragraph, then a
// GitHub-flavoured table per set and group with the table's columns and figures.
#include <cstdio>
#include <string>
#include <vector>

#include "compare/output.h"
#include "compare/results.h"
#include "judge/tally.h"
#include "output/markdown_writer.h"

namespace floatbench::compare {

namespace {

// The format must take exactly one double. A text longer than 47 characters is cut to fit the
// buffer.
std::string Printed(const char* format, double value) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The heading's columns and each row's cells are built separately and matched by position alone. A
// column added, moved or made conditional here needs the same change in the loop below, or the
// figures end up under the wrong headings.
void WriteGroup(std::FILE* out, const Run& run, InputSet set, Group group, const uint32_t* order, uint32_t count) {
  std::fputs("### inputs ", out);
  WriteMarkdownText(out, SetInfo(set).name);
  std::fputs(", ", out);
  WriteMarkdownText(out, run.group(group).name);
  std::fputs("\n\n", out);
  if (SetInfo(set).perGroup) {
    std::fputs("values: ", out);
    WriteMarkdownText(out, GroupInputsDescription(set, run.group(group).values, run.group(group).digits).c_str());
    std::fputs("\n\n", out);
  }
  const uint32_t reference = ReferenceRow(run.table, group);
  // Kept in a named string because the column list takes only its c_str pointer, which must stay
  // valid until the heading is written.
  const std::string ratio = reference == run.table.count ? "ratio" : std::string("ratio to ") + run.row(reference).routine;
  std::vector<MarkdownColumn> columns = {{"routine", Align::Left}, {"cycles", Align::Right}};
  if (run.repetitions > 1) columns.insert(columns.end(), {{"sd", Align::Right}, {"95 % interval", Align::Right}});
  columns.insert(columns.end(), {{"median", Align::Right}, {"minimum", Align::Right}, {"ns", Align::Right},
                                 {"correct", Align::Right}, {"worst", Align::Right}, {"fallbacks", Align::Right},
                                 {ratio.c_str(), Align::Right}});
  WriteMarkdownHeading(out, columns);
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t row = order[k];
    const Summary summary = Summarise(run, set, row);
    const Accuracy& accuracy = run.checked[set][row];
    const char* mark = FigureMark(summary);
    // With one repetition the figure is whole and prints as 41, say; with several it prints as
    // 41.3. The mark follows the number in the same cell.
    std::vector<std::string> cells = {run.row(row).routine,
                                      Printed(run.repetitions == 1 ? "%.0f" : "%.1f", summary.cycles) + mark};
    // The same condition as for the heading, so that the deviation and the interval fill the two
    // columns inserted there.
    if (run.repetitions > 1) {
      cells.push_back(Printed("%.1f", summary.deviation));
      cells.push_back(Printed("%.1f", summary.low) + "-" + Printed("%.1f", summary.high));
    }
    cells.push_back(std::to_string(summary.median));
    cells.push_back(std::to_string(summary.minimum));
    cells.push_back(Printed("%.1f", Nanoseconds(run, summary.cycles)));
    cells.push_back(Printed("%.1f %%", 100 * CorrectShare(accuracy)));
    // A non-null kind is a word to show in place of the number, for a worst case that cannot be
    // given as a count of units.
    const char* kind = NoUnitsKind(accuracy.worstSteps);
    cells.push_back(kind != nullptr ? kind : std::to_string(accuracy.worstSteps));
    cells.push_back(CountsFallbacks(run.row(row)) ? std::to_string(accuracy.fallbacks) : "-");
    double figure;
    // The condition runs before either branch, so the figure is set by the time it is printed.
    cells.push_back(Ratio(run, set, row, &figure) ? Printed("%.2f", figure) : "-");
    // The pointers are collected only once all cells are in place. An earlier push_back could move
    // the strings and leave pointers already taken dangling.
    std::vector<const char*> texts;
    for (const std::string& cell : cells) texts.push_back(cell.c_str());
    WriteMarkdownRow(out, texts);
  }
  // The blank line ends the table, so that a following heading is not read as part of it.
  std::fputc('\n', out);
}

}  // namespace

// Uses the same selection and row order as the JSON file: measured sets, then groups with at least
// one row, each sorted by SortedGroup.
void WriteMarkdown(std::FILE* out, const Run& run) {
  // Must not come back empty, since the last character is removed without a test.
  std::string heading = HeadingText(run);
  heading.pop_back();  // its line end: the paragraph ends here
  WriteMarkdownText(out, heading.c_str());
  std::fputs("\n\n", out);
  for (uint32_t s = 0; s < InputSetCount; ++s) {
    const InputSet set = static_cast<InputSet>(s);
    if (!run.measured[set]) continue;
    std::fputs("## inputs ", out);
    WriteMarkdownText(out, SetInfo(set).name);
    std::fputs("\n\n", out);
    WriteMarkdownText(out, SetInfo(set).description);
    std::fprintf(out, "; %d calls per sample; the index step, paid in every row: %d cycles\n\n", CallsPerSample,
                 run.indexStep[set].cycles);
    for (uint32_t g = 0; g < run.groups.count; ++g) {
      const Group group = static_cast<Group>(g);
      uint32_t order[RowsMax];
      const uint32_t count = SortedGroup(run, set, group, order);
      if (count > 0) WriteGroup(out, run, set, group, order, count);
    }
  }
}

}  // namespace floatbench::compare
