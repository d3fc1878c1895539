// The SVG chart of `floatbench verify`: per digit count, a line per row with two bars, how its
// texts split into correctly rounded, one unit off and worse, and how far off its worst one is.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "output/escape.h"
#include "judge/digits.h"
#include "judge/tally.h"
#include "verify/output.h"

namespace floatbench::verify {

namespace {

// Chart geometry, in pixels.
constexpr int ChartWidth = 1010;
constexpr int LabelRight = 300;    // row names end here
constexpr std::size_t LabelChars = 44;  // what the 290 pixels left of it hold
constexpr int ShareLeft = 310;     // the shares' bar: 0 % here ...
constexpr int ShareSpan = 340;     // ... 100 % this much further
// The shares' bar ends at 310 + 340 = 650 and its percentage is written from 656, which leaves
// that text 84 pixels before this axis begins.
constexpr int ErrorLeft = 740;     // the worst error's bar: 0 units here ...
constexpr int ErrorSpan = 200;     // ... ErrorAxisEnd units this much further
// WriteAxes steps from 1 by factors of ten up to this value, so it has to stay a power of ten for
// the axis's end to get its own line and label.
constexpr double ErrorAxisEnd = 10000;
constexpr int RowPitch = 18;
constexpr int BarHeight = 12;
constexpr int GroupGap = 26;
constexpr int ChartTop = 96;

constexpr const char* ExactColour = "#59a14f";
constexpr const char* OneUnitColour = "#edc948";
constexpr const char* WorseColour = "#e15759";
constexpr const char* WorstColour = "#4e79a7";
constexpr const char* BeyondCountColour = "#b07aa1";

// Where a distance of `steps` units lies on the worst error's axis: logarithmic in 1 + steps,
// so that 0 is at its start, and 1, 10, 100 and 1000 units are told apart at a glance.
int ErrorX(double steps) {
  // Dividing by the logarithm of 1 + ErrorAxisEnd makes the axis's end come out at exactly
  // ErrorSpan: 0 steps give 740, 1 gives 755, 100 gives 840 and 10000 gives 940. Nothing is
  // clamped here.
  return ErrorLeft + static_cast<int>(std::lround(std::log10(1 + steps) / std::log10(1 + ErrorAxisEnd) * ErrorSpan));
}

// The pixels are truncated, so the bar is full only when part equals whole: 999999 of 1000000
// gives 339 of the 340. A row without texts gets 0 instead of a division by zero.
int SharePixels(uint64_t part, uint64_t whole) {
  return whole == 0 ? 0 : static_cast<int>(part * ShareSpan / whole);
}

// The row's name in full (a bar's title), or cut to the room of the labels.
void WriteRowName(std::FILE* file, const Row& row, bool asLabel = false) {
  // The tail is built first because its length decides how much room the routine's name has: "
  // REAL10 beyond" takes 14 of the 44 characters and leaves 30. At most 31 characters fit in the
  // tail, so the subtraction below cannot wrap.
  char tail[32];
  std::snprintf(tail, sizeof tail, " %s %s", row.operand, ValuesNames[int(row.values)]);
  // The routine's name needs escaping, as printf's row has double quotes in it.
  if (asLabel) WriteEscapedLabel(file, Escaping::Xml, row.routine, LabelChars - std::strlen(tail));
  else WriteEscaped(file, Escaping::Xml, row.routine);
  std::fputs(tail, file);
}

// "7 digits", or "shortest" for the rows of the shortest texts.
std::string DigitsLabel(int digits) { return digits == 0 ? "shortest" : std::to_string(digits) + " digits"; }

// The digit counts of the selected rows, ascending (0, the shortest texts, first).
int DigitCounts(const RunPlan& plan, int (&counts)[RowsMax]) {
  // Going through the counts in order and leaving the inner loop at the first match gives each
  // count once, already sorted. A row's digits must lie between 0 and 30 to get a group in the
  // chart.
  int found = 0;
  for (int digits = 0; digits <= 30; ++digits) {
    for (int r = 0; r < plan.rowCount; ++r) {
      if (plan.selected[r] && plan.rows[r].digits == digits) {
        counts[found++] = digits;
        break;
      }
    }
  }
  return found;
}

// SVG paints in document order, so these lines must be written before the bars that are to cover
// them.
void WriteAxes(std::FILE* file, int top, int bottom) {
  for (int percent = 0; percent <= 100; percent += 25) {
    const int x = ShareLeft + percent * ShareSpan / 100;
    std::fprintf(file,
                 "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"#dddddd\"/>"
                 "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\">%d %%</text>\n",
                 x, top, x, bottom, x, bottom + 14, percent);
  }
  // Zero needs a step of its own, since multiplying it by ten would keep the loop there for good.
  // The lines stand at 0, 1, 10, 100, 1000 and 10000.
  for (double units = 0; units <= ErrorAxisEnd; units = units == 0 ? 1 : units * 10) {
    const int x = ErrorX(units);
    std::fprintf(file,
                 "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"#dddddd\"/>"
                 "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\">%.0f</text>\n",
                 x, top, x, bottom, x, bottom + 14, units);
  }
  // The captions lie 30 pixels below the chart, under the axis labels at 14; both fit in the 46
  // pixels WriteSvg adds to the height.
  std::fprintf(file,
               "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\">share of the texts</text>\n"
               "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\">worst text: units in the last digit "
               "off</text>\n",
               ShareLeft + ShareSpan / 2, bottom + 30, ErrorLeft + ErrorSpan / 2, bottom + 30);
}

void WriteShares(std::FILE* file, const Row& row, const Tally& t, int y) {
  const int exact = SharePixels(t.correct, t.texts);
  // The width is the difference of two cumulative ends, so truncation does not add up over the
  // parts. With one text of each sort out of three, the ends are 113 and 226 and the widths 113,
  // 113 and 114.
  const int oneUnit = SharePixels(t.correct + t.oneUnitOff, t.texts) - exact;
  // The last part takes what is left of the 340 pixels. For a row without texts that would be the
  // whole bar, which is why the table below sets the width to 0 when nothing is worse.
  const int worse = ShareSpan - exact - oneUnit;
  const struct {
    int x, width;
    const char* colour;
    const char* what;
    uint64_t count;
  } parts[] = {{ShareLeft, exact, ExactColour, "correctly rounded", t.correct},
               {ShareLeft + exact, oneUnit, OneUnitColour, "1 unit off", t.oneUnitOff},
               {ShareLeft + exact + oneUnit, t.worse == 0 ? 0 : worse, WorseColour, "worse", t.worse}};
  for (const auto& part : parts) {
    // A part can be too small for a pixel: with 500000 correct and 1 one unit off in a million,
    // both ends fall on 170 and the second part is left out.
    if (part.width <= 0) continue;
    char share[24];
    FormatShare(part.count, t.texts, 0, share);
    std::fprintf(file, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"%s\"><title>", part.x, y,
                 part.width, BarHeight, part.colour);
    WriteRowName(file, row);
    std::fprintf(file, ", %s: %s %s %%</title></rect>\n", DigitsLabel(row.digits).c_str(), part.what, share);
  }
  // The percentage of correct texts is written even where their bar has no width.
  char share[24];
  FormatShare(t.correct, t.texts, 0, share);
  std::fprintf(file, "<text x=\"%d\" y=\"%d\" font-size=\"11\">%s %%</text>\n", ShareLeft + ShareSpan + 6,
               y + BarHeight - 2, share);
}

void WriteWorst(std::FILE* file, const Row& row, const Tally& t, int y) {
  // A distance that NoUnitsKind names is no count of units and has no place on the axis, so its
  // bar fills the whole span in a colour of its own.
  const bool pastCounting = NoUnitsKind(t.worstSteps) != nullptr;
  const int end = pastCounting ? ErrorLeft + ErrorSpan : ErrorX(static_cast<double>(t.worstSteps));
  // A row with no error ends at ErrorLeft and gets no bar, only the word "none"; a single unit
  // already gives 15 pixels.
  if (end > ErrorLeft) {
    std::fprintf(file, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"%s\"><title>", ErrorLeft, y,
                 end - ErrorLeft, BarHeight, pastCounting ? BeyondCountColour : WorstColour);
    WriteRowName(file, row);
    std::fprintf(file, ", %s: worst ", DigitsLabel(row.digits).c_str());
    WriteSteps(file, t.worstSteps);
    std::fputs(", input ", file);
    WriteEscaped(file, Escaping::Xml, t.worstInput);
    std::fputs("</title></rect>\n", file);
  }
  // The text follows the bar's end, so it starts between 746 and 946, the latter leaving 64 pixels
  // of the chart's width.
  std::fprintf(file, "<text x=\"%d\" y=\"%d\" font-size=\"11\">", end + 6, y + BarHeight - 2);
  if (t.worstSteps == 0) std::fputs("none", file);
  else WriteSteps(file, t.worstSteps);
  std::fputs("</text>\n", file);
}

}  // namespace

// The tallies are indexed by the plan's row number, not by the position among the selected rows,
// so the array needs an entry for each of the plan's rows.
void WriteSvg(std::FILE* file, const RunPlan& plan, const Tally* tallies) {
  int counts[RowsMax];
  const int countCount = DigitCounts(plan, counts);
  int rows = 0;
  // This counts over the whole array, beyond rowCount too, so the entries after the last row must
  // be false for the height to fit.
  for (bool selected : plan.selected) rows += selected;
  // These are the same steps by which y advances below, and the two must change together. One
  // count with two rows takes 26 + 36 = 62 pixels, for an image 204 high.
  const int chartHeight = countCount * GroupGap + rows * RowPitch;
  const int height = ChartTop + chartHeight + 46;

  std::fprintf(file,
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
               "viewBox=\"0 0 %d %d\" font-family=\"sans-serif\" font-size=\"12\">\n"
               "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n"
               "<text x=\"10\" y=\"22\" font-size=\"15\" font-weight=\"bold\">floatbench verify: how "
               "often each routine gives the correctly rounded digits, and how far off it can be</text>\n"
               "<text x=\"10\" y=\"42\">%" PRIu64 " inputs per row, seed %" PRIu64
               "; each text against the correctly rounded one with as many digits (ties to even)</text>\n",
               ChartWidth, height, ChartWidth, height, plan.count, plan.seed);
  const struct {
    const char* colour;
    const char* what;
  } legend[] = {{ExactColour, "correctly rounded"},
                {OneUnitColour, "1 unit off"},
                {WorseColour, "worse"},
                {WorstColour, "worst text (log scale)"},
                {BeyondCountColour, "worst: far off or not a number"}};
  int legendX = 10;
  for (const auto& entry : legend) {
    std::fprintf(file,
                 "<rect x=\"%d\" y=\"56\" width=\"12\" height=\"12\" fill=\"%s\"/>"
                 "<text x=\"%d\" y=\"66\">%s</text>\n",
                 legendX, entry.colour, legendX + 16, entry.what);
    // The text's width is estimated at 7 pixels a character, plus 30 for the square and the gaps:
    // "worse" takes 65.
    legendX += 30 + static_cast<int>(std::strlen(entry.what)) * 7;
  }
  WriteAxes(file, ChartTop, ChartTop + chartHeight);

  int y = ChartTop;
  for (int c = 0; c < countCount; ++c) {
    std::fprintf(file, "<text x=\"10\" y=\"%d\" font-weight=\"bold\">%s</text>\n", y + 18,
                 DigitsLabel(counts[c]).c_str());
    y += GroupGap;
    for (int r = 0; r < plan.rowCount; ++r) {
      // A row is drawn in the group of its own count, and rows of one group keep the plan's order.
      if (!plan.selected[r] || plan.rows[r].digits != counts[c]) continue;
      std::fprintf(file, "<text x=\"%d\" y=\"%d\" text-anchor=\"end\">", LabelRight, y + BarHeight - 2);
      WriteRowName(file, plan.rows[r], true);
      std::fputs("</text>\n", file);
      WriteShares(file, plan.rows[r], tallies[r], y);
      WriteWorst(file, plan.rows[r], tallies[r], y);
      y += RowPitch;
    }
  }
  std::fputs("</svg>\n", file);
}

}  // namespace floatbench::verify
