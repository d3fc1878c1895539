// Exact references: the C library's conversions, run under the default x87 control word.
#pragma once

#include "common/real10.h"

namespace floatbench {

// The value's correctly rounded `count` significant digits (ties to even) as "d.ddde+XX", from
// an exact conversion: snprintf "%.*Le" for a REAL10, std::to_chars for a REAL8 and a REAL4.
// The text buffer must hold 40 bytes; count is 1 to 30.
void ReferenceText(const Real10& value, int count, char* text);
void ReferenceText(double value, int count, char* text);
void ReferenceText(float value, int count, char* text);

// The REAL10 nearest to a decimal text (strtold).
Real10 Real10FromText(const char* text);

// Whether the C library reads the text back (a comma read as the point, the whole text taken)
// within one step of the reference: between the readings of the reference's two neighbours on
// its grid, read in extended precision, which separates neighbours of up to 18 digits and of
// 19 digits below 2^63.
bool ReadsBack(const char* text, const char* reference);

}  // namespace floatbench
