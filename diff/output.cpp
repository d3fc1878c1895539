// The table, JSON and Markdown of `floatbench diff`: the same cells in three layouts.
#include "diff/output.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "output/escape.h"
#include "output/json_writer.h"
#include "output/markdown_writer.h"

namespace floatbench::diff {

namespace {

// Both the table and the JSON take the unit from here, and CellsOf picks its decimals by the same
// flag, so unit and precision change together.
const char* Unit(const Comparison& comparison) { return comparison.nanoseconds ? "ns" : "cycles"; }

// Cuts the text at 47 characters rather than overrunning the buffer. The format must take exactly
// one double.
std::string Printed(const char* format, double value) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The cells of a row as the table and the Markdown show them ("-" where there is nothing).
struct Cells {
  // CellsOf fills these by position, so a new or moved member needs the same change in its
  // initializer.
  std::string old, now, ratio, p, verdict;
  std::string oldCorrect, newCorrect, oldWorst, newWorst;
  std::string accuracy;  // compare: what changed; empty when nothing did
};

// Starts from "-" in each cell and fills in only what the row has, so an added row keeps "-" in
// its OLD cells and a removed one in its NEW cells. WriteJson doesn't use these cells: it repeats
// the same conditions and decimals itself.
Cells CellsOf(const Comparison& comparison, const RowChange& row) {
  Cells cells{"-", "-", "-", "-", VerdictName(row.verdict), "-", "-", "-", "-", ""};
  const char* figure = comparison.nanoseconds ? "%.2f" : "%.1f";
  if (row.before != nullptr) {
    cells.old = Printed(figure, row.old);
    cells.oldCorrect = row.before->correct;
    cells.oldWorst = row.before->worst;
  }
  if (row.after != nullptr) {
    cells.now = Printed(figure, row.now);
    cells.newCorrect = row.after->correct;
    cells.newWorst = row.after->worst;
  }
  // A ratio needs the row in both files and must be above zero; otherwise the cell stays "-".
  if (row.before != nullptr && row.after != nullptr && row.ratio > 0) cells.ratio = Printed("%.3f", row.ratio);
  // Four decimals would show a p of 0.00003 as 0.0000, which reads as exactly zero, so smaller
  // values become "<0.0001".
  if (row.tested) cells.p = row.test.p < 0.0001 ? "<0.0001" : Printed("%.4f", row.test.p);
  // Uses the cells filled above and so has to come after them. A change reads, for example,
  // "correct 99.90 % -> 100.00 %, worst 1 -> 0".
  if (row.accuracyChanged)
    cells.accuracy = "correct " + cells.oldCorrect + " -> " + cells.newCorrect + ", worst " + cells.oldWorst +
                     " -> " + cells.newWorst;
  return cells;
}

// "inputs pi, 7 digits"; verify's one group: "rows".
std::string GroupTitle(const GroupChange& group) {
  // An empty set marks verify's group, since ReadVerify never fills the set in.
  return group.set.empty() ? "rows" : "inputs " + group.set + ", " + group.group;
}

// What the head says of the test.
std::string TestLine(const Comparison& comparison) {
  // With 3 and 10 repetitions this reads "OLD 3, NEW 10" and ends either of the two sentences
  // below, so a reader sees which file falls short.
  const std::string counts =
      "OLD " + std::to_string(comparison.oldRepetitions) + ", NEW " + std::to_string(comparison.newRepetitions);
  // The 5 % is written out here and not taken from Significance, so the two have to be changed
  // together.
  if (comparison.tested)
    return "test: Welch's t, two-sided, at 5 %, on the repetitions' robust figures (" + counts + " repetitions)";
  return "cannot test: the test needs " + std::to_string(RepetitionsTested) + " repetitions in each file (" + counts +
         "; compare --repetitions N makes them)";
}

// Has no full stop or line break of its own: Head adds a line break, WriteMarkdown a full stop and
// a blank line.
constexpr const char* NanosecondsLine =
    "the counter frequencies differ: figures in ns, each file's cycles over its own frequency";

void Quoted(std::FILE* stream, const std::string& text) { WriteQuoted(stream, Escaping::Quoted, text.c_str()); }

// The lines above the first group: the two paths, the context fields that differ, and for
// compare's files the unit and the test.
void Head(std::FILE* stream, const Files& files, const Comparison& comparison) {
  std::fputs("floatbench diff: OLD ", stream);
  Quoted(stream, files.before);
  std::fputs(", NEW ", stream);
  Quoted(stream, files.after);
  std::fprintf(stream, " (%s files)\n", KindName(comparison.kind));
  if (comparison.context.empty()) {
    std::fputs("the runs' contexts are the same\n", stream);
  } else {
    std::fputs("the runs' contexts differ:\n", stream);
    for (const ContextChange& change : comparison.context) {
      // Thirteen columns hold the longest field name that ReadContext and ReadVerify store,
      // "tscGigahertz" with its 12 letters.
      std::fprintf(stream, "  %-13s ", change.name.c_str());
      Quoted(stream, change.before);
      std::fputs(" -> ", stream);
      Quoted(stream, change.after);
      std::fputc('\n', stream);
    }
  }
  // Verify's files hold no timings, so there is no unit or test to tell of.
  if (comparison.kind == Kind::Verify) return;
  if (comparison.nanoseconds) std::fprintf(stream, "%s\n", NanosecondsLine);
  std::fprintf(stream, "%s\n", TestLine(comparison).c_str());
}

// The width of the first column, at least 24. Row names are indented by two spaces, hence the + 2:
// a name of 30 bytes makes the column 32 wide, while a group title of 30 needs only 30.
std::size_t NameWidth(const Comparison& comparison) {
  std::size_t width = 24;
  for (const GroupChange& group : comparison.groups) {
    width = std::max(width, GroupTitle(group).size());
    for (const RowChange& row : group.rows) width = std::max(width, row.name.size() + 2);
  }
  return width;
}

// Pads on the right and never cuts: a text as long as the width or longer gets no spaces.
void Padded(std::FILE* stream, const std::string& text, std::size_t width) {
  WriteEscaped(stream, Escaping::Message, text.c_str());
  for (std::size_t k = text.size(); k < width; ++k) std::fputc(' ', stream);
}

}  // namespace

// Each group is a blank line, a line with its title and the column headings, then its rows. The
// headings are spaced by hand to match the rows' formats, so a changed field width needs the same
// change in both.
void PrintTable(std::FILE* stream, const Files& files, const Comparison& comparison) {
  Head(stream, files, comparison);
  const std::size_t width = NameWidth(comparison);
  const char* unit = Unit(comparison);
  for (const GroupChange& group : comparison.groups) {
    std::fputc('\n', stream);
    Padded(stream, GroupTitle(group), width);
    // "OLD " and a unit padded to six make ten columns, the width of the %10s cells below, whether
    // the unit is "ns" or "cycles".
    if (comparison.kind == Kind::Compare)
      std::fprintf(stream, "  OLD %-6s  NEW %-6s  NEW/OLD   p-value  verdict        accuracy\n", unit, unit);
    else
      std::fputs("   OLD correct    NEW correct     OLD worst     NEW worst  verdict\n", stream);
    for (const RowChange& row : group.rows) {
      const Cells cells = CellsOf(comparison, row);
      std::fputs("  ", stream);
      // The two spaces just written are part of the column. NameWidth gives at least 24, so the
      // subtraction cannot wrap.
      Padded(stream, row.name, width - 2);
      if (comparison.kind == Kind::Compare) {
        std::fprintf(stream, "  %10s  %10s  %7s  %8s  ", cells.old.c_str(), cells.now.c_str(), cells.ratio.c_str(),
                     cells.p.c_str());
        // The verdict is padded only when an accuracy text follows, so other lines end without
        // trailing spaces. Thirteen is the length of "no difference", the longest verdict.
        if (cells.accuracy.empty()) std::fputs(cells.verdict.c_str(), stream);
        else std::fprintf(stream, "%-13s  %s", cells.verdict.c_str(), cells.accuracy.c_str());
      } else {
        std::fprintf(stream, "  %12s   %12s  %12s  %12s  %s", cells.oldCorrect.c_str(), cells.newCorrect.c_str(),
                     cells.oldWorst.c_str(), cells.newWorst.c_str(), cells.verdict.c_str());
      }
      std::fputc('\n', stream);
    }
  }
}

namespace {

// Writes the key even when there is no value, with null, so a reader of the JSON finds the same
// members in each row of a kind.
void OptionalNumber(JsonWriter& json, const char* key, bool present, double value, int decimals) {
  json.Key(key);
  if (present) json.Fixed(value, decimals);
  else json.Null();
}

// The pointer to member lets one function serve both `correct` and `worst`, and it is followed
// only when the row exists.
void OptionalText(JsonWriter& json, const char* key, const ResultRow* row, const std::string ResultRow::*field) {
  json.Key(key);
  if (row != nullptr) json.String((row->*field).c_str());
  else json.Null();
}

// A figure of the test in six significant digits; null for an infinite t.
void Significant(JsonWriter& json, const char* key, double value) {
  json.Key(key);
  // JSON has no way to write infinity, which Welch returns as t when neither file's figures spread
  // but their means differ.
  if (!std::isfinite(value)) return json.Null();
  // Significant digits keep a tiny p that fixed decimals would turn into zero: 0.0000312 is
  // written as 3.12e-05.
  json.NumberText(Printed("%.6g", value).c_str());
}

}  // namespace

// The members depend on the kind: unit, test, repetitions and figures are written for compare
// only, verdict and accuracy for both. Each Begin call needs its End in the reverse order.
void WriteJson(std::FILE* stream, const Files& files, const Comparison& comparison) {
  JsonWriter json(stream);
  json.BeginObject();
  json.Key("kind").String(KindName(comparison.kind));
  json.Key("old").String(files.before);
  json.Key("new").String(files.after);
  json.Key("contextDifferences").BeginArray();
  for (const ContextChange& change : comparison.context) {
    json.BeginObject(JsonLayout::Inline);
    json.Key("field").String(change.name.c_str());
    json.Key("old").String(change.before.c_str());
    json.Key("new").String(change.after.c_str());
    json.EndObject();
  }
  json.EndArray();
  const bool compare = comparison.kind == Kind::Compare;
  if (compare) {
    json.Key("unit").String(Unit(comparison));
    json.Key("test");
    if (comparison.tested) json.String("Welch's t, two-sided");
    else json.Null();
    json.Key("significance").Fixed(Significance, 2);
    json.Key("oldRepetitions").Number(comparison.oldRepetitions);
    json.Key("newRepetitions").Number(comparison.newRepetitions);
  }
  json.Key("groups").BeginArray();
  for (const GroupChange& group : comparison.groups) {
    json.BeginObject();
    // Verify's one group has an empty set and group name, so only its rows are written.
    if (compare) {
      json.Key("inputs").String(group.set.c_str());
      json.Key("group").String(group.group.c_str());
    }
    json.Key("rows").BeginArray();
    for (const RowChange& row : group.rows) {
      json.BeginObject(JsonLayout::Inline);
      json.Key("routine").String(row.name.c_str());
      if (compare) {
        // Two decimals for ns and one for cycles, as in CellsOf; keep them in step so that JSON
        // and table show the same figures.
        OptionalNumber(json, "old", row.before != nullptr, row.old, comparison.nanoseconds ? 2 : 1);
        OptionalNumber(json, "new", row.after != nullptr, row.now, comparison.nanoseconds ? 2 : 1);
        OptionalNumber(json, "ratio", row.before != nullptr && row.after != nullptr && row.ratio > 0, row.ratio, 3);
        if (row.tested) {
          Significant(json, "t", row.test.t);
          Significant(json, "freedom", row.test.freedom);
          Significant(json, "p", row.test.p);
        } else {
          json.Key("t").Null();
          json.Key("freedom").Null();
          json.Key("p").Null();
        }
      }
      json.Key("verdict").String(VerdictName(row.verdict));
      json.Key("accuracyChanged").Bool(row.accuracyChanged);
      // These are the texts that ReadResults made, such as "99.90 %", so they are written as
      // strings and not as numbers.
      OptionalText(json, "oldCorrect", row.before, &ResultRow::correct);
      OptionalText(json, "newCorrect", row.after, &ResultRow::correct);
      OptionalText(json, "oldWorst", row.before, &ResultRow::worst);
      OptionalText(json, "newWorst", row.after, &ResultRow::worst);
      json.EndObject();
    }
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
}

// Takes its rows from CellsOf as PrintTable does, but leaves the alignment to the Markdown table,
// so no widths are worked out here.
void WriteMarkdown(std::FILE* stream, const Files& files, const Comparison& comparison) {
  std::fputs("OLD ", stream);
  WriteMarkdownText(stream, files.before);
  std::fputs(", NEW ", stream);
  WriteMarkdownText(stream, files.after);
  std::fprintf(stream, " (floatbench %s files)\n\n", KindName(comparison.kind));
  if (comparison.context.empty()) {
    std::fputs("The runs' contexts are the same.\n\n", stream);
  } else {
    std::fputs("The runs' contexts differ:\n\n", stream);
    for (const ContextChange& change : comparison.context) {
      std::fprintf(stream, "- %s: ", change.name.c_str());
      WriteMarkdownText(stream, change.before.c_str());
      std::fputs(" -> ", stream);
      WriteMarkdownText(stream, change.after.c_str());
      std::fputc('\n', stream);
    }
    // The blank line ends the list, so the next paragraph isn't taken as part of its last item.
    std::fputc('\n', stream);
  }
  const bool compare = comparison.kind == Kind::Compare;
  if (compare) {
    if (comparison.nanoseconds) std::fprintf(stream, "%s.\n\n", NanosecondsLine);
    WriteMarkdownText(stream, TestLine(comparison).c_str());
    std::fputs(".\n\n", stream);
  }
  const std::string oldUnit = std::string("OLD ") + Unit(comparison), newUnit = std::string("NEW ") + Unit(comparison);
  for (const GroupChange& group : comparison.groups) {
    std::fputs("### ", stream);
    WriteMarkdownText(stream, GroupTitle(group).c_str());
    std::fputs("\n\n", stream);
    // Heading and rows must have the same number of cells in the same order: seven for compare,
    // six for verify.
    if (compare)
      WriteMarkdownHeading(stream, {{"routine", Align::Left}, {oldUnit.c_str(), Align::Right},
                                    {newUnit.c_str(), Align::Right}, {"NEW/OLD", Align::Right},
                                    {"p-value", Align::Right}, {"verdict", Align::Left}, {"accuracy", Align::Left}});
    else
      WriteMarkdownHeading(stream, {{"routine", Align::Left}, {"OLD correct", Align::Right},
                                    {"NEW correct", Align::Right}, {"OLD worst", Align::Right},
                                    {"NEW worst", Align::Right}, {"verdict", Align::Left}});
    for (const RowChange& row : group.rows) {
      const Cells cells = CellsOf(comparison, row);
      if (compare)
        WriteMarkdownRow(stream, {row.name.c_str(), cells.old.c_str(), cells.now.c_str(), cells.ratio.c_str(),
                                  cells.p.c_str(), cells.verdict.c_str(), cells.accuracy.c_str()});
      else
        WriteMarkdownRow(stream, {row.name.c_str(), cells.oldCorrect.c_str(), cells.newCorrect.c_str(),
                                  cells.oldWorst.c_str(), cells.newWorst.c_str(), cells.verdict.c_str()});
    }
    // A blank line closes the table before the next group's heading.
    std::fputc('\n', stream);
  }
}

}  // namespace floatbench::diff
