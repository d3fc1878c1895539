// What `floatbench verify` writes of its tallies: the table on standard output and the same
// figures as JSON.
#pragma once
#include <cstdio>

#include "verify/rows.h"
#include "verify/tally.h"

namespace floatbench::verify {

// The table of the selected rows (tallies indexed by row): the counts, then each row's worst case.
void PrintTable(const RunPlan& plan, const Tally* tallies);
void WriteJson(std::FILE* stream, const RunPlan& plan, const Tally* tallies);

// "99.9871": the share in millionths, truncated, so that 100 means every one; `width` pads
// the whole part on the left.
void FormatShare(uint64_t part, uint64_t whole, int width, char (&text)[24]);

}  // namespace floatbench::verify
