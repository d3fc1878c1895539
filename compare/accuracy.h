// The check of every row's texts before it is timed: each value of the loaded set converted
// once and judged against its correctly rounded text, with verify's exact references and its
// digit classifier.
#pragma once
#include <cstdint>

#include "compare/rows.h"
#include "peers/peers.h"

namespace floatbench::compare {

struct Accuracy {
  uint32_t texts;    // values converted: the set's distinct ones
  uint32_t correct;  // texts with the right digits
  // The largest error, in units of the last digit the right text writes (steps on its grid of
  // decimals); 0 when every text is right, or verify's Unreadable (a text that is no number)
  // or FarOff (another sign, more digits than the right text, or further off than that counts).
  uint64_t worstSteps;
  uint32_t worstIndex;  // the value of the worst text (when worstSteps > 0)
  char worstInput[24];  // that value as convert takes it: bits in hex for reals, or decimal
  int digitsWritten;    // the most significant digits a text holds, trailing zeros not counted
  char firstText[peers::PeerTextMax];  // the text of the set's first value
  char worstText[peers::PeerTextMax];
  char worstReference[48];  // the right text for the worst one's value
  uint32_t fallbacks;       // a StrExact row's texts that took its exact fallback
};

// Value `index` of the loaded set as floatbench convert takes it: a real's bits in hex, an
// integer in decimal.
void ValueText(Operand operand, uint32_t index, char (&text)[24]);

// The right text for value `index` of the loaded set, as the row's group asks for it: its
// digit count correctly rounded (ties to even) as "d.ddde+XX", a routine that writes more
// digits (FloatToStr's whole numbers) judged at its count; for the shortest group the
// correctly rounded text of the fewest digits that reads back as the same REAL8; an integer's
// digits. `text` is the row's text of that value; the reference takes 48 bytes.
void RightText(const Row& row, uint32_t index, const char* text, char* reference);

// How far the row's text of value `index` is from the right text (written into reference):
// 0 for a right text, or the error as in Accuracy::worstSteps. A zero is right as any text that
// reads as zero of either sign ("0.0" from Str$, "0e+00" from the peers).
uint64_t JudgeText(const Row& row, uint32_t index, const char* text, char* reference);

// Converts the first InputDistinct values of the loaded set with the row and judges each text.
// The buffers are cleared before each conversion.
Accuracy CheckRow(const Row& row);

}  // namespace floatbench::compare
