// A REAL8 as the routines take it: by value, as its 64 bits. A caller's double converts on its
// own, read through its address, so the value reaches the routine by integer moves only: a
// 32-bit compiler copies a double argument through the x87 unit (fldl, fstpl), and that load
// quiets a signalling NaN.
#pragma once
#include <bit>
#include <cstdint>

namespace floatbench {

struct Real8 {
  uint64_t bits;

  constexpr Real8(const double& value) : bits(std::bit_cast<uint64_t>(value)) {}
  explicit constexpr Real8(uint64_t valueBits) : bits(valueBits) {}
};
static_assert(sizeof(Real8) == 8);

}  // namespace floatbench
