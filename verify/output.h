// What `floatbench verify` writes of its tallies: the table, and the same figures as JSON, as
// CSV, as an SVG chart and as GitHub-flavoured Markdown.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "output/run_context.h"

#include "verify/rows.h"
#include "verify/tally.h"

namespace floatbench::verify {

// The run's context for the JSON file: every command's, the counter's frequency and the options
// as the run took them (the paths empty when not given).
struct VerifyContext : RunContext {
  double tscGigahertz;
  int workers;
  std::vector<std::string> routines, plugins;
  std::string json, csv, svg;
};
extern VerifyContext Context;

// The selected rows (tallies indexed by row). The table: the counts, then each row's worst case.
void PrintTable(std::FILE* stream, const RunPlan& plan, const Tally* tallies);
void WriteJson(std::FILE* stream, const RunPlan& plan, const Tally* tallies);
void WriteCsv(std::FILE* stream, const RunPlan& plan, const Tally* tallies);
// Per routine, the share of correctly rounded texts and the worst error at each digit count.
void WriteSvg(std::FILE* stream, const RunPlan& plan, const Tally* tallies);
// The table's two parts as two Markdown tables.
void WriteMarkdown(std::FILE* stream, const RunPlan& plan, const Tally* tallies);

// The table's first line, without its line end: the count and seed, and a shard's inputs.
void WriteHeadLine(std::FILE* stream, const RunPlan& plan);

// The row's digit count as the table shows it: "-" for the shortest texts' rows, which have none.
std::string DigitsText(const Row& row);

// "99.9871": the share in millionths, truncated, so that 100 means every one; `width` pads
// the whole part on the left.
void FormatShare(uint64_t part, uint64_t whole, int width, char (&text)[24]);

}  // namespace floatbench::verify
