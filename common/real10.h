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

// The fields: the sign bit and the 15-bit biased exponent of signExponent (all ones for the
// infinities and NaNs, zero for zero and the denormals), and the significand's explicit
// integer bit, set in every normal number.
inline constexpr uint16_t Real10SignBit = 0x8000;
inline constexpr uint16_t Real10ExponentMask = 0x7FFF;
inline constexpr int Real10Bias = 16383;  // the biased exponent of [1, 2)
inline constexpr uint64_t Real10IntegerBit = uint64_t{1} << 63;

constexpr bool IsNegative(const Real10& v) { return (v.signExponent & Real10SignBit) != 0; }
constexpr int BiasedExponent(const Real10& v) { return v.signExponent & Real10ExponentMask; }

constexpr Real10 MakeReal10(bool negative, int biasedExponent, uint64_t significand) {
  return Real10{significand,
                static_cast<uint16_t>((negative ? Real10SignBit : 0) | biasedExponent)};
}

}  // namespace floatbench
