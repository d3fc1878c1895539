// Upper halves of exact products: the reciprocal multiplications of every digit generator and
// scaling step go through these two.
#pragma once
#include <cstdint>

#include "common/int128.h"

namespace floatbench::detail {

inline uint64_t MulHigh64(uint64_t a, uint64_t b) {
#ifdef __SIZEOF_INT128__
  return static_cast<uint64_t>((static_cast<unsigned __int128>(a) * b) >> 64);
#else
  return MulHigh64ByHalves(a, b);  // a 32-bit processor: four 32 x 32-bit products
#endif
}

inline uint32_t MulHigh32(uint32_t a, uint32_t b) {
  return static_cast<uint32_t>((static_cast<uint64_t>(a) * b) >> 32);
}

}  // namespace floatbench::detail
