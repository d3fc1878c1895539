// R8ToStr formatter: a REAL8 as decimal text with at most fifteen significant digits, worked out
// with integer arithmetic only (no floating-point and no division instruction), and the two
// routines it is built from. Nothing here keeps state; the scale tables are read-only, so every
// routine may be called from anywhere at any time.
#pragma once
#include <cstdint>

#include "common/real8.h"

namespace floatbench {

// Digits of value, most significant first, then a zero byte; returns the digit count (1..20).
uint32_t U64ToStr(uint64_t value, char* buffer);          // buffer >= 21 bytes

struct R8Decimal { uint64_t significand; int32_t exponent; };  // 10^14 <= significand < 10^15

// The value of the finite, nonzero REAL8 bits (sign ignored) as significand x 10^exponent to
// fifteen significant digits: the correctly rounded significand, or one unit below it when the
// exact value lies at or barely above a half at the sixteenth digit.
R8Decimal R8ToDecimal(uint64_t bits);                     // finite, nonzero REAL8 bits


// value (a REAL8, passed as its bits) as text: '-' when the sign bit is set (for every class of value), then "1.#INF",
// "1.#QNAN", "1.#SNAN", "0", or at most fifteen significant digits with a decimal comma and no
// trailing zeros after it; in exponent notation ("1,5e-005", "1e+016") when the integer part
// would need more than fifteen digits or the fraction more than three zeros after "0,". Writes
// the text and a zero byte; returns the text length.
uint32_t R8ToStr(Real8 value, char* buffer);              // buffer >= 23 bytes; returns the length


}  // namespace floatbench
