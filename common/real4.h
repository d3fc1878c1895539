// A REAL4 as the routines take it: by value, as its 32 bits, for the reason Real8 gives (a
// 32-bit compiler may copy a float argument through the x87 unit, which quiets a signalling NaN).
#pragma once
#include <bit>
#include <cstdint>

namespace floatbench {

struct Real4 {
  uint32_t bits;

  constexpr Real4(const float& value) : bits(std::bit_cast<uint32_t>(value)) {}
  explicit constexpr Real4(uint32_t valueBits) : bits(valueBits) {}
};
static_assert(sizeof(Real4) == 4);

}  // namespace floatbench
