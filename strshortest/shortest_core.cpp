// The shortest digits: one 64 x 128-bit product with a power of ten gives the value and its
// rounding interval in a scale where the interval is 1 to 10 units wide; the candidates are the
// two multiples of ten around the value, then the two integers around it. Each is tested against
// the interval's ends on the product, and where the product is too close to tell, exactly.
#include <bit>

#include "common/big_integer.h"
#include "common/wide_multiply.h"
#include "powers128/powers128.h"
#include "strshortest/strshortest_internal.h"

namespace floatbench::detail {

uint64_t ShortestExactCount = 0;

namespace {

// Fixed point with 56 fraction bits: the scaled values reach 2^71 (c < 2^64 times a unit below
// 100), so they fit 128 bits.
constexpr int FractionBits = 56;
constexpr UInt128 One = UInt128{1} << FractionBits;
// How far the products may lie from the exact values, in units of 2^-56: the entry's excess
// (below 2^-127 relative) and the truncations, each under one unit.
constexpr uint64_t Error = 4;

// sign(a x 2^twos - n x 10^tens), exactly, in `Limbs` limbs: the powers of five and two with
// negative exponents moved to the other side.
template <int Limbs>
int CompareIn(UInt128 a, int twos, UInt128 n, int tens) {
  using Exact = BigInteger<Limbs>;
  Exact left = Exact::Of(a);
  Exact right = Exact::Of(n);
  if (tens >= 0) {
    right.MultiplyByPow5(tens);
  } else {
    left.MultiplyByPow5(-tens);
  }
  twos -= tens;
  if (twos >= 0) {
    left.ShiftLeft(twos);
  } else {
    right.ShiftLeft(-twos);
  }
  return left < right ? -1 : left == right ? 0 : 1;
}

// The same in four limbs where both sides fit them (a below 2^66 and n below 2^72, 5^f below
// 2^(3f)): values near 1, where these comparisons come most often, as the products there are
// often exact and land on an end. Elsewhere within the REAL10 range the products stay within
// ExactLimbs (as those of StrExact's fallback: 5^4952 times 66 bits, 2^11500 times 72 bits).
[[gnu::noinline]] int CompareExactly(UInt128 a, int twos, UInt128 n, int tens) {
  ++ShortestExactCount;
  const int fives = tens < 0 ? -tens : tens;
  const int shift = twos - tens < 0 ? tens - twos : twos - tens;
  if (72 + 3 * fives + shift <= 4 * 64) return CompareIn<4>(a, twos, n, tens);
  return CompareIn<ExactLimbs>(a, twos, n, tens);
}

// floor(n / 10) for n < 2^72, by multiply-high: the quotient of n / 2^8 by 10, then of its
// remainder with the low 8 bits (below 2560: x x ceil(2^19 / 10) / 2^19, exact below 2^18).
UInt128 DivideBy10(UInt128 n) {
  const auto high = static_cast<uint64_t>(n >> 8);
  const uint64_t quotient = MulHigh64(high, 0xCCCCCCCCCCCCCCCD) >> 3;
  const auto rest = static_cast<uint32_t>((high - quotient * 10) << 8 | (static_cast<uint32_t>(n) & 0xFF));
  return (UInt128{quotient} << 8) + ((rest * 0xCCCDu) >> 19);
}

struct PowersOfTen128 {
  UInt128 value[22];
};
constexpr PowersOfTen128 MakePowers() {
  PowersOfTen128 table{};
  table.value[0] = 1;
  for (int i = 1; i < 22; ++i) table.value[i] = table.value[i - 1] * 10;
  return table;
}
constexpr PowersOfTen128 Pow10Wide = MakePowers();  // 10^0 .. 10^21

// n x 10^k without its trailing zeros, with its digit count and the exponent of its first digit.
ShortestDecimal Trimmed(UInt128 n, int k) {
  for (UInt128 q = DivideBy10(n); q * 10 == n; q = DivideBy10(n)) {
    n = q;
    ++k;
  }
  // floor(log10 2^(bits - 1)) + 1 digits (1233 / 4096 just above log10 2), or one more.
  const auto high = static_cast<uint64_t>(n >> 64);
  const int bits = high != 0 ? 128 - std::countl_zero(high) : 64 - std::countl_zero(static_cast<uint64_t>(n));
  int count = ((bits - 1) * 1233 >> 12) + 1;
  count += n >= Pow10Wide.value[count];
  return {n, count, k + count - 1};
}

}  // namespace

// With k = floor(log10 2^q), the unit 2^q / 10^k lies in [1, 10): X = v / 10^k and the interval
// [L, U] = [X - h', X + h] with h = unit / 2 (h' = h, or h / 2 where the lower neighbour is
// closer) is less than 10 wide, so it holds at most one multiple of ten; that one (the multiple
// below X or the one above) has the fewest digits if it is there. Otherwise the interval, at
// least 1 wide when h' = h, holds floor(X) or floor(X) + 1, and the closer of those inside is the
// answer. Only an interval of less than 1 (h' = h / 2) can hold neither; then the same one power
// finer, where it is at least 7.5 wide.
ShortestDecimal ShortestOf(uint64_t c, int q, bool lowerCloser) {
  const bool inclusive = (c & 1) == 0;  // the halfway points read back as the even c
  // The ends as a x 2^twos: L = (2c - 1) 2^(q-1), or (4c - 1) 2^(q-2); U = (2c + 1) 2^(q-1).
  const UInt128 lowEnd = lowerCloser ? UInt128{c} * 4 - 1 : UInt128{c} * 2 - 1;
  const int lowTwos = lowerCloser ? q - 2 : q - 1;
  const UInt128 highEnd = UInt128{c} * 2 + 1;
  for (int k = DecimalExponentOfBinade(q);; --k) {
    // X and h on the product with 10^-k: 10^-k = T x 2^(B - 127), so X x 2^56 = c T / 2^(71 - q - B).
    const Power128& t = PowerOfTen(-k);
    const UInt128 low = static_cast<UInt128>(c) * t.low;
    const UInt128 high = static_cast<UInt128>(c) * t.high + (low >> 64);  // c T / 2^64
    const int shift = 7 - q - BinadeOfPowerOfTen(-k);                  // 1 .. 7
    const UInt128 x = high >> shift;
    const uint64_t half = t.high >> (shift + 1);
    const UInt128 lower = x - (lowerCloser ? half / 2 : half);
    const UInt128 upper = x + half;
    // n lies above L (or on it, where the ends belong to the interval); n below U likewise.
    const auto aboveLower = [&](UInt128 n) {
      const UInt128 at = n << FractionBits;
      if (lower + Error < at) return true;
      if (lower > at + Error) return false;
      const int side = CompareExactly(lowEnd, lowTwos, n, k);
      return side < 0 || (side == 0 && inclusive);
    };
    const auto belowUpper = [&](UInt128 n) {
      const UInt128 at = n << FractionBits;
      if (at + Error < upper) return true;
      if (at > upper + Error) return false;
      const int side = CompareExactly(highEnd, q - 1, n, k);
      return side > 0 || (side == 0 && inclusive);
    };
    UInt128 whole = x >> FractionBits;
    const auto fraction = static_cast<uint64_t>(x) & static_cast<uint64_t>(One - 1);
    if (fraction < Error || fraction > static_cast<uint64_t>(One) - Error) {  // next to an integer
      const UInt128 near = (x + Error) >> FractionBits;
      whole = CompareExactly(c, q, near, k) >= 0 ? near : near - 1;
    }
    const UInt128 tenBelow = DivideBy10(whole) * 10;  // <= X < tenBelow + 10
    const bool belowIn = aboveLower(tenBelow);
    const bool aboveIn = belowUpper(tenBelow + 10);
    if (belowIn != aboveIn) return Trimmed(belowIn ? tenBelow : tenBelow + 10, k);
    const bool floorIn = aboveLower(whole);
    const bool ceilingIn = belowUpper(whole + 1);
    if (floorIn != ceilingIn) return Trimmed(floorIn ? whole : whole + 1, k);
    if (floorIn) {  // both: the closer, X against whole + 1/2
      const UInt128 middle = (whole << FractionBits) + One / 2;
      int side = x + Error < middle ? -1 : x > middle + Error ? 1 : 0;
      if (side == 0) side = CompareExactly(c, q + 1, whole * 2 + 1, k);
      const bool down = side < 0 || (side == 0 && (static_cast<uint64_t>(whole) & 1) == 0);
      return Trimmed(down ? whole : whole + 1, k);
    }
  }
}

}  // namespace floatbench::detail
