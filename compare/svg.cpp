// The SVG chart of `floatbench compare`: one bar per row and input set, a group below the
// other, each on its own scale, with the figures beside the bars and the machine at the foot.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "output/escape.h"
#include "compare/context.h"
#include "compare/output.h"
#include "compare/results.h"

namespace floatbench::compare {

namespace {

// Chart geometry, in pixels.
constexpr int ChartWidth = 1030;
// Labels are anchored at their end, so they grow leftwards from here and leave 10 pixels before
// the bars.
constexpr int LabelRight = 300;  // routine names end here
constexpr std::size_t LabelChars = 44;  // what the 290 pixels left of it hold
constexpr int BarLeft = 310;
constexpr int BarSpan = 440;  // the scale's largest tick
constexpr int BarHeight = 11;
// The distance between the tops of neighbouring bars in a row; it leaves 2 pixels between them and
// must stay above BarHeight.
constexpr int BarPitch = 13;
constexpr int HeadingHeight = 24;
constexpr int ScaleHeight = 30;  // the tick labels under a group, and the gap to the next
// The right ends of the figure columns beside the bars.
constexpr int CyclesRight = 805, RatioRight = 860, CorrectRight = 930, WorstRight = 1015;
// Indexed by the InputSet itself, not by its place among the measured sets, so a set keeps its
// colour whichever others were run. A new set needs an entry here.
const char* const SetColours[InputSetCount] = {"#4e79a7", "#f28e2b", "#76b7b2", "#59a14f",
                                               "#b07aa1", "#9c755f", "#edc948", "#e15759"};

// A tick step of 1, 2 or 5 times a power of ten that divides [0, largest] into at most 5 steps.
double TickStep(double largest) {
  // For largest = 37 the steps 1, 2 and 5 reach only 5, 10 and 25; in the next decade 10 * 5 = 50
  // is enough, so the step is 10. The step is never below 1, which lets the ticks be labelled as
  // whole numbers.
  constexpr double Factors[] = {1, 2, 5};
  for (double decade = 1;; decade *= 10)
    for (double factor : Factors)
      if (factor * decade * 5 >= largest) return factor * decade;
}

// Names and machine details pass through here so that characters such as & and < cannot break the
// XML; the fixed markup is written directly.
void Text(std::FILE* out, const char* text) { WriteEscaped(out, Escaping::Xml, text); }

// The sets measured, in their order.
uint32_t MeasuredSets(const Run& run, InputSet* sets) {
  // The caller's array needs room for InputSetCount entries, since a run may have measured each of
  // them.
  uint32_t count = 0;
  for (uint32_t s = 0; s < InputSetCount; ++s)
    if (run.measured[s]) sets[count++] = static_cast<InputSet>(s);
  return count;
}

// What a group shows: its rows that any set measured, in the order of the first set that
// measured them (fastest first), and the sets that measured them, a bar each per row.
struct GroupLayout {
  // Only the first count entries are meaningful, and likewise the first setCount of sets.
  uint32_t order[RowsMax];
  uint32_t count;
  InputSet sets[InputSetCount];
  uint32_t setCount;
  // The pixels from one row's first bar to the next row's: 13 for each set's bar and 6 more as a
  // gap, so 32 with two sets.
  int rowHeight;
};

// Depends only on the run and its arguments, so WriteSvg can call it once to add up the height and
// again to draw, and get the same layout both times. A group with no rows comes back with count 0,
// which the caller must skip.
GroupLayout LayOut(const Run& run, Group group, const InputSet* sets, uint32_t setCount) {
  GroupLayout layout{};
  for (uint32_t k = 0; k < setCount; ++k) {
    uint32_t order[RowsMax];
    const uint32_t count = SortedGroup(run, sets[k], group, order);
    // A set that measured nothing in this group takes no bar slot, so the rows do not get taller
    // for it.
    if (count == 0) continue;
    // Only the first set that has rows gives the order; later sets add their bars to it, which
    // keeps a row's bars together even where another set would rank the rows differently.
    if (layout.setCount == 0) {
      std::copy(order, order + count, layout.order);
      layout.count = count;
    }
    layout.sets[layout.setCount++] = sets[k];
  }
  layout.rowHeight = static_cast<int>(layout.setCount) * BarPitch + 6;
  return layout;
}

void WorstText(const Accuracy& accuracy, char (&text)[24]) {
  // Some values of worstSteps stand for a kind of result rather than a number of units;
  // NoUnitsKind gives their wording, and a null pointer means the value is a plain count.
  if (const char* kind = NoUnitsKind(accuracy.worstSteps)) std::snprintf(text, sizeof text, "%s", kind);
  else std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(accuracy.worstSteps));
}

// The height stands in the opening svg element, so it has to be known before anything is written.
// The fixed lines and the legend end at y = 96, above the first group at 110.
void WriteHead(const Run& run, std::FILE* out, int height, const InputSet* sets, uint32_t setCount) {
  std::fprintf(out,
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
               "viewBox=\"0 0 %d %d\" font-family=\"sans-serif\" font-size=\"12\">\n"
               "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n"
               "<text x=\"10\" y=\"22\" font-size=\"15\" font-weight=\"bold\">floatbench compare: "
               "cycles per call, lower is better</text>\n",
               ChartWidth, height, ChartWidth, height);
  std::fprintf(out, "<text x=\"10\" y=\"42\">Each bar: the ");
  if (run.repetitions == 1) std::fprintf(out, "robust figure of %u samples (\"*\": fewer than 390 accepted, \"~\": none, the median stands in)", SampleCount);
  else std::fprintf(out, "mean of %u repetitions' robust figures (the line: its 95 %% interval)", run.repetitions);
  std::fprintf(out, " of %d calls, one bar per input set; each group on its own scale.</text>\n"
               "<text x=\"10\" y=\"58\">Beside it: cycles, the ratio to the group's snprintf row, "
               "the share of the row's texts correctly rounded, and its worst error in units of the "
               "last digit.</text>\n"
               "<text x=\"10\" y=\"74\">time-stamp counter cycles per call (1 ns = %.3f cycles)</text>\n",
               CallsPerSample, run.tscGigahertz);
  // Each legend entry gets 150 pixels: a square of 12, then its text 16 pixels from the square's
  // left edge. The entries do not wrap, and the step does not adapt to the length of a name.
  int legendX = 10;
  for (uint32_t k = 0; k < setCount; ++k) {
    std::fprintf(out, "<rect x=\"%d\" y=\"84\" width=\"12\" height=\"12\" fill=\"%s\"/><text x=\"%d\" y=\"94\">",
                 legendX, SetColours[sets[k]], legendX + 16);
    Text(out, SetInfo(sets[k]).name);
    std::fputs(" inputs</text>\n", out);
    legendX += 150;
  }
}

// The group's name, what its bars show, and the titles of the figure columns.
void WriteGroupHeading(const Run& run, std::FILE* out, Group group, int y) {
  std::fprintf(out, "<text x=\"10\" y=\"%d\"><tspan font-weight=\"bold\">", y + 16);
  Text(out, run.group(group).name);
  std::fputs("</tspan>: cycles per call; ", out);
  // A result equal to the row count means the group has no reference row; it must be tested before
  // the result is used as a row index.
  const uint32_t reference = ReferenceRow(run.table, group);
  if (reference == run.table.count) {
    std::fputs("no ratio (snprintf writes no shortest text)", out);
  } else {
    std::fputs("ratio to ", out);
    Text(out, run.row(reference).routine);
    std::fputs(" (the dashed line)", out);
  }
  std::fputs("</text>\n", out);
  std::fprintf(out,
               "<g font-size=\"10\" fill=\"#555555\" text-anchor=\"end\"><text x=\"%d\" y=\"%d\">cycles</text>"
               "<text x=\"%d\" y=\"%d\">ratio</text><text x=\"%d\" y=\"%d\">correct</text>"
               "<text x=\"%d\" y=\"%d\">worst</text></g>\n",
               CyclesRight, y + 16, RatioRight, y + 16, CorrectRight, y + 16, WorstRight, y + 16);
}

// The bar of a row on a set, its interval, its title and its figures.
void WriteBar(const Run& run, std::FILE* out, InputSet set, uint32_t row, int y, double axisEnd) {
  const Summary summary = Summarise(run, set, row);
  const Accuracy& accuracy = run.checked[set][row];
  // Maps cycles to a pixel on the group's scale: with axisEnd 40, a figure of 37 is 37 * 440 / 40
  // = 407 pixels right of BarLeft, at x = 717. Negative figures are held at zero, because a rect
  // may not have a negative width. WriteScale and WriteReferenceLines repeat this formula, so a
  // change must be made in all three places.
  const auto x = [axisEnd](double cycles) {
    return BarLeft + static_cast<int>(std::lround((cycles > 0 ? cycles : 0) * BarSpan / axisEnd));
  };
  const int width = x(summary.cycles) - BarLeft;
  char cycles[24], ratioText[24], worst[24];
  const char* mark = FigureMark(summary);
  // A single repetition's figure is an integer, so it needs no decimal; a mean shows one. The mark
  // is part of the string, and so appears both in the title and beside the bar.
  std::snprintf(cycles, sizeof cycles, run.repetitions == 1 ? "%.0f%s" : "%.1f%s", summary.cycles, mark);
  double ratio;
  // ratio is uninitialised until Ratio returns true, so it is read only in this branch; the other
  // one shows a dash.
  if (Ratio(run, set, row, &ratio)) std::snprintf(ratioText, sizeof ratioText, "%.2f", ratio);
  else std::snprintf(ratioText, sizeof ratioText, "-");
  WorstText(accuracy, worst);
  const double share = 100 * CorrectShare(accuracy);
  // The rect stays open here because its title element, which browsers show as a tooltip, must be
  // nested inside it.
  std::fprintf(out, "<rect class=\"bar\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"%s\"><title>",
               BarLeft, y, width, BarHeight, SetColours[set]);
  Text(out, run.row(row).routine);
  std::fputs(", ", out);
  Text(out, SetInfo(set).name);
  std::fprintf(out, " inputs: %s cycles, %.1f ns, ratio %s, %.1f %% correct, worst %s</title></rect>\n",
               cycles, Nanoseconds(run, summary.cycles), ratioText, share, worst);
  // With one repetition Summarise leaves low and high at 0, and the path would be a false mark at
  // the start of the bar.
  if (run.repetitions > 1) {
    const int middle = y + BarHeight / 2, low = x(summary.low), high = x(summary.high);
    // One path draws three strokes: the horizontal line from low to high at the middle of the bar,
    // then an upright end of 6 pixels at each limit.
    std::fprintf(out,
                 "<path d=\"M%d %dH%dM%d %dV%dM%d %dV%d\" stroke=\"black\" fill=\"none\"/>\n", low,
                 middle, high, low, middle - 3, middle + 3, high, middle - 3, middle + 3);
  }
  char shareText[24];
  std::snprintf(shareText, sizeof shareText, "%.1f %%", share);
  // Red depends on the counts, not on the printed percentage. A row with no texts therefore shows
  // 0.0 % without turning red, as 0 < 0 is false.
  std::fprintf(out,
               "<g font-size=\"11\" text-anchor=\"end\"><text x=\"%d\" y=\"%d\">%s</text>"
               "<text x=\"%d\" y=\"%d\">%s</text><text x=\"%d\" y=\"%d\"%s>%s</text>"
               "<text x=\"%d\" y=\"%d\"%s>%s</text></g>\n",
               CyclesRight, y + BarHeight - 1, cycles, RatioRight, y + BarHeight - 1, ratioText,
               CorrectRight, y + BarHeight - 1, accuracy.correct < accuracy.texts ? " fill=\"#c00000\"" : "",
               shareText, WorstRight, y + BarHeight - 1, accuracy.worstSteps > 0 ? " fill=\"#c00000\"" : "",
               worst);
}

// The ticks of a group's scale over its rows, labelled below them.
void WriteScale(std::FILE* out, int top, int bottom, double step, double axisEnd) {
  // The half step of tolerance makes sure that the last tick is drawn despite rounding in the
  // sums, yet admits none beyond it: with step 10 and axisEnd 40 the loop runs up to 45, so it
  // draws 0 to 40 and stops at 50.
  for (double tick = 0; tick <= axisEnd + step / 2; tick += step) {
    const int x = BarLeft + static_cast<int>(std::lround(tick * BarSpan / axisEnd));
    std::fprintf(out,
                 "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"#dddddd\"/>"
                 "<text x=\"%d\" y=\"%d\" font-size=\"10\" text-anchor=\"middle\">%.0f</text>\n",
                 x, top, x, bottom + 2, x, bottom + 13, tick);
  }
  // The base line lies 2 pixels below the rows, where the tick lines end, and spans the full scale
  // whatever the longest bar is.
  std::fprintf(out, "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"#999999\"/>\n", BarLeft,
               bottom + 2, BarLeft + BarSpan, bottom + 2);
}

// The reference row's figure on each set as a dashed line across the group, in the set's colour.
void WriteReferenceLines(const Run& run, std::FILE* out, Group group, const InputSet* sets, uint32_t setCount, int top,
                         int bottom, double axisEnd) {
  const uint32_t reference = ReferenceRow(run.table, group);
  if (reference == run.table.count) return;
  for (uint32_t k = 0; k < setCount; ++k) {
    // The reference row may have been left out on one set and measured on another; without figures
    // there is no line to draw for that set.
    if (!run.selected[sets[k]][reference]) continue;
    const double cycles = Summarise(run, sets[k], reference).cycles;
    const int x = BarLeft + static_cast<int>(std::lround((cycles > 0 ? cycles : 0) * BarSpan / axisEnd));
    std::fprintf(out, "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"%s\" stroke-dasharray=\"4 3\"/>\n",
                 x, top, x, bottom, SetColours[sets[k]]);
  }
}

// Writes two lines of text 15 pixels apart. WriteSvg places the first 8 pixels below the last
// group, so the second ends 17 pixels above the foot of the chart.
void WriteFooter(const Run& run, std::FILE* out, int y) {
  std::fprintf(out, "<g font-size=\"11\" fill=\"#333333\"><text x=\"10\" y=\"%d\">", y);
  Text(out, run.context.cpu);
  std::fputs("; ", out);
  Text(out, run.context.kernel);
  std::fprintf(out, "</text>\n<text x=\"10\" y=\"%d\">%s UTC; time-stamp counter at %.4f GHz; raised priority %s; "
               "floatbench %s (commit ", y + 15, run.context.date, run.tscGigahertz,
               run.context.raisedPriority ? "granted" : "refused", run.context.version);
  Text(out, run.context.commit);
  std::fputs("), ", out);
  Text(out, run.context.compiler);
  std::fputs(" ", out);
  Text(out, run.context.flags);
  std::fputs("</text></g>\n", out);
}

}  // namespace

