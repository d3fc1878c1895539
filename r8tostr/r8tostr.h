// R8ToStr formatter: a REAL8 as decimal text with at most fifteen significant digits, worked out
// with integer arithmetic only (no floating-point and no division instruction), and the two
// routines it is built from. Nothing here keeps state; the scale tables are read-only, so every
// routine may be called from anywhere at any time.
#pragma once
#include <array>
#include <cstdint>

namespace floatbench {

// Digits of value, most significant first, then a zero byte; returns the digit count (1..20).
uint32_t U64ToStr(uint64_t value, char* buffer);          // buffer >= 21 bytes

struct R8Decimal { uint64_t significand; int32_t exponent; };  // 10^14 <= significand < 10^15

// The value of the finite, nonzero REAL8 bits (sign ignored) as significand x 10^exponent to
// fifteen significant digits: the correctly rounded significand, or one unit below it when the
// exact value lies at or barely above a half at the sixteenth digit.
R8Decimal R8ToDecimal(uint64_t bits);                     // finite, nonzero REAL8 bits

// The first half of R8ToDecimal, the binary exponent folded into the significand: for the same
// bits, significand x 10^exponent with 94447329657392904 <= significand <= 17976931348623159076,
// never above the exact value, and short of it by less than 4 units (up to 133 in the block of
// the smallest subnormals).
R8Decimal R8ScaleToDecimal(uint64_t bits);                // finite, nonzero REAL8 bits

// value as text: '-' when the sign bit is set (for every class of value), then "1.#INF",
// "1.#QNAN", "1.#SNAN", "0", or at most fifteen significant digits with a decimal comma and no
// trailing zeros after it; in exponent notation ("1,5e-005", "1e+016") when the integer part
// would need more than fifteen digits or the fraction more than three zeros after "0,". Writes
// the text and a zero byte; returns the text length.
uint32_t R8ToStr(double value, char* buffer);             // buffer >= 23 bytes; returns the length

// Scale factors, indexed from the lowest block q = BlockFirst and the lowest remainder
// r = RemFirst. With D(n) the smallest d such that 10^d > 2^n:
//   BlockScale[q - BlockFirst] = floor(2^(64 + 64q) / 10^D(64q)),  BlockDecExp = -D(64q),
//   RemScale[r - RemFirst]     = floor(2^(64 + r) / 10^D(r)),      RemDecExp   = D(r),
// except that the block q = -17 holds 0x4D32A036A252E400, its rule's value rounded to 53
// significant bits.
inline constexpr int32_t BlockFirst = -17, BlockCount = 33, RemFirst = -63, RemCount = 127;
extern const std::array<uint64_t, BlockCount> BlockScale;
extern const std::array<int32_t, BlockCount> BlockDecExp;
extern const std::array<uint64_t, RemCount> RemScale;
extern const std::array<int8_t, RemCount> RemDecExp;

}  // namespace floatbench
