// floatbench verify: over a seeded mix of inputs, how often each routine gives the correctly
// rounded digits, and how far off it is when it does not.
//
// The command runs each routine in forked worker processes (Str$ and FloatToStr keep
// module-level state); the routines are called as the report calls them. Everything else here
// is a plain function without state that any process may call.
#pragma once
#include <cstdint>

#include "common/real10.h"

// Runs the command; argv[0] is "verify". Prints the table on standard output and returns the
// exit code: 0 done, 1 the run failed (a worker died, the JSON file could not be written, the
// printf control was not exact), 2 bad usage (the message is on standard error).
int RunVerify(int argc, char** argv);

// ---- Reading and comparing decimal texts ----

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

// ---- Exact references (C library conversions; they run under the default x87 control word) ----

// The value's correctly rounded `count` significant digits (ties to even) as "d.ddde+XX", from
// an exact conversion: snprintf "%.*Le" for a REAL10, std::to_chars for a REAL8. The text
// buffer must hold 40 bytes; count is 1 to 30.
void ReferenceText(const Real10& value, int count, char* text);
void ReferenceText(double value, int count, char* text);

// The REAL10 nearest to a decimal text (strtold).
Real10 Real10FromText(const char* text);

// Whether the C library reads the text back (a comma read as the point, the whole text taken)
// within one step of the reference: between the readings of the reference's two neighbours on
// its grid, read in extended precision, which separates neighbours of up to 18 digits and of
// 19 digits below 2^63.
bool ReadsBack(const char* text, const char* reference);

// ---- The input mix ----

// Which values a row draws. Values lie in 2^lowExponent <= |v| < 2^(highExponent + 1), binary
// exponents of normal numbers; subnormal REAL8 values are drawn only where `subnormals` is set.
// `belowTwoTo63` keeps the first nineteen digits below 9223372036854775000.
struct InputRange {
  bool real10;  // REAL10 operands, else REAL8
  int digits;   // the routine's digit count: where halfway points lie
  int lowExponent;
  int highExponent;
  bool subnormals;
  bool belowTwoTo63;
};

struct VerifyInput {
  Real10 real10;  // the operand of a REAL10 row
  double real8;   // the operand of a REAL8 row
};

// The mix, by input index modulo 20: 8 uniform bit patterns (uniform exponent and
// significand within the range), 3 short decimals (1 to 6 digits, up to 8 after the point,
// "0.3", "123.456"), 3 values within 4 units in the last place of a halfway point of the last
// digit, 2 values within 4096 units in the last place of a power of ten, 2 whole numbers (bit
// length 1 to 53, or to 64 for REAL10), 2 subnormals (uniform bit patterns where the row
// takes them). Signs are random. A draw outside the range is drawn again.
inline constexpr int MixSlots = 20;
// The input with this index of the row with this salt: the same for every partition of the
// work, since it depends only on seed, salt and index.
VerifyInput DrawInput(const InputRange& range, uint64_t seed, uint32_t salt, uint64_t index);
// Whether the operand of the row lies within its range.
bool InRange(const InputRange& range, const VerifyInput& input);
