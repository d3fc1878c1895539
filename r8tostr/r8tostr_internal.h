// R8ToStr's internals, for its own sources and its tests: the scaling step and its tables.
#pragma once
#include <array>
#include <cstdint>

#include "r8tostr/r8tostr.h"

namespace floatbench::detail {

// The first half of R8ToDecimal, the binary exponent folded into the significand: for the same
// bits, significand x 10^exponent with 94447329657392904 <= significand <= 17976931348623159076,
// never above the exact value, and short of it by less than 4 units (up to 133 in the block of
// the smallest subnormals).
R8Decimal R8ScaleToDecimal(uint64_t bits);                // finite, nonzero REAL8 bits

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

}  // namespace floatbench::detail
