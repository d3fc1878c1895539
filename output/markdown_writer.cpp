// GitHub-flavoured Markdown tables.
#include "output/markdown_writer.h"

#include <cstring>

namespace floatbench {

void WriteMarkdownText(std::FILE* stream, const char* text) {
  for (const char* c = text; *c != '\0'; ++c) {
    // A line end would end the table row early; CR LF becomes two blanks.
    if (*c == '\n' || *c == '\r') {
      std::fputc(' ', stream);
      continue;
    }
    // "a|b" goes out as "a\|b", which keeps the bar from starting a new cell. strchr would also
    // find the terminator, but the loop stops before it.
    if (std::strchr("\\`*_[]<|#", *c) != nullptr) std::fputc('\\', stream);
    std::fputc(*c, stream);
  }
}

void WriteMarkdownHeading(std::FILE* stream, std::span<const MarkdownColumn> columns) {
  for (const MarkdownColumn& column : columns) {
    std::fputs("| ", stream);
    WriteMarkdownText(stream, column.heading);
    std::fputc(' ', stream);
  }
  std::fputs("|\n", stream);
  for (const MarkdownColumn& column : columns) std::fputs(column.align == Align::Left ? "|:---" : "|---:", stream);
  std::fputs("|\n", stream);
}

// The cells are matched to the heading's columns by position alone, so the caller passes them in
// the same order.
void WriteMarkdownRow(std::FILE* stream, std::span<const char* const> cells) {
  for (const char* cell : cells) {
    std::fputs("| ", stream);
    WriteMarkdownText(stream, cell);
    std::fputc(' ', stream);
  }
  std::fputs("|\n", stream);
}

}  // namespace floatbench
