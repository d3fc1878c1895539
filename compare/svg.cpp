// The SVG chart of `floatbench compare`: one bar per row and input set.
#include <cstdio>

#include "cli/escape.h"
#include "compare/output.h"
#include "compare/results.h"

namespace floatbench::compare {

namespace {

// Chart geometry, in pixels.
constexpr int ChartWidth = 960;
constexpr int LabelRight = 290;  // routine names end here
constexpr int BarLeft = 300;
constexpr int BarSpan = 560;     // the axis' largest tick
constexpr int BarHeight = 11;
constexpr int BarPitch = 13;
const char* const SetColours[InputSetCount] = {"#4e79a7", "#f28e2b", "#59a14f"};

// A tick step of 1, 2 or 5 times a power of ten that divides [0, largest] into at most 8 steps.
int32_t TickStep(int32_t largest) {
  constexpr int32_t Factors[] = {1, 2, 5};
  for (int32_t decade = 1;; decade *= 10) {
    for (int32_t factor : Factors)
      if (int64_t{factor} * decade * 8 >= largest) return factor * decade;
  }
}

}  // namespace

// One bar per row and input set. Groups one below the other, in them the rows, fastest first by
// the first input set measured, each with one bar per input set; the axis in cycles at the foot.
void WriteSvg(std::FILE* file) {
  uint32_t setCount = 0;
  InputSet first = PiInputs;
  int32_t largest = 1;
  for (uint32_t s = InputSetCount; s-- > 0;) {
    if (!Measured[s]) continue;
    first = static_cast<InputSet>(s);
    ++setCount;
    for (uint32_t row = 0; row < RowCount; ++row)
      if (Results[s][row].cycles > largest) largest = Results[s][row].cycles;
  }
  const int32_t step = TickStep(largest);
  const int32_t axisEnd = (largest + step - 1) / step * step;
  const int rowHeight = static_cast<int>(setCount) * BarPitch + 6;
  const int chartTop = 70;
  const int chartHeight = static_cast<int>(GroupCount) * 24 + static_cast<int>(RowCount) * rowHeight;
  const int height = chartTop + chartHeight + 50;

  std::fprintf(file,
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
               "viewBox=\"0 0 %d %d\" font-family=\"sans-serif\" font-size=\"12\">\n"
               "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n"
               "<text x=\"10\" y=\"22\" font-size=\"15\" font-weight=\"bold\">floatbench compare: "
               "cycles per call, lower is better</text>\n"
               "<text x=\"10\" y=\"40\">robust figure of %u samples per bar; time-stamp counter at "
               "%.3f GHz</text>\n",
               ChartWidth, height, ChartWidth, height, SampleCount, TscGigahertz);
  int legendX = BarLeft;
  for (uint32_t s = 0; s < InputSetCount; ++s) {
    if (!Measured[s]) continue;
    std::fprintf(file,
                 "<rect x=\"%d\" y=\"48\" width=\"12\" height=\"12\" fill=\"%s\"/>"
                 "<text x=\"%d\" y=\"58\">%s inputs</text>\n",
                 legendX, SetColours[s], legendX + 16, InputSets[s].name);
    legendX += 130;
  }
  for (int32_t tick = 0; tick <= axisEnd; tick += step) {
    const int x = BarLeft + static_cast<int>(int64_t{tick} * BarSpan / axisEnd);
    std::fprintf(file,
                 "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"#dddddd\"/>"
                 "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\">%d</text>\n",
                 x, chartTop, x, chartTop + chartHeight + 4, x, chartTop + chartHeight + 18, tick);
  }
  std::fprintf(file,
               "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"black\"/>\n"
               "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\">time-stamp counter cycles per call "
               "(1 ns = %.3f cycles)</text>\n",
               BarLeft, chartTop + chartHeight, BarLeft + BarSpan, chartTop + chartHeight,
               BarLeft + BarSpan / 2, chartTop + chartHeight + 36, TscGigahertz);

  int y = chartTop;
  for (uint32_t g = 0; g < GroupCount; ++g) {
    const Group group = static_cast<Group>(g);
    std::fprintf(file, "<text x=\"10\" y=\"%d\" font-weight=\"bold\">", y + 17);
    WriteEscaped(file, Escaping::Xml, GroupNames[group]);
    std::fputs(" (ratios against ", file);
    WriteEscaped(file, Escaping::Xml, Rows[ReferenceRow(group)].routine);
    std::fputs(")</text>\n", file);
    y += 24;
    uint32_t order[RowsMax];
    const uint32_t count = SortedGroup(first, group, order);
    for (uint32_t k = 0; k < count; ++k) {
      std::fprintf(file, "<text x=\"%d\" y=\"%d\" text-anchor=\"end\">", LabelRight,
                   y + rowHeight / 2 + 2);
      WriteEscaped(file, Escaping::Xml, Rows[order[k]].routine);
      std::fputs("</text>\n", file);
      int barY = y;
      for (uint32_t s = 0; s < InputSetCount; ++s) {
        if (!Measured[s]) continue;
        const int32_t cycles = Results[s][order[k]].cycles;
        const int width =
            cycles > 0 ? static_cast<int>(int64_t{cycles} * BarSpan / axisEnd) : 0;
        std::fprintf(file,
                     "<rect class=\"bar\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" "
                     "fill=\"%s\"><title>",
                     BarLeft, barY, width, BarHeight, SetColours[s]);
        WriteEscaped(file, Escaping::Xml, Rows[order[k]].routine);
        std::fprintf(file,
                     ", %s inputs: %d cycles, %.1f ns</title></rect>"
                     "<text x=\"%d\" y=\"%d\" font-size=\"10\">%d</text>\n",
                     InputSets[s].name, cycles, Nanoseconds(cycles), BarLeft + width + 4,
                     barY + BarHeight - 1, cycles);
        barY += BarPitch;
      }
      y += rowHeight;
    }
  }
  std::fputs("</svg>\n", file);
}

}  // namespace floatbench::compare
