// GitHub-flavoured Markdown tables, for result files to paste into a pull request: a heading
// row, an alignment row, then the rows; each cell's text escaped so that it shows as it is.
#pragma once
#include <cstdio>
#include <initializer_list>
#include <span>

namespace floatbench {

enum class Align : unsigned char { Left, Right };

struct MarkdownColumn {
  const char* heading;
  Align align;
};

// "| a | b |" and "|:---|---:|".
void WriteMarkdownHeading(std::FILE* stream, std::span<const MarkdownColumn> columns);

// One row: "| text | text |", each text escaped (WriteMarkdownText).
void WriteMarkdownRow(std::FILE* stream, std::span<const char* const> cells);

inline void WriteMarkdownHeading(std::FILE* stream, std::initializer_list<MarkdownColumn> columns) {
  WriteMarkdownHeading(stream, std::span(columns.begin(), columns.size()));
}
inline void WriteMarkdownRow(std::FILE* stream, std::initializer_list<const char*> cells) {
  WriteMarkdownRow(stream, std::span(cells.begin(), cells.size()));
}

// The text with Markdown's marks (\ ` * _ [ ] < | #) after a backslash and line ends as
// blanks, so that it is read as plain text, in a table cell too.
void WriteMarkdownText(std::FILE* stream, const char* text);

}  // namespace floatbench
