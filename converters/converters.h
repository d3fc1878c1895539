// Comparison converters: FloatToStr (seven significant digits of a REAL8 through the x87 unit)
// and dwtoa (signed 32-bit integers). Both write into the caller's buffer and keep no state
// beyond a static digit buffer and constant power tables. One thread at a time.
#pragma once
#include <cstdint>

#include "common/real8.h"

namespace floatbench {

// Writes at most 18 bytes ('-', sixteen digits, the terminator).
// Seven significant digits of the REAL8 (passed as its bits), rounded as the x87 unit scales
// them (53-bit products, ties to even): fixed notation with trailing zeros removed from 0.1 to
// below 10^7 ("0.30103", "3.141593"), whole numbers below 2^52 in full, otherwise
// "d.dddddde+ddd". Zero gives "0" and "-0", the infinities "1.#INF"/"-1.#INF", the NaNs
// "1.#QNAN" or "1.#SNAN" with '-' before when the sign bit is set. Touches BcdDigits and the x87 exception flags (cleared, then as its own work set
// them); uses at most two x87 registers and restores the caller's control word and stack.
void FloatToStr(Real8 value, char* buffer);

// Writes at most 12 bytes ("-2147483648" and the terminator).
// The decimal digits of value, '-' first when negative, no leading zeros ("0" for zero).
void dwtoa(int32_t value, char* buffer);


}  // namespace floatbench
