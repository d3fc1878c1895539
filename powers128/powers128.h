// The powers of ten of 128 bits that StrExact scales by and Str decides its decimal exponent
// with, and the binary form of a value they are applied to. The table is computed by the compiler
// from exact big integers (powers128.cpp); nothing here runs a floating-point instruction.
#pragma once
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "common/int128.h"
#include "common/real10.h"

namespace floatbench::detail {

// A finite non-zero magnitude as significand x 2^(binade - 63), the significand's top bit set:
// binade = floor(log2 |v|).
struct Binary {
  uint64_t significand;
  int binade;
};

// The binades of finite REAL10 values: 2^-16445, the smallest denormal, to 2^16383.
inline constexpr int BinadeMin = -16445;
inline constexpr int BinadeMax = 16383;

// A finite non-zero REAL10 of an encoding the x87 unit computes with: a normal number, a
// denormal or a pseudo-denormal (significand x 2^-16445, as the unit reads it).
inline Binary BinaryOf(const Real10& value) {
  const int field = BiasedExponent(value);
  if (field != 0) return {value.significand, field - Real10Bias};
  const int lead = std::countl_zero(value.significand);
  return {value.significand << lead, 1 - Real10Bias - lead};
}

// Powers of ten for p = PowerMin .. PowerMax, each as the 128-bit T(p) = ceil(10^p x 2^(127 - B(p)))
// with B(p) = floor(log2 10^p), so that 2^127 <= T(p) < 2^128; exact for p = 0 .. 55. The range
// holds every scale factor 10^(d - 1 - k) for d = 1 .. 19 digits and k = floor(log10 |v|) of a
// finite REAL10, and every 10^(k + 1) the exponent test compares with.
struct Power128 {
  uint64_t high;
  uint64_t low;
};
inline constexpr int PowerMin = -4951;
inline constexpr int PowerMax = 4969;
inline constexpr int PowerCount = PowerMax - PowerMin + 1;
extern const std::array<Power128, PowerCount> Powers128;

inline const Power128& PowerOfTen(int p) { return Powers128[static_cast<std::size_t>(p - PowerMin)]; }

// B(p) = floor(log2 10^p) for p = PowerMin .. PowerMax, and floor(log10 2^b) for b = BinadeMin ..
// BinadeMax: products with a rounded logarithm, both checked exactly over those ranges where the
// table is built.
constexpr int BinadeOfPowerOfTen(int p) {
  return static_cast<int>((int64_t{p} * 913124641741) >> 38);  // log2(10) x 2^38, rounded down
}
constexpr int DecimalExponentOfBinade(int b) {
  return static_cast<int>((int64_t{b} * 1292913986) >> 32);  // log10(2) x 2^32, rounded down
}

// floor(log10 |v|) of a finite non-zero value, exactly.
//
// With 2^b <= |v| < 2^(b+1), k = floor(log10 2^b) or one more, and one more exactly when
// |v| >= 10^(k+1). That can hold only when 10^(k+1) lies in the same binade b, and then it reads
// m >= ceil(10^(k+1) / 2^(b-63)): T(k+1) is ceil(10^(k+1) / 2^(b-63) x 2^64), a whole number of
// 2^64 exactly when its low half is 0, so the bound is high + (low != 0). No estimate, no repair.
// The bound less one is kept per binade, 2^64 - 1 where no power of ten lies in it, so that one
// load and one comparison decide, with no jump on which binades hold a power.
inline constexpr int BinadeCount = BinadeMax - BinadeMin + 1;
extern const std::array<uint64_t, BinadeCount> BelowNextPower;

inline int DecimalExponentOf(Binary v) {
  return DecimalExponentOfBinade(v.binade) + (v.significand > BelowNextPower[v.binade - BinadeMin]);
}

// ExactLimbs: 183 limbs of 64 bits hold 5^PowerMax times any 65-bit number (the fallback's
// products) and 2^11648 (the table build's numerator for the reciprocals).
inline constexpr int ExactLimbs = 183;

}  // namespace floatbench::detail
