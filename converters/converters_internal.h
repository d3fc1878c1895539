// FloatToStr's internals, for its own sources and its tests: the scaling, the packed-decimal
// store and the power tables.
#pragma once
#include <array>
#include <cstdint>

#include "common/real10.h"

namespace floatbench::detail {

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
// 10^256..10^4608 in steps of 256. The entries up to 10^27 are exact. One object, so that the
// scaling reaches all three from one base register (32-bit x86 has few).
struct Pow10Tables {
  std::array<Real10, 15> low;
  std::array<Real10, 15> mid;
  std::array<Real10, 18> high;
};
extern const Pow10Tables ScalePowers;
inline constexpr const std::array<Real10, 15>& Pow10Low = ScalePowers.low;
inline constexpr const std::array<Real10, 15>& Pow10Mid = ScalePowers.mid;
inline constexpr const std::array<Real10, 18>& Pow10High = ScalePowers.high;

}  // namespace floatbench::detail
