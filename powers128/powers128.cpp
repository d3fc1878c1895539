// The 128-bit powers of ten, computed by the compiler from exact big integers; nothing here runs at
// run time. Every 27th power is kept whole: 5^(27a) by repeated multiplication with 5^27, and
// X(a) = floor(2^M / 5^(27a)) by repeated exact division (floor(floor(x) / n) = floor(x / n) for
// whole n). The powers between come from the top limbs of those:
//   - 10^-g with g = 27a + r: floor(2^M / 5^g) = floor(X(a) / 5^r), and by the same rule the top
//     limbs of X(a) divided by 5^r are the top limbs of that quotient, exactly;
//   - 10^p with p = 27a + r: for the top limbs H of 5^(27a) (cut below bit j), floor(5^p / 2^j)
//     lies in [H x 5^r, H x 5^r + 5^r); where both ends share their top 128 bits those are the
//     top 128 bits of 5^p, and where they do not the whole product is formed.
// Each entry is then the top 128 bits rounded up: below them neither 5^p (odd) for p > 55 nor
// 2^M / 5^g is ever zero, so rounding up adds one to the truncated bits.
#include <array>

#include "common/big_integer.h"
#include "powers128/powers128.h"

namespace floatbench::detail {

namespace {

using Wide = UInt128;

// 2^M with M = 11648 keeps more than 128 bits in 2^M / 5^4951.
constexpr int ReciprocalBits = 64 * (ExactLimbs - 1);
using Whole = BigInteger<ExactLimbs>;
using Top = BigInteger<5>;

constexpr int Step = 27;  // 5^27 is the largest power of five in one limb
constexpr uint64_t Five27 = 7450580596923828125u;

consteval void Require(bool condition, const char* what) {
  if (!condition) throw what;
}

constexpr Power128 Split(Wide t) { return {static_cast<uint64_t>(t >> 64), static_cast<uint64_t>(t)}; }

// The top 128 bits of an x of more than 128 bits, rounded up where the bits below are known not
// to be all zero.
template <int Limbs>
consteval Wide TopRoundedUp(const BigInteger<Limbs>& x) {
  const Wide t = x.Bits128(x.BitLength() - 128) + 1;
  Require(t >> 127 == 1, "rounding up carried into bit 128");
  return t;
}

// The top `keep` limbs of x (all of a shorter x), and in `cut` how many limbs lie below them.
consteval Top TopLimbs(const Whole& x, int keep, int& cut) {
  const int used = (x.BitLength() + 63) / 64;
  cut = used > keep ? used - keep : 0;
  Top top;
  for (int i = cut; i < used; ++i) top.limb[i - cut] = x.limb[i];
  return top;
}

consteval uint64_t PowerOfFive(int r) {
  uint64_t power = 1;
  for (; r > 0; --r) power *= 5;
  return power;
}

// T(p) for p = 27a + r >= 0 from the anchor 5^(27a) and its top three limbs, the `cut` limbs
// below them left out; and the bit length of 5^p.
consteval Wide PositiveEntry(const Whole& anchor, const Top& anchorTop, int cut, int r, int& length) {
  const uint64_t factor = PowerOfFive(r);
  Top low = anchorTop;
  low.MultiplyBy(factor);
  length = low.BitLength() + 64 * cut;
  if (cut == 0) return length <= 128 ? low.Bits128(0) << (128 - length) : TopRoundedUp(low);
  Top high = low;  // the top limbs of the product lie in [low, low + factor - 1]
  for (uint64_t carry = factor - 1, i = 0; carry != 0; ++i) {
    high.limb[i] += carry;
    carry = high.limb[i] < carry;
  }
  if (high.BitLength() == low.BitLength() &&
      high.Bits128(high.BitLength() - 128) == low.Bits128(low.BitLength() - 128)) {
    return TopRoundedUp(low);
  }
  Whole whole = anchor;  // the rare case the top limbs leave open
  whole.MultiplyBy(factor);
  length = whole.BitLength();
  return TopRoundedUp(whole);
}

consteval std::array<Power128, PowerCount> BuildPowers() {
  std::array<Power128, PowerCount> table{};
  int binade[PowerCount] = {};  // B(p), from the bit lengths
  int fiveBits[PowerMax + 1] = {};
  // p >= 0: 10^p = 5^p x 2^p.
  Whole anchor = Whole::Of(1);
  int cut = 0;
  Top anchorTop = TopLimbs(anchor, 3, cut);
  for (int p = 0; p <= PowerMax; ++p) {
    if (p > 0 && p % Step == 0) {
      anchor.MultiplyBy(Five27);
      anchorTop = TopLimbs(anchor, 3, cut);
    }
    int length = 0;
    table[p - PowerMin] = Split(PositiveEntry(anchor, anchorTop, cut, p % Step, length));
    fiveBits[p] = length;
    binade[p - PowerMin] = p + length - 1;
  }
  // p = -g < 0: 10^-g = 2^-g / 5^g, so the top bits of 2^M / 5^g are those of 10^-g.
  Whole reciprocal = Whole::Power(ReciprocalBits, 0);
  Top reciprocalTop = TopLimbs(reciprocal, 4, cut);
  for (int g = 1; g <= -PowerMin; ++g) {
    if (g % Step == 0) {
      reciprocal.DivideBy(Five27);
      reciprocalTop = TopLimbs(reciprocal, 4, cut);
    }
    Top quotient = reciprocalTop;
    quotient.DivideBy(PowerOfFive(g % Step));
    Require(quotient.BitLength() > 128, "the reciprocal lost its 128 bits");
    table[-g - PowerMin] = Split(TopRoundedUp(quotient));
    // 2^(M - L) < 2^M / 5^g < 2^(M - L + 1) with L the bit length of 5^g, so 10^-g lies in the
    // binade -g - L.
    Require(quotient.BitLength() + 64 * cut == ReciprocalBits - fiveBits[g] + 1, "reciprocal length");
    binade[-g - PowerMin] = -g - fiveBits[g];
  }
  // The formulas that index the table, against the exact binades.
  for (int p = PowerMin; p <= PowerMax; ++p) {
    Require(BinadeOfPowerOfTen(p) == binade[p - PowerMin], "BinadeOfPowerOfTen");
    // The exponent test reads high + (low != 0) as a 64-bit bound.
    const Power128& e = table[p - PowerMin];
    Require(e.high != ~uint64_t{0} || e.low == 0, "bound overflow");
  }
  // k(b) = floor(log10 2^b) is the largest p with 10^p <= 2^b, that is with B(p) < b (or p = b = 0,
  // as 10^p = 2^b nowhere else): it steps from p - 1 to p at b = B(p) + 1 (at b = 0 for p = 0).
  // The formula is non-decreasing in b too, so agreeing on both sides of every step, at B(p) and
  // B(p) + 1, it agrees on every binade between: from B(PowerMin), below every REAL10, to
  // B(PowerMax) + 1, above them.
  for (int p = PowerMin; p <= PowerMax; ++p) {
    const int step = p == 0 ? 0 : binade[p - PowerMin] + 1;
    Require(DecimalExponentOfBinade(step) == p, "DecimalExponentOfBinade at a step");
    Require(DecimalExponentOfBinade(step - 1) == p - 1, "DecimalExponentOfBinade below a step");
  }
  Require(DecimalExponentOfBinade(BinadeMin) >= PowerMin &&
              DecimalExponentOfBinade(BinadeMax) + 1 <= PowerMax,
          "binades beyond the table");
  return table;
}

// The bounds of DecimalExponentOf (powers128.h), from the entries T(k + 1).
consteval std::array<uint64_t, BinadeCount> BuildBounds(const std::array<Power128, PowerCount>& powers) {
  std::array<uint64_t, BinadeCount> bounds{};
  for (int b = BinadeMin; b <= BinadeMax; ++b) {
    const int next = DecimalExponentOfBinade(b) + 1;
    const Power128& t = powers[next - PowerMin];
    bounds[b - BinadeMin] = BinadeOfPowerOfTen(next) == b ? t.high + (t.low != 0) - 1 : ~uint64_t{0};
  }
  return bounds;
}

}  // namespace

constexpr std::array<Power128, PowerCount> Powers128 = BuildPowers();
constexpr std::array<uint64_t, BinadeCount> BelowNextPower = BuildBounds(Powers128);

}  // namespace floatbench::detail
