// Exact ties from their integer form, near-ties by exact division of the halfway point.
#include "values/ties.h"

#include <bit>
#include <vector>

#include "values/splitmix64.h"
#include "common/big_integer.h"
#include "common/int128.h"

namespace floatbench::values {

using detail::BigInteger;
using detail::UInt128;

namespace {

// value = m x 2^e with 0 < m < 2^precision and minExponent <= e <= maxExponent; the decades
// of the smallest subnormal and of the largest finite value.
struct Format {
  int precision, minExponent, maxExponent, minDecade, maxDecade;
  const char* name;
};
constexpr Format Real4Format{24, -149, 104, -45, 38, "REAL4"};
constexpr Format Real8Format{53, -1074, 971, -324, 308, "REAL8"};
constexpr Format Real10Format{64, -16445, 16320, -4951, 4932, "REAL10"};

const Format& FormatOf(TieFormat format) {
  switch (format) {
    case TieFormat::Real4: return Real4Format;
    case TieFormat::Real8: return Real8Format;
    case TieFormat::Real10: break;
  }
  return Real10Format;
}

constexpr UInt128 Power(uint64_t base, int exponent) {
  UInt128 power = 1;
  for (int i = 0; i < exponent; ++i) power *= base;
  return power;
}

// A uniform draw below `bound` (at most 2^64), by the upper half of a product.
uint64_t Below(SplitMix64Stream& random, UInt128 bound) {
  return static_cast<uint64_t>((static_cast<UInt128>(random.Next()) * bound) >> 64);
}

// m x 2^e (m > 0 and below 2^(precision + 1), even when it reaches 2^precision; e at least the
// format's smallest), with m's leading bit moved to the top where the exponent allows.
void Normalise(const Format& format, UInt128& m, int& e) {
  while (m >> format.precision != 0) {
    m >>= 1;
    ++e;
  }
  while (m >> (format.precision - 1) == 0 && e > format.minExponent) {
    m <<= 1;
    --e;
  }
}

// A normal significand's leading bit lands on the exponent's lowest bit: the sum carries the
// subnormal with m = 2^(precision-1) into the smallest normal exponent by itself.
uint64_t IeeeBits(const Format& format, bool negative, UInt128 m, int e) {
  Normalise(format, m, e);
  const uint64_t magnitude = (static_cast<uint64_t>(e - format.minExponent) << (format.precision - 1)) +
                             static_cast<uint64_t>(m);
  return magnitude | static_cast<uint64_t>(negative) << (format.precision == 24 ? 31 : 63);
}

void Store(float& out, bool negative, UInt128 m, int e) {
  out = std::bit_cast<float>(static_cast<uint32_t>(IeeeBits(Real4Format, negative, m, e)));
}
void Store(double& out, bool negative, UInt128 m, int e) {
  out = std::bit_cast<double>(IeeeBits(Real8Format, negative, m, e));
}
void Store(Real10& out, bool negative, UInt128 m, int e) {
  Normalise(Real10Format, m, e);
  const uint64_t significand = static_cast<uint64_t>(m);
  const int biased = significand >> 63 ? e - Real10Format.minExponent + 1 : 0;
  out = MakeReal10(negative, biased, significand);
}

const Format& FormatOf(const float*) { return Real4Format; }
const Format& FormatOf(const double*) { return Real8Format; }
const Format& FormatOf(const Real10*) { return Real10Format; }

// The exact ties of one power of two: factor x o x 2^exponent for every odd o from low to high.
struct TieScale {
  UInt128 low, high, factor;
  int exponent;
  UInt128 Count() const { return (high - low) / 2 + 1; }
};

// A tie is N x 10^s with N of digits + 1 digits ending in 5. For s < 0 it is o x 2^s with
// N = o x 5^-s (o odd); for s >= 0, N = 5 x o' and the value is 5^(s+1) x o' x 2^s.
std::vector<TieScale> TieScales(const Format& format, int digits) {
  const UInt128 low = Power(10, digits), high = Power(10, digits + 1) - 1;
  const UInt128 significandMax = (UInt128{1} << format.precision) - 1;
  std::vector<TieScale> scales;
  int jMax = 1;  // the largest j first: the smallest values first
  while (Power(5, jMax + 1) <= high) ++jMax;
  for (int j = jMax; j >= 1; --j) {
    const UInt128 five = Power(5, j);
    UInt128 first = (low + five - 1) / five, last = high / five;
    if (last > significandMax) last = significandMax;
    first |= 1;
    if ((last & 1) == 0) --last;
    if (first <= last) scales.push_back({first, last, 1, -j});
  }
  const UInt128 least = 2 * Power(10, digits - 1) + 1;
  for (int s = 0;; ++s) {
    const UInt128 factor = Power(5, s + 1);
    UInt128 last = 2 * Power(10, digits) - 1;
    if (last > significandMax / factor) last = significandMax / factor;
    if (last < least) break;
    if ((last & 1) == 0) --last;
    scales.push_back({least, last, factor, s});
  }
  return scales;
}

UInt128 TieCount(const std::vector<TieScale>& scales) {
  UInt128 count = 0;
  for (const TieScale& scale : scales) count += 2 * scale.Count();  // both signs
  return count;
}

template <typename Value>
uint32_t DrawTiesOf(uint64_t seed, int digits, Value* values, uint32_t count) {
  const Format& format = FormatOf(values);
  const std::vector<TieScale> scales = TieScales(format, digits);
  uint32_t drawn = 0;
  if (TieCount(scales) <= count) {
    for (const TieScale& scale : scales)
      for (UInt128 o = scale.low; o <= scale.high; o += 2)
        for (const bool negative : {false, true}) Store(values[drawn++], negative, scale.factor * o, scale.exponent);
  } else {
    SplitMix64Stream random{seed};
    for (; drawn < count; ++drawn) {
      const TieScale& scale = scales[Below(random, scales.size())];
      const UInt128 o = scale.low + 2 * static_cast<UInt128>(Below(random, scale.Count()));
      Store(values[drawn], random.Next() >> 63, scale.factor * o, scale.exponent);
    }
  }
  for (uint32_t i = drawn; i < count; ++i) values[i] = values[i - drawn];
  return drawn;
}

// The limbs that hold a halfway point's numerator or denominator shifted by the format's
// exponents, with room for an estimate's error.
template <typename Value> constexpr int LimbsFor = 0;
template <> constexpr int LimbsFor<float> = 8;
template <> constexpr int LimbsFor<double> = 24;
template <> constexpr int LimbsFor<Real10> = 264;

// The halfway point N x 10^s as the nearest m x 2^e at or below it; false where the format holds
// it exactly, where it is below the smallest subnormal or where its upper neighbour is not finite.
template <int Limbs>
bool LowerNeighbour(const Format& format, UInt128 n, int s, UInt128& m, int& e) {
  using Big = BigInteger<Limbs>;
  Big numerator = Big::Of(n), denominator = Big::Of(1);
  if (s > 0) numerator.MultiplyByPow10(s);
  if (s < 0) denominator.MultiplyByPow10(-s);
  e = numerator.BitLength() - denominator.BitLength() - format.precision;
  bool exact = false;
  const auto divide = [&] {
    Big a = numerator, b = denominator;
    if (e < 0) a.ShiftLeft(-e);
    if (e > 0) b.ShiftLeft(e);
    m = a.DivideSmallQuotient(b);
    exact = a.IsZero();
  };
  divide();
  if (m >> format.precision != 0) {
    ++e;
    divide();
  }
  if (e < format.minExponent) {
    e = format.minExponent;
    divide();
  }
  if (exact || m == 0 || e > format.maxExponent) return false;
  return !(e == format.maxExponent && m + 1 == UInt128{1} << format.precision);
}

// Whether m x 2^e (m > 0) is itself an exact tie at the scale 10^s: m x 2^e / 10^s an integer
// that ends in 5, that is, odd and a multiple of 5. With m = r x 2^t x 5^u (r prime to 10) the
// quotient is r x 2^(t + e - s) x 5^(u - s).
bool ExactTieAt(UInt128 m, int e, int s) {
  int twos = 0, fives = 0;
  for (; m % 2 == 0; m /= 2) ++twos;
  for (; m % 5 == 0; m /= 5) ++fives;
  return twos + e == s && fives > s;
}

// A neighbour of a halfway point that is a tie of the same count itself, of that point's
// decade or, across a power of ten, of the one below.
bool EitherIsATie(UInt128 m, int e, int s) {
  for (const UInt128 neighbour : {m, m + 1})
    if (ExactTieAt(neighbour, e, s) || ExactTieAt(neighbour, e, s - 1)) return true;
  return false;
}

template <typename Value>
void DrawNearTiesOf(uint64_t seed, int digits, Value* values, uint32_t count) {
  const Format& format = FormatOf(values);
  SplitMix64Stream random{seed};
  // N x 10^s lies in [10^(digits + s), 10^(digits + 1 + s)): every s that can meet the range.
  const int firstDecade = format.minDecade - digits - 1, decades = format.maxDecade - digits - firstDecade + 1;
  const uint64_t tens = static_cast<uint64_t>(Power(10, digits - 1));
  for (uint32_t i = 0; i + 1 < count; i += 2) {
    UInt128 m;
    int e;
    UInt128 n;
    int s;
    do {
      n = 10 * static_cast<UInt128>(tens + Below(random, 9 * tens)) + 5;
      s = firstDecade + static_cast<int>(Below(random, decades));
    } while (!LowerNeighbour<LimbsFor<Value>>(format, n, s, m, e) || EitherIsATie(m, e, s));
    const bool negative = random.Next() >> 63;
    Store(values[i], negative, m, e);
    Store(values[i + 1], negative, m + 1, e);
  }
}

std::string Decade(int exponent) { return "1e" + std::to_string(exponent); }

}  // namespace

int TieDigitsMax(TieFormat format) { return format == TieFormat::Real4 ? 9 : 19; }

uint32_t DrawTies(uint64_t seed, int digits, float* values, uint32_t count) {
  return DrawTiesOf(seed, digits, values, count);
}
uint32_t DrawTies(uint64_t seed, int digits, double* values, uint32_t count) {
  return DrawTiesOf(seed, digits, values, count);
}
uint32_t DrawTies(uint64_t seed, int digits, Real10* values, uint32_t count) {
  return DrawTiesOf(seed, digits, values, count);
}

void DrawNearTies(uint64_t seed, int digits, float* values, uint32_t count) {
  DrawNearTiesOf(seed, digits, values, count);
}
void DrawNearTies(uint64_t seed, int digits, double* values, uint32_t count) {
  DrawNearTiesOf(seed, digits, values, count);
}
void DrawNearTies(uint64_t seed, int digits, Real10* values, uint32_t count) {
  DrawNearTiesOf(seed, digits, values, count);
}

std::string TiesDescription(TieFormat format, int digits, uint32_t count) {
  const Format& f = FormatOf(format);
  const std::vector<TieScale> scales = TieScales(f, digits);
  const UInt128 ties = TieCount(scales);
  const std::string what = " exact decimal ties of " + std::to_string(digits) + (digits == 1 ? " digit" : " digits") +
                           " as " + f.name + " (exact expansion of " + std::to_string(digits + 1) +
                           " significant digits, the last a 5)";
  if (ties <= count)
    return "all " + std::to_string(static_cast<uint64_t>(ties)) + what + ", repeated: " + f.name +
           " holds no more";
  // The smallest tie scale is o x 2^-j with N = o x 5^j of digits + 1 digits: at least
  // 10^digits / 10^j; the largest is below 10^(digits + 1 + s).
  return std::to_string(count) + " seeded" + what + ", " + Decade(digits + scales.front().exponent) +
         " <= |v| < " + Decade(digits + 1 + scales.back().exponent);
}

std::string NearTiesDescription(TieFormat format, int digits, uint32_t count) {
  const Format& f = FormatOf(format);
  return std::to_string(count) + " seeded " + f.name + " values: the nearest on both sides of " +
         std::to_string(count / 2) + " halfway points of " + std::to_string(digits) + "-digit decimals that " +
         f.name + " cannot hold, over its whole range, subnormals included";
}

}  // namespace floatbench::values
