// Inside StrShortest, for its own files and the tests: the shortest digits of c x 2^q.
#pragma once
#include <cstdint>

#include "common/int128.h"
#include "powers128/powers128.h"

namespace floatbench::detail {

// `count` significant digits (1 to 21), the first standing for 10^exponent: digits x
// 10^(exponent - count + 1), with no trailing zero.
struct ShortestDecimal {
  UInt128 digits;
  int count;
  int exponent;
};

// The shortest digits of v = c x 2^q (c > 0, q from -16445 to 16320) among the decimals that lie
// in its rounding interval: halfway to the neighbours c +- 1, the lower one half as far where
// `lowerCloser` (c the smallest significand of its binade above the smallest binade), the ends
// belonging to the interval where c is even. The fewest digits; of those the closest to v, ties
// to the even digit.
ShortestDecimal ShortestOf(uint64_t c, int q, bool lowerCloser);

// The REAL8 and REAL4 entries find the same in machine words (shortest_words.cpp) with powers of
// ten of their own, 10^p for p = -k with k = floor(log10 2^q) or floor(log10 (3/4) 2^q) of every
// REAL8 and REAL4: T(p) = ceil(10^p x 2^(127 - B(p))), 2^127 <= T(p) < 2^128, for REAL8
// (exact for p = 0 .. 55), and ceil(10^p x 2^(63 - B(p))) for REAL4, with B(p) = floor(log2 10^p).
inline constexpr int WordPowerMin = -292;
inline constexpr int WordPowerMax = 324;
struct WordPowers {
  Power128 entry[WordPowerMax - WordPowerMin + 1];
};
extern const WordPowers ShortestWordPowers;
inline constexpr int Word4PowerMin = -31;
inline constexpr int Word4PowerMax = 45;
struct Word4Powers {
  uint64_t entry[Word4PowerMax - Word4PowerMin + 1];
};
extern const Word4Powers ShortestWord4Powers;

// For each exponent field 1 to 254 of a REAL4, q = field - 150: the 64-bit entry above for p = -k,
// k = floor(log10 2^q), the shift h + 32 with h = q + B(-k) + 1 (1 to 4), and k, so that a
// normal REAL4 finds them in one look-up.
struct Real4Binade {
  uint64_t power;
  int32_t shift;
  int32_t k;
};
struct Real4Binades {
  Real4Binade field[255];
};
extern const Real4Binades ShortestReal4Binades;

// floor(log10 ((3/4) 2^q)) for the binades whose lower neighbour is closer: log10 2 and
// log10 (4/3) times 2^41, rounded.
constexpr int DecimalExponentOfThreeQuarters(int q) {
  return static_cast<int>((int64_t{q} * 661971961083 - 274743187321) >> 41);
}

// How many times ShortestOf decided a comparison with exact big integers (the product could
// not); random inputs almost never need it.
extern uint64_t ShortestExactCount;

}  // namespace floatbench::detail
