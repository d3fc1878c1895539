// The judgement of `floatbench verify`: each text against its correctly rounded reference,
// counted per row in the judge's record, with the row's worst case.
#pragma once
#include <cstdint>

#include "judge/tally.h"
#include "verify/rows.h"

namespace floatbench::verify {

static_assert(TextSize <= WorstTextSize && BitsTextSize <= WorstInputSize);

// Converts the input (number `index` of the row) and counts how its text compares.
void Judge(const Row& row, const VerifyInput& input, uint64_t index, Tally& tally);
// Counts the text as Judge does the routine's: against the correctly rounded digits, or, on
// StrShortest's rows, by the shortest judge under the rule it breaks.
void JudgeText(const Row& row, const VerifyInput& input, uint64_t index, const char* text, Tally& tally);

}  // namespace floatbench::verify
