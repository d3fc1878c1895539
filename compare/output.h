// What `floatbench compare` writes of its figures: the table, and the same figures as JSON,
// CSV, an SVG chart and GitHub-flavoured Markdown. Each writes to the stream it is given and leaves the checking of the
// writes to the stream's owner.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace floatbench::compare {

struct Run;

void PrintTable(std::FILE* stream, const Run& run);
void WriteJson(std::FILE* stream, const Run& run);
void WriteCsv(std::FILE* stream, const Run& run);
void WriteSvg(std::FILE* stream, const Run& run);
void WriteMarkdown(std::FILE* stream, const Run& run);

// The lines above the table: the counter's frequency and what the columns are.
std::string HeadingText(const Run& run);

// With two repetitions or more: names on the stream (standard error) each set's group in which
// a row's robust figures vary across the repetitions by more than VariationLimit of their mean
// (their coefficient of variation), with what to do. The table stays as it is. Returns whether
// any did.
inline constexpr double VariationLimit = 0.05;
bool WarnOfVariation(std::FILE* stream, const Run& run);

}  // namespace floatbench::compare
