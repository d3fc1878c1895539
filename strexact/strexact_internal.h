// Inside StrExact's conversion, for its own files and the tests: the binary form of a value, the
// table of 128-bit powers of ten, the formulas that index it, the fast conversion and the exact
// fallback behind it.
#pragma once
#include <array>
#include <cstdint>

#include "common/int128.h"
#include "strexact/strexact.h"

namespace floatbench {

// A finite non-zero magnitude as significand x 2^(binade - 63), the significand's top bit set:
// binade = floor(log2 |v|).
struct Binary {
  uint64_t significand;
  int binade;
};

// The binades of finite REAL10 values: 2^-16445, the smallest denormal, to 2^16383.
inline constexpr int BinadeMin = -16445;
inline constexpr int BinadeMax = 16383;

Binary BinaryOf(const Real10& value);  // finite, non-zero, an encoding the x87 unit computes with
Binary BinaryOf(double value);         // finite, non-zero
Binary BinaryOf(float value);          // finite, non-zero
Binary BinaryOf(int64_t value);        // non-zero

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

inline const Power128& PowerOfTen(int p) { return Powers128[p - PowerMin]; }

// B(p) = floor(log2 10^p) for p = PowerMin .. PowerMax, and floor(log10 2^b) for b = BinadeMin ..
// BinadeMax: products with a rounded logarithm, both checked exactly over those ranges where the
// table is built.
constexpr int BinadeOfPowerOfTen(int p) {
  return static_cast<int>((int64_t{p} * 913124641741) >> 38);  // log2(10) x 2^38, rounded down
}
constexpr int DecimalExponentOfBinade(int b) {
  return static_cast<int>((int64_t{b} * 1292913986) >> 32);  // log10(2) x 2^32, rounded down
}

// The conversion of ExactDigits on the binary form; the same contract.
ExactDecimal DecimalOf(Binary value, int digits);

// Its first step: floor(log10 |v|), exactly.
//
// With 2^b <= |v| < 2^(b+1), k = floor(log10 2^b) or one more, and one more exactly when
// |v| >= 10^(k+1). That can hold only when 10^(k+1) lies in the same binade b, and then it reads
// m >= ceil(10^(k+1) / 2^(b-63)): T(k+1) is ceil(10^(k+1) / 2^(b-63) x 2^64), a whole number of
// 2^64 exactly when its low half is 0, so the bound is high + (low != 0). No estimate, no repair.
inline int DecimalExponentOf(Binary v) {
  const int k = DecimalExponentOfBinade(v.binade);
  const Power128& next = PowerOfTen(k + 1);
  return k + (BinadeOfPowerOfTen(k + 1) == v.binade && v.significand >= next.high + (next.low != 0));
}

// Its second step: x = |v| x 10^scale, for a scale that puts x in [1, 2^64), as its integer part
// and the 64 bits below the binary point, `fraction`, with
//     2^64 (x - integer) - fraction in (-1.09, 2), and in [0, 2) for scale = 0 .. 55.
//
// x = |v| x 10^f is m x 2^(b-63) x T(f) x 2^(B(f)-127): the 192-bit product P = m x T(f) with its
// binary point at bit 190 - b - B(f) = 64 + shift. P >= 2^190 and 1 <= x < 2^64 put shift in
// 63 .. 127, so the integer part and the 64 bits below the point come from P >> 64 alone, but
// for the lowest of those 64 bits at shift 63 (bit 63 of P), which is left out.
// Error bound: T(f) >= 2^127 lies less than one unit above the exact 10^f x 2^(127-B(f)), so the
// computed x' = P / 2^(64 + shift) satisfies x <= x' < x (1 + 2^-127) < x + 1.09 x 2^-64 for
// x < 2^64 (x' = x for f = 0 .. 55, where T(f) is exact); and the fraction of x' lies in
// [fraction, fraction + 2) x 2^-64, the 2 for the bit left out.
struct Scaled {
  uint64_t integer;
  uint64_t fraction;
};
// The shift of P >> 64 by 63 .. 127 is taken as a shift of its upper word by 0 .. 63, apart from
// the one case 63, where x >= 2^63 (19 digits from 9.22e18 on).
inline Scaled ScaleByPowerOfTen(Binary v, int scale) {
  using Wide = UInt128;
  const Power128& t = PowerOfTen(scale);
  const Wide low = static_cast<Wide>(v.significand) * t.low;
  const Wide high = static_cast<Wide>(v.significand) * t.high + (low >> 64);  // P >> 64
  const auto upper = static_cast<uint64_t>(high >> 64);
  const auto lower = static_cast<uint64_t>(high);
  const int shift = 126 - v.binade - BinadeOfPowerOfTen(scale);
  if (shift == 63) [[unlikely]] return {upper << 1 | lower >> 63, lower << 1};
  const int r = shift - 64;  // (upper << 1) << (63 - r): the bits of upper below the point, none for r = 0
  return {upper >> r, (upper << 1) << (63 - r) | lower >> r};
}

// The fallback: the sign of |v| x 10^scale - (integer + 1/2), computed exactly with big integers
// (-1 below, 0 on it, 1 above). Counts its runs in ExactFallbackCount. For the finite REAL10
// values at the scales 10^(d-1-k) of their d = 1 .. 19 digits, and any integer below 2^64: the
// products then stay within ExactLimbs.
//
// ExactLimbs: 183 limbs of 64 bits hold 5^PowerMax times any 65-bit number (the fallback's
// products) and 2^11648 (the table build's numerator for the reciprocals).
inline constexpr int ExactLimbs = 183;
int CompareWithHalfway(Binary value, int scale, uint64_t integer);

}  // namespace floatbench
