// The judgement of `floatbench verify`: each text against its correctly rounded reference,
// counted per row, with the row's worst case.
#pragma once
#include <cstdint>

#include "verify/rows.h"

namespace floatbench::verify {

struct Tally {
  uint64_t inputs, exact, oneUnitOff, worse, notReadBack;
  uint64_t roundTrips;  // texts read back to the operand's own value
  uint64_t fallbacks;   // StrExact's calls that took its exact fallback
  uint64_t worstSteps, worstIndex;  // worstSteps 0: every text correctly rounded
  char worstInput[BitsTextSize], worstText[TextSize], worstReference[40];
};

// Converts the input (number `index` of the row) and counts how its text compares.
void Judge(const Row& row, const VerifyInput& input, uint64_t index, Tally& tally);

// Adds a part's counts; the worst case is the one with the most steps, the lowest index among
// equals: the same whatever the partition of the indices.
void Merge(Tally& into, const Tally& part);

}  // namespace floatbench::verify
