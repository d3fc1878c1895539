// Inside StrExact's conversion, for its own files and the tests: the binary form of the other
// types, the fast conversion and the exact fallback behind it (the powers of ten it scales by are
// in powers128.h).
#pragma once
#include <cstdint>

#include "common/int128.h"
#include "powers128/powers128.h"
#include "strexact/strexact.h"

namespace floatbench::detail {

// Beside BinaryOf(const Real10&) of powers128.h:
Binary BinaryOf(double value);   // finite, non-zero
Binary BinaryOf(float value);    // finite, non-zero
Binary BinaryOf(int64_t value);  // non-zero

// The conversion of ExactDigits on the binary form (DecimalOf, below); the same contract.
//
// Its first step is DecimalExponentOf (powers128.h), the exact decimal exponent.
//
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

// Its third step, the rounding, from the bound of ScaleByPowerOfTen: x lies surely below
// integer + 1/2 when fraction <= 2^63 - 2 and surely above it when fraction >= 2^63 + 2 (and then
// below integer + 3/2). Only fraction = 2^63 - 1, 2^63 and 2^63 + 1 leave it open: x lies then
// within 2^-63 of the halfway point, `integer` is floor(x), and DecimalNearHalf decides exactly.
// Random inputs get there with a probability of 3 in 2^64.
//
// DecimalByProduct: the three steps, into `decimal`; true where the product decides, false
// where it leaves the rounding open (and `decimal` is then no answer).
inline bool DecimalByProduct(Binary v, int digits, ExactDecimal& decimal) {
  constexpr uint64_t Half = uint64_t{1} << 63;  // 1/2 as a 64-bit fraction
  const int k = DecimalExponentOf(v);
  const Scaled x = ScaleByPowerOfTen(v, digits - 1 - k);
  decimal = {x.integer + (x.fraction >> 63), k};
  return x.fraction - (Half - 1) > 2;
}

// The conversion where the product leaves the rounding open: out of line, and reached by a tail
// call, so that DecimalOf's own path, inlined into its callers, stays short.
[[gnu::cold, gnu::noinline]] ExactDecimal DecimalNearHalf(Binary v, int digits);

inline ExactDecimal DecimalOf(Binary v, int digits) {
  ExactDecimal decimal;
  if (DecimalByProduct(v, digits, decimal)) [[likely]] return decimal;
  return DecimalNearHalf(v, digits);
}

// The fallback: the sign of |v| x 10^scale - (integer + 1/2), computed exactly with big integers
// (-1 below, 0 on it, 1 above). Counts its runs in ExactFallbackCount. For the finite REAL10
// values at the scales 10^(d-1-k) of their d = 1 .. 19 digits, and any integer below 2^64: the
// products then stay within ExactLimbs (powers128.h).
int CompareWithHalfway(Binary value, int scale, uint64_t integer);

}  // namespace floatbench::detail
