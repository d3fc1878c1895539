// Every quantity is scaled by one power of ten, 10^(width - 1 - E) with E the decade of the
// value, so that the value's neighbours' midpoints, the candidate texts of every digit count and
// the judged text become integers or floors of exact rationals of `width` digits or so.
#include "judge/shortest.h"

#include <bit>

#include "common/big_integer.h"
#include "common/int128.h"
#include "judge/digits.h"
#include "judge/reference.h"

namespace floatbench {

using detail::BigInteger;
using detail::UInt128;

namespace {

constexpr int TextDigitsMax = 34;  // 10^34 times the scale's room of two digits fits 128 bits

// A decimal text: (-1)^negative x digits x 10^exponent, `count` significant digits.
struct Decimal {
  bool negative;
  UInt128 digits;
  int exponent;
  int count;
};

bool ReadDecimal(const char* text, Decimal& decimal) {
  DecimalText read;
  if (!ReadDecimalText(text, &read) || read.significant > TextDigitsMax) return false;
  decimal = {read.negative, 0, read.exponent - read.significant + 1, read.significant};
  for (int i = 0; i < read.significant; ++i) decimal.digits = decimal.digits * 10 + static_cast<unsigned>(read.digits[i] - '0');
  return true;
}

// value = m x 2^e; the types' precisions and smallest exponents, and the digits a shortest text
// can need.
struct Binary {
  bool negative;
  uint64_t m;
  int e;
};
struct Format {
  int precision, minExponent, shortestMax;
};
constexpr Format Real4Format{24, -149, 9};
constexpr Format Real8Format{53, -1074, 17};
constexpr Format Real10Format{64, -16445, 21};

constexpr UInt128 Pow10(int n) {
  UInt128 power = 1;
  for (int i = 0; i < n; ++i) power *= 10;
  return power;
}

// floor(x x 2^twos x 10^tens) for a small x, and whether it is exact; the result must fit 128
// bits.
template <int Limbs>
UInt128 ScaledFloor(UInt128 x, int twos, int tens, bool& exact) {
  using Big = BigInteger<Limbs>;
  Big a = Big::Of(x);
  if (tens >= 0) {
    a.MultiplyByPow5(tens);
    const int position = twos + tens;
    if (position >= 0) {
      a.ShiftLeft(position);
      exact = true;
      return a.Bits128(0);
    }
    const UInt128 floor = a.Bits128(-position);
    Big below = Big::Of(floor);
    below.ShiftLeft(-position);
    exact = below == a;
    return floor;
  }
  Big b = Big::Of(1);
  b.MultiplyByPow5(-tens);
  const int position = twos + tens;
  if (position >= 0) a.ShiftLeft(position);
  else b.ShiftLeft(-position);
  const UInt128 floor = a.DivideSmallQuotient(b);
  exact = a.IsZero();
  return floor;
}

// A rational scaled as its floor and whether it is exact.
struct Scaled {
  UInt128 floor;
  bool exact;
};

// The decades a value's texts are read in, from about log10 of m x 2^e.
int DecadeEstimate(const Binary& b) {
  const int bits = static_cast<int>(std::bit_width(b.m)) - 1 + b.e;
  return static_cast<int>((static_cast<int64_t>(bits) * 78913) >> 18);  // x log10(2), floored
}

template <int Limbs>
ShortestVerdict Judge(const Format& format, const Binary& value, const char* text) {
  Decimal decimal;
  if (!ReadDecimal(text, decimal)) return ShortestVerdict::Unreadable;
  if (decimal.negative != value.negative) return ShortestVerdict::NotReadBack;
  if (value.m == 0 || decimal.count == 0)
    return value.m == 0 && decimal.count == 0 ? ShortestVerdict::Right : ShortestVerdict::NotReadBack;

  // The value's decade E, exactly: floor(v x 10^(width - 1 - E)) has `width` digits.
  int decade = DecadeEstimate(value);
  int width = format.shortestMax + 2;
  Scaled v;
  for (;;) {
    v.floor = ScaledFloor<Limbs>(value.m, value.e, width - 1 - decade, v.exact);
    if (v.floor < Pow10(width - 1)) --decade;
    else if (v.floor >= Pow10(width)) ++decade;
    else break;
  }
  // A text that reads back lies within a factor of two of the value.
  const int textDecade = decimal.exponent + decimal.count - 1;
  if (textDecade < decade - 1 || textDecade > decade + 1) return ShortestVerdict::NotReadBack;
  // Wide enough for the text's last digit, with room for the midpoint of the longest candidates.
  if (decade - decimal.exponent + 1 > width) {
    width = decade - decimal.exponent + 1;
    v.floor = ScaledFloor<Limbs>(value.m, value.e, width - 1 - decade, v.exact);
  }
  const int tens = width - 1 - decade;
  const UInt128 judged = decimal.digits * Pow10(decimal.exponent + tens);

  // The values that round to this one: between the midpoints with its neighbours, both included
  // when m is even; the lower neighbour is nearer at a power of two above the smallest exponent.
  const bool narrow = value.m == uint64_t{1} << (format.precision - 1) && value.e > format.minExponent;
  const UInt128 center = static_cast<UInt128>(value.m) << 2;
  Scaled low, high;
  low.floor = ScaledFloor<Limbs>(center - (narrow ? 1 : 2), value.e - 2, tens, low.exact);
  high.floor = ScaledFloor<Limbs>(center + 2, value.e - 2, tens, high.exact);
  const bool inclusive = value.m % 2 == 0;
  const auto readsBack = [&](UInt128 x) {
    const bool aboveLow = x > low.floor || (x == low.floor && low.exact && inclusive);
    const bool belowHigh = high.exact ? x < high.floor || (x == high.floor && inclusive) : x <= high.floor;
    return aboveLow && belowHigh;
  };
  if (!readsBack(judged)) return ShortestVerdict::NotReadBack;

  // The fewest digits that read back, and the closest text of that many.
  for (int count = 1; count < width; ++count) {
    const UInt128 step = Pow10(width - count);
    const UInt128 below = v.floor / step * step, above = below + step;
    const bool belowReads = readsBack(below), aboveReads = readsBack(above);
    if (!belowReads && !aboveReads) continue;
    if (decimal.count > count) return ShortestVerdict::NotShortest;
    UInt128 closest = belowReads ? below : above;
    if (belowReads && aboveReads) {
      const UInt128 middle = below + step / 2;
      const bool belowMiddle = v.floor < middle, atMiddle = v.floor == middle && v.exact;
      const bool belowEven = (below / step) % 2 == 0;
      closest = belowMiddle || (atMiddle && belowEven) ? below : above;
    }
    return judged == closest ? ShortestVerdict::Right : ShortestVerdict::NotClosest;
  }
  return ShortestVerdict::NotShortest;  // not reached: `width` digits always read back
}

template <typename Value>
void FewestThatReadBack(const Value& value, char* reference) {
  for (int count = 1; count < 21; ++count) {
    ReferenceText(value, count, reference);
    if (JudgeShortest(value, reference) != ShortestVerdict::NotReadBack) return;
  }
  ReferenceText(value, 21, reference);
}

// The limbs that hold 5^(tens) x 2^(twos) of the widest scalings a type meets.
constexpr int Real4Limbs = 8, Real8Limbs = 24, Real10Limbs = 200;

}  // namespace

ShortestVerdict JudgeShortest(float value, const char* text) {
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  const int biased = static_cast<int>(bits >> 23 & 0xFF);
  const uint64_t fraction = bits & 0x7FFFFF;
  const Binary binary{bits >> 31 != 0, biased == 0 ? fraction : fraction | 1u << 23, (biased == 0 ? 1 : biased) - 150};
  return Judge<Real4Limbs>(Real4Format, binary, text);
}

ShortestVerdict JudgeShortest(double value, const char* text) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const int biased = static_cast<int>(bits >> 52 & 0x7FF);
  const uint64_t fraction = bits & 0xFFFFFFFFFFFFFu;
  const Binary binary{bits >> 63 != 0, biased == 0 ? fraction : fraction | uint64_t{1} << 52,
                      (biased == 0 ? 1 : biased) - 1075};
  return Judge<Real8Limbs>(Real8Format, binary, text);
}

ShortestVerdict JudgeShortest(const Real10& value, const char* text) {
  const int biased = BiasedExponent(value);
  const Binary binary{IsNegative(value), value.significand, (biased == 0 ? 1 : biased) - Real10Bias - 63};
  return Judge<Real10Limbs>(Real10Format, binary, text);
}

void ShortestReference(float value, char* reference) { FewestThatReadBack(value, reference); }
void ShortestReference(double value, char* reference) { FewestThatReadBack(value, reference); }
void ShortestReference(const Real10& value, char* reference) { FewestThatReadBack(value, reference); }

uint64_t ShortestSteps(ShortestVerdict verdict) {
  switch (verdict) {
    case ShortestVerdict::Right: return 0;
    case ShortestVerdict::NotReadBack: return NotReadBack;
    case ShortestVerdict::NotShortest: return NotShortest;
    case ShortestVerdict::NotClosest: return NotClosest;
    case ShortestVerdict::Unreadable: break;
  }
  return Unreadable;
}

}  // namespace floatbench
