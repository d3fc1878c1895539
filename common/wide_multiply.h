// Upper halves of exact products: the reciprocal multiplications of every digit generator and
// scaling step go through these two, so a 32-bit build would change only this file (four
// 32 x 32-bit partial products with the middle column's carries for MulHigh64).
#pragma once
#include <cstdint>

namespace floatbench {

inline uint64_t MulHigh64(uint64_t a, uint64_t b) {
  return static_cast<uint64_t>((static_cast<unsigned __int128>(a) * b) >> 64);
}

inline uint32_t MulHigh32(uint32_t a, uint32_t b) {
  return static_cast<uint32_t>((static_cast<uint64_t>(a) * b) >> 32);
}

}  // namespace floatbench