// Works in two passes over the groups: the first adds up the height that the head needs, the
// second draws. Both start at 110 and advance by the same amounts for the same groups; if one
// changes without the other, the chart is cut off or ends in blank space.
void WriteSvg(std::FILE* out, const Run& run) {
  InputSet sets[InputSetCount];
  const uint32_t setCount = MeasuredSets(run, sets);
  int height = 110;
  for (uint32_t g = 0; g < run.groups.count; ++g) {
    const GroupLayout layout = LayOut(run, static_cast<Group>(g), sets, setCount);
    // Three rows with two sets take 24 + 3 * 32 + 30 = 150 pixels. The drawing pass adds the same
    // three parts to y, one at a time.
    if (layout.count > 0) height += HeadingHeight + static_cast<int>(layout.count) * layout.rowHeight + ScaleHeight;
  }
  height += 40;
  WriteHead(run, out, height, sets, setCount);

  int y = 110;
  for (uint32_t g = 0; g < run.groups.count; ++g) {
    const Group group = static_cast<Group>(g);
    const GroupLayout layout = LayOut(run, group, sets, setCount);
    if (layout.count == 0) continue;
    // Starting at 1 keeps the scale's end above zero even if no figure in the group is positive;
    // the pixel formulas divide by that end.
    double largest = 1;
    for (uint32_t k = 0; k < layout.setCount; ++k)
      for (uint32_t i = 0; i < layout.count; ++i) {
        const Summary summary = Summarise(run, layout.sets[k], layout.order[i]);
        // With several repetitions the upper interval limit is what has to fit, as it lies at or
        // beyond the end of the bar.
        largest = std::fmax(largest, run.repetitions > 1 ? summary.high : summary.cycles);
      }
    const double step = TickStep(largest);
    // Rounds up to a whole number of steps so that the scale ends on a tick: 37 with step 10 gives
    // 40, which then falls at BarSpan.
    const double axisEnd = std::ceil(largest / step) * step;
    WriteGroupHeading(run, out, group, y);
    y += HeadingHeight;
    // The last bar ends 8 pixels before the next row would begin; taking off 4 puts the lower edge
    // midway in that gap.
    const int top = y, bottom = y + static_cast<int>(layout.count) * layout.rowHeight - 4;
    // SVG paints in document order, so the ticks are written before the bars to lie behind them,
    // while the reference lines follow the bars to stay visible across them.
    WriteScale(out, top - 2, bottom, step, axisEnd);
    for (uint32_t i = 0; i < layout.count; ++i) {
      // The label is centred on the row's whole block of bars, not on its first bar; the extra 2
      // pixels lower the baseline so that the text looks centred.
      std::fprintf(out, "<text x=\"%d\" y=\"%d\" text-anchor=\"end\">", LabelRight, y + layout.rowHeight / 2 + 2);
      WriteEscapedLabel(out, Escaping::Xml, run.row(layout.order[i]).routine, LabelChars);
      std::fputs("</text>\n", out);
      for (uint32_t k = 0; k < layout.setCount; ++k)
        WriteBar(run, out, layout.sets[k], layout.order[i], y + static_cast<int>(k) * BarPitch, axisEnd);
      y += layout.rowHeight;
    }
    WriteReferenceLines(run, out, group, layout.sets, layout.setCount, top - 2, bottom + 2, axisEnd);
    y += ScaleHeight;
  }
  WriteFooter(run, out, y + 8);
  std::fputs("</svg>\n", out);
}

}  // namespace floatbench::compare
