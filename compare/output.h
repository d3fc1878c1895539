// What `floatbench compare` writes of its figures: the table, and the same figures as JSON,
// CSV, an SVG chart and GitHub-flavoured Markdown. Each writes to the stream it is given and leaves the checking of the
// writes to the stream's owner.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace floatbench::compare {

void PrintTable(std::FILE* stream);
void WriteJson(std::FILE* stream);
void WriteCsv(std::FILE* stream);
void WriteSvg(std::FILE* stream);
void WriteMarkdown(std::FILE* stream);

// The lines above the table: the counter's frequency and what the columns are.
std::string HeadingText();

}  // namespace floatbench::compare
