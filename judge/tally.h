// The judgement of a row's texts, the same record in every command: how many were correctly
// rounded, one unit off or worse, and the worst case with the words that name it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "output/json_writer.h"

namespace floatbench {

inline constexpr std::size_t WorstInputSize = 24;      // the input as convert takes it: "0x" and hex digits
inline constexpr std::size_t WorstTextSize = 129;      // a routine's text: a plugin's capacity (128) and the zero
inline constexpr std::size_t WorstReferenceSize = 48;  // ReferenceText's, with room

struct Tally {
  uint64_t texts;       // texts judged
  uint64_t correct;     // correctly rounded: 0 steps from the reference
  uint64_t oneUnitOff;  // 1 step
  uint64_t worse;       // more, or no number at all
  uint64_t notReadBack, roundTrips;  // verify's read-back checks
  uint64_t fallbacks;   // StrExact's texts that took its exact big-integer fallback
  int digitsWritten;    // the most significant digits a text holds, trailing zeros not counted
  // The text furthest from its reference (StepsApart's measure: Unreadable and FarOff past
  // counting), the lowest index among equals; worstSteps 0 while every text is right.
  uint64_t worstSteps, worstIndex;
  char worstInput[WorstInputSize], worstText[WorstTextSize], worstReference[WorstReferenceSize];
};

// Counts a text `steps` from its reference, number `index` of the row's inputs (indices rising).
// Returns true when it became the worst case: its text and reference are kept, and the caller
// writes the input into worstInput.
bool CountText(Tally& tally, uint64_t steps, uint64_t index, const char* text, const char* reference);

// Adds a part's counts; the worst case as CountText keeps it, whatever the partition of the indices.
void Merge(Tally& into, const Tally& part);

// What a worst error is when it is no count of units: "not a number" (a text that does not read
// as one), "far off", or the shortest judge's "not read back", "not shortest", "not closest";
// nullptr for a count.
const char* NoUnitsKind(uint64_t steps);

// "3 units off", "1 unit off", "not a number", "far off".
void WriteSteps(std::FILE* stream, uint64_t steps);

// The member "worst": null while every text is right, else {UNITS: n or null with "kind": the
// words, ["index": its input's index,] "input", "text", "reference"}, where UNITS is the key the
// command's files name the count by; the index where a merge of parts needs it.
void WriteWorstJson(JsonWriter& json, const char* unitsKey, const Tally& tally, bool withIndex = false);

}  // namespace floatbench
