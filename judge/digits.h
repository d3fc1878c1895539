// The digit classifier: reads decimal texts and measures how far a text lies from a reference.
#pragma once
#include <cstdint>

namespace floatbench {

// A number text as sign, significant digits and the power of ten of the first one.
struct DecimalText {
  bool negative;
  int written;      // digits from the first non-zero one to the last one written (0 for zero)
  int significant;  // the same without trailing zeros
  int exponent;     // power of ten of the first non-zero digit
  char digits[40];  // the written digits, first non-zero one first, not terminated
};

// Reads a whole text of the form: optional '-', digits with at most one '.' or ',' among them,
// then optionally 'e' or 'E', an optional sign and 1 to 4 exponent digits. Returns false for
// anything else (special texts, a second separator, stray bytes) and for texts with more than
// 39 digits from the first non-zero one.
bool ReadDecimalText(const char* text, DecimalText* decimal);

// The digit count at which a routine's text is judged: its own count, or the number of
// significant digits it wrote where that is more (whole numbers written in full). Trailing
// zeros never raise it, so "1.0000000e+01" after a carry is judged at seven digits.
int CompareCount(const DecimalText& text, int digits);

// How many steps apart a text and a reference lie on the grid of decimals with as many
// significant digits as the reference writes (a reference writes all its digits, zeros
// included). Neighbours across a power of ten are one step apart: 9.99e5 and 1.00e6. A shorter
// text is padded with zeros, so trimmed zeros and either separator do not count. Returns
// `Unreadable` when the text is not a number, `FarOff` when it has another sign, is zero,
// holds more significant digits than the grid, or lies further away.
inline constexpr uint64_t Unreadable = UINT64_MAX;
inline constexpr uint64_t FarOff = UINT64_MAX - 1;
uint64_t StepsApart(const char* text, const char* reference);

// The shortest judge's verdicts on a wrong shortest text, past counting too (see shortest.h):
// it reads back as another value, fewer digits would do, or a text of as many lies closer.
inline constexpr uint64_t NotReadBack = UINT64_MAX - 2;
inline constexpr uint64_t NotShortest = UINT64_MAX - 3;
inline constexpr uint64_t NotClosest = UINT64_MAX - 4;

}  // namespace floatbench
