// The x87 extended format as it lies in memory: 64-bit significand with its explicit leading
// bit, then sign and 15-bit exponent. Ten bytes, no padding, so that arrays of it are tables of
// REAL10 entries (a long double takes 16 bytes and is the compiler's, not ours).
#pragma once
#include <cstdint>

namespace floatbench {

struct Real10 {
  uint64_t significand;
  uint16_t signExponent;
} __attribute__((packed));
static_assert(sizeof(Real10) == 10);

constexpr bool operator==(const Real10& a, const Real10& b) {
  return a.significand == b.significand && a.signExponent == b.signExponent;
}

}  // namespace floatbench
