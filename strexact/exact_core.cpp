// The exact decimal conversion: one product with a 128-bit power of ten decides almost every
// value; the few that lie too close to a halfway point go to exact integer arithmetic.
#include <bit>

#include "common/big_integer.h"
#include "strexact/strexact_internal.h"

namespace floatbench {

using namespace detail;

uint64_t ExactFallbackCount = 0;

namespace {

using Wide = UInt128;

// For the exact-tie test of scales -27 .. -1: m is a multiple of 5^g exactly when
// m x (5^g)^-1 mod 2^64 is at most floor((2^64 - 1) / 5^g).
constexpr int TieScaleMin = -27;  // 5^27 < 2^64 <= 5^28: no 64-bit m is a multiple of 5^28
struct FiveMultiples {
  uint64_t inverse[-TieScaleMin + 1];
  uint64_t limit[-TieScaleMin + 1];
};
constexpr FiveMultiples MakeFiveMultiples() {
  FiveMultiples table{};
  uint64_t inverseOfFive = 5;  // Newton's iteration doubles the correct low bits each step
  for (int i = 0; i < 6; ++i) inverseOfFive *= 2 - 5 * inverseOfFive;
  uint64_t power = 1;
  uint64_t inverse = 1;
  for (int g = 0; g <= -TieScaleMin; ++g) {
    table.inverse[g] = inverse;
    table.limit[g] = ~uint64_t{0} / power;
    power *= 5;
    inverse *= inverseOfFive;
  }
  return table;
}
constexpr FiveMultiples Fives = MakeFiveMultiples();
static_assert(Fives.inverse[27] * 7450580596923828125u == 1);

// The scales whose table entry is exact: 10^0 .. 10^55 (5^55 < 2^128).
constexpr int ExactScaleMax = 55;

// The rounding of x = |v| x 10^scale when its computed fraction lies within the error bound of
// one half (see DecimalOf): 1 to round `integer` = floor(x) up, 0 to keep it.
[[gnu::noinline]] uint64_t RoundsUpNearHalf(Binary v, int scale, uint64_t integer, uint64_t fraction) {
  // 2x = m x 5^scale x 2^twos (scale >= 0) or m x 2^twos / 5^-scale (scale < 0), with m the
  // significand. x is a tie exactly when 2x is an odd integer: the power of two must cancel the
  // trailing zeros of m, and for scale < 0 the power of five must divide m.
  const int twos = v.binade - 62 + scale;
  const bool cancels = std::countr_zero(v.significand) + twos == 0;
  bool tie = false;
  if (scale >= 0) {
    tie = cancels;
  } else if (scale >= TieScaleMin) {
    tie = cancels && v.significand * Fives.inverse[-scale] <= Fives.limit[-scale];
  }
  if (tie) return integer & 1;  // ties to even
  // No tie; with an exact entry the computed fraction is the fraction itself, and its top bit
  // says which side of one half it lies on.
  if (scale >= 0 && scale <= ExactScaleMax) return fraction >> 63;
  return CompareWithHalfway(v, scale, integer) > 0;  // never 0: the ties are all found above
}

}  // namespace

ExactDecimal detail::DecimalNearHalf(Binary v, int digits) {
  const int k = DecimalExponentOf(v);
  const int scale = digits - 1 - k;
  const Scaled x = ScaleByPowerOfTen(v, scale);
  return {x.integer + RoundsUpNearHalf(v, scale, x.integer, x.fraction), k};
}

// 2x - (2 integer + 1) with 2x = m x 5^scale x 2^twos (the fives and twos with negative exponent
// moved to the other side): two products of a 64-bit number with powers of five and two, of at
// most 65 + 11538 bits for the REAL10 range (5^4969 has 11538), compared limb by limb.
int detail::CompareWithHalfway(Binary v, int scale, uint64_t integer) {
  using Exact = BigInteger<ExactLimbs>;
  ++ExactFallbackCount;
  Exact twice = Exact::Of(v.significand);
  Exact halfway = Exact::Of(static_cast<Wide>(integer) * 2 + 1);
  const int twos = v.binade - 62 + scale;
  if (scale >= 0) {
    twice.MultiplyByPow5(scale);
  } else {
    halfway.MultiplyByPow5(-scale);
  }
  if (twos >= 0) {
    twice.ShiftLeft(twos);
  } else {
    halfway.ShiftLeft(-twos);
  }
  return twice < halfway ? -1 : twice == halfway ? 0 : 1;
}

Binary detail::BinaryOf(double value) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const int field = static_cast<int>(bits >> 52) & 0x7FF;
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  if (field != 0) return {(fraction | uint64_t{1} << 52) << 11, field - 1023};
  const int lead = std::countl_zero(fraction);  // subnormal: fraction x 2^-1074
  return {fraction << lead, -1011 - lead};
}

Binary detail::BinaryOf(float value) {
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  const int field = static_cast<int>(bits >> 23) & 0xFF;
  const uint64_t fraction = bits & ((uint32_t{1} << 23) - 1);
  if (field != 0) return {(fraction | uint64_t{1} << 23) << 40, field - 127};
  const int lead = std::countl_zero(fraction);  // subnormal: fraction x 2^-149
  return {fraction << lead, -86 - lead};
}

Binary detail::BinaryOf(int64_t value) {
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const int lead = std::countl_zero(magnitude);
  return {magnitude << lead, 63 - lead};
}

ExactDecimal ExactDigits(const Real10& value, int digits) { return DecimalOf(BinaryOf(value), digits); }
ExactDecimal ExactDigits(double value, int digits) { return DecimalOf(BinaryOf(value), digits); }
ExactDecimal ExactDigits(float value, int digits) { return DecimalOf(BinaryOf(value), digits); }
ExactDecimal ExactDigits(int64_t value, int digits) { return DecimalOf(BinaryOf(value), digits); }
ExactDecimal ExactDigits(int32_t value, int digits) {
  return DecimalOf(BinaryOf(int64_t{value}), digits);
}

}  // namespace floatbench
