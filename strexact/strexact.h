// StrExact's decimal core: the significant digits of a binary value, every one of them correctly
// rounded.
//
// ExactDigits(value, d) gives, for d = 1 .. 19 and a finite non-zero value, the d significant
// digits of |value| rounded to nearest with ties to even, and the exact power of ten of the first
// one: digits = round(|value| x 10^(d - 1 - exponent)) with exponent = floor(log10 |value|), so
// 10^(d-1) <= digits <= 10^d, where 10^d means the rounding carried into the next power of ten
// (the value then rounds to 10^(exponent + 1)). Every finite REAL10 is taken, denormals included;
// an exponent field of 0 with the integer bit set (a pseudo-denormal) is read as the x87 unit
// reads it, significand x 2^-16445. Encodings the x87 unit refuses to compute with (a non-zero
// exponent field without the integer bit) are not values and must not be passed. The routines
// keep no state but ExactFallbackCount and may be called from anywhere; they use no floating-point
// instruction, no division instruction and no allocation.
#pragma once
#include <cstdint>

#include "common/real10.h"

namespace floatbench {

struct ExactDecimal {
  uint64_t digits;
  int exponent;
};

ExactDecimal ExactDigits(const Real10& value, int digits);
ExactDecimal ExactDigits(double value, int digits);
ExactDecimal ExactDigits(float value, int digits);
ExactDecimal ExactDigits(int64_t value, int digits);
ExactDecimal ExactDigits(int32_t value, int digits);

// How many conversions needed the exact big-integer fallback: those whose scaled value lies
// within about 2^-63 of a halfway point between two digit strings without being on it. Random
// inputs almost never do; the count only grows.
extern uint64_t ExactFallbackCount;

}  // namespace floatbench
