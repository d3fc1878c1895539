// The shortest digits of a REAL8 or REAL4 in machine words: the value and its interval's ends,
// scaled by the power of ten that leaves the interval 1 to 10 units wide, each come from one
// product with a table entry, rounded to odd: the bits kept and a sticky last bit for what lay
// below. That product orders every candidate against the exact end as the exact value would,
// because the entries are close enough that no REAL8 or REAL4 product lies nearer an integer than
// their error, so nothing here falls back to big integers.
#include <bit>

#include "common/big_integer.h"
#include "common/wide_multiply.h"
#include "powers128/powers128.h"
#include "strfmt/str_parts.h"
#include "strshortest/strshortest_internal.h"

namespace floatbench::detail {

namespace {

consteval void Require(bool condition, const char* what) {
  if (!condition) throw what;
}

// 5^324 has 753 bits; 2^ReciprocalBits / 5^292 keeps more than 128 of its 1024.
constexpr int Limbs = 17;
constexpr int ReciprocalBits = 64 * (Limbs - 1);
using Exact = BigInteger<Limbs>;

// The top 128 bits of x rounded up; x has at least 128 bits, and bits below them where `inexact`.
consteval UInt128 TopRoundedUp(const Exact& x, bool inexact) {
  const int cut = x.BitLength() - 128;
  Require(cut >= 0, "fewer than 128 bits");
  const UInt128 top = x.Bits128(cut);
  Exact back = Exact::Of(top);
  back.ShiftLeft(cut);
  const bool below = inexact || !(back == x);
  Require(top + below != 0, "rounding up carried into bit 128");
  return top + below;
}

consteval WordPowers BuildWordPowers() {
  WordPowers table{};
  // p >= 0: 10^p = 5^p x 2^p, its 128 bits those of 5^p, exact where 5^p fits them.
  Exact five = Exact::Of(1);
  for (int p = 0; p <= WordPowerMax; ++p) {
    const int length = five.BitLength();
    Exact shifted = five;
    if (length < 128) shifted.ShiftLeft(128 - length);
    const UInt128 t = TopRoundedUp(shifted, false);
    table.entry[p - WordPowerMin] = {static_cast<uint64_t>(t >> 64), static_cast<uint64_t>(t)};
    Require(BinadeOfPowerOfTen(p) == p + length - 1, "BinadeOfPowerOfTen");
    five.MultiplyBy(5);
  }
  // p = -g < 0: the top bits of floor(2^M / 5^g), never a whole number, are those of 10^-g.
  Exact reciprocal;
  reciprocal.limb[Limbs - 1] = 1;
  Exact fiveG = Exact::Of(1);
  for (int g = 1; g <= -WordPowerMin; ++g) {
    reciprocal.DivideBy(5);
    fiveG.MultiplyBy(5);
    const UInt128 t = TopRoundedUp(reciprocal, true);
    table.entry[-g - WordPowerMin] = {static_cast<uint64_t>(t >> 64), static_cast<uint64_t>(t)};
    Require(BinadeOfPowerOfTen(-g) == -g - fiveG.BitLength(), "BinadeOfPowerOfTen below 1");
  }
  return table;
}

}  // namespace

constexpr WordPowers ShortestWordPowers = BuildWordPowers();

// The 64-bit entries by the same rule, ceil(10^p x 2^(63 - B(p))): the 128-bit ones rounded up.
consteval Word4Powers BuildWord4Powers() {
  Word4Powers table{};
  for (int p = Word4PowerMin; p <= Word4PowerMax; ++p) {
    const Power128& wide = ShortestWordPowers.entry[p - WordPowerMin];
    Require(wide.high != ~uint64_t{0} || wide.low == 0, "rounding up carried into bit 64");
    table.entry[p - Word4PowerMin] = wide.high + (wide.low != 0);
  }
  return table;
}
constexpr Word4Powers ShortestWord4Powers = BuildWord4Powers();

namespace {

using str_parts::Pow10;

// Digits n x 10^k without trailing zeros, with their count and the exponent of the first digit.
ShortestWords Trimmed(uint64_t n, int k) {
  for (uint64_t q = MulHigh64(n, 0xCCCCCCCCCCCCCCCD) >> 3; q * 10 == n; q = MulHigh64(n, 0xCCCCCCCCCCCCCCCD) >> 3) {
    n = q;
    ++k;
  }
  int count = ((std::bit_width(n) - 1) * 1233 >> 12) + 1;  // 1233 / 4096 just above log10 2
  count += n >= Pow10.value[count];
  return {n, count, k + count - 1};
}

// floor(g cp / 2^128) with its last bit set where the bits below it are not all zero.
uint64_t RoundToOdd(const Power128& g, uint64_t cp) {
  const UInt128 low = UInt128{g.low} * cp;
  const UInt128 high = UInt128{g.high} * cp + (low >> 64);
  return static_cast<uint64_t>(high >> 64) | (static_cast<uint64_t>(high) != 0);
}

// floor(g cp / 2^64), likewise, for a 64-bit g and cp below 2^32: two 32 x 32-bit products.
uint64_t RoundToOdd(uint64_t g, uint64_t cp) {
  const uint64_t low = (g & 0xFFFFFFFF) * cp;
  const uint64_t high = (g >> 32) * cp + (low >> 32);
  return (high >> 32) | ((high & 0xFFFFFFFF) != 0);
}

// The interval in units of 10^k, times four: [vbl, vbr] around vb, the ends excluded where c is
// odd. It is less than 40 wide, so holds at most one multiple of 40: the shortest candidate where
// it is there; else s = floor(vb / 4) or s + 1, whichever lies inside, the closer where both do.
template <typename Entry>
ShortestWords ShortestIn(uint64_t c, int q, bool lowerCloser, Entry entry) {
  const uint64_t open = c & 1;
  const uint64_t cb = c << 2;
  const int k = lowerCloser ? DecimalExponentOfThreeQuarters(q) : DecimalExponentOfBinade(q);
  const int h = q + BinadeOfPowerOfTen(-k) + 1;  // 1 .. 4
  const auto& g = entry(-k);
  const uint64_t vb = RoundToOdd(g, cb << h);
  const uint64_t vbl = RoundToOdd(g, (cb - 2 + lowerCloser) << h);
  const uint64_t vbr = RoundToOdd(g, (cb + 2) << h);
  const uint64_t s = vb >> 2;
  if (s >= 10) {
    const uint64_t tens = MulHigh64(s, 0xCCCCCCCCCCCCCCCD) >> 3;
    const bool lowerIn = vbl + open <= tens * 40;
    const bool upperIn = tens * 40 + 40 + open <= vbr;
    if (lowerIn != upperIn) return Trimmed(tens + upperIn, k + 1);
  }
  const bool lowerIn = vbl + open <= s * 4;
  const bool upperIn = s * 4 + 4 + open <= vbr;
  if (lowerIn != upperIn) return Trimmed(s + upperIn, k);
  const uint64_t middle = s * 4 + 2;
  return Trimmed(s + (vb > middle || (vb == middle && (s & 1) != 0)), k);
}

}  // namespace

ShortestWords ShortestOfReal8(uint64_t c, int q, bool lowerCloser) {
  return ShortestIn(c, q, lowerCloser,
                    [](int p) -> const Power128& { return ShortestWordPowers.entry[p - WordPowerMin]; });
}

ShortestWords ShortestOfReal4(uint64_t c, int q, bool lowerCloser) {
  return ShortestIn(c, q, lowerCloser, [](int p) { return ShortestWord4Powers.entry[p - Word4PowerMin]; });
}

}  // namespace floatbench::detail
