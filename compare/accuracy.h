// The check of every row's texts before it is timed: each value of the loaded set converted
// once and judged against its correctly rounded text, with the judge's exact references and its
// digit classifier.
#pragma once
#include <cstdint>

#include "compare/rows.h"
#include "judge/tally.h"
#include "peers/peers.h"

namespace floatbench::compare {

// The judge's record of the row's texts on the set's distinct values (the largest error in
// units of the last digit the right text writes; the worst input as convert takes it: bits in
// hex for reals, or decimal), and the text of the set's first value.
struct Accuracy : Tally {
  char firstText[peers::PeerTextMax];
};

// Value `index` of the loaded set as floatbench convert takes it: a real's bits in hex, an
// integer in decimal.
void ValueText(ValueType operand, uint32_t index, char (&text)[WorstInputSize]);

// The right text for value `index` of the loaded set, as the row's group asks for it: its
// digit count correctly rounded (ties to even) as "d.ddde+XX", a routine that writes more
// digits (FloatToStr's whole numbers) judged at its count; for a shortest group the
// correctly rounded text of the fewest digits that reads back as the same value of the row's
// type; an integer's digits. `text` is the row's text of that value; the reference takes 48
// bytes.
void RightText(const Row& row, uint32_t index, const char* text, char* reference);

// How far the row's text of value `index` is from the right text (written into reference):
// 0 for a right text, or the error as in Tally::worstSteps; a shortest text by the shortest
// judge (NotReadBack, NotShortest, NotClosest). A zero is right as any text that
// reads as zero of either sign ("0.0" from Str$, "0e+00" from the peers).
uint64_t JudgeText(const Row& row, uint32_t index, const char* text, char* reference);

// Converts the first InputDistinct values of the loaded set with the row and judges each text.
// The buffers are cleared before each conversion.
Accuracy CheckRow(const Row& row);

}  // namespace floatbench::compare
