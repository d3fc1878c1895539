// Comparison converters: FloatToStr (seven significant digits of a REAL8 through the x87 unit)
// and dwtoa (signed 32-bit integers). Both write into the caller's buffer and keep no state
// beyond the static BcdDigits and the constant power tables. One thread at a time.
#pragma once
#include <array>
#include <cstdint>

#include "common/real10.h"

namespace floatbench {

// Writes at most 18 bytes ('-', sixteen digits, the terminator).
// Seven significant digits, rounded as the x87 unit scales them (53-bit products, ties to even):
// fixed notation with trailing zeros removed from 0.1 to below 10^7 ("0.30103", "3.141593"),
// whole numbers below 2^52 in full, otherwise "d.dddddde+ddd". Zero gives "0" and "-0", the
// infinities "1.#INF"/"-1.#INF", the NaNs "1.#QNAN" or "1.#SNAN" with '-' before when the sign
// bit is set. Touches BcdDigits and the x87 exception flags (cleared, then as its own work set
// them); uses at most two x87 registers and restores the caller's control word and stack.
void FloatToStr(double value, char* buffer);

// Writes at most 12 bytes ("-2147483648" and the terminator).
// The decimal digits of value, '-' first when negative, no leading zeros ("0" for zero).
void dwtoa(int32_t value, char* buffer);

// value times 10^power (power >= 0) or value divided by 10^-power (power < 0), every product
// and the quotient rounded under the x87 control word in force. |power| <= 4863. Uses two x87
// registers and leaves the stack as found.
Real10 ScaleByPow10(Real10 value, int32_t power);

// value must not be negative and must be below 10^18 once rounded to an integer; the packed-BCD
// store rounds it by the control word in force. Fills all 18 characters of BcdDigits with the
// digits of that integer, most significant first, leading zeros included. Uses one x87 register.
void UnpackBcd(Real10 value);

// The digits of the latest UnpackBcd, no terminator; the last one is the units digit.
extern char BcdDigits[18];

// Each power of ten rounded to the nearest 64-bit significand, ties to even; entry k - 1 holds
// the k-th power: Pow10Low 10^1..10^15, Pow10Mid 10^16..10^240 in steps of 16, Pow10High
// 10^256..10^4608 in steps of 256. The entries up to 10^27 are exact.
extern const std::array<Real10, 15> Pow10Low;
extern const std::array<Real10, 15> Pow10Mid;
extern const std::array<Real10, 18> Pow10High;

}  // namespace floatbench
