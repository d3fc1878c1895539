// Inside StrShortest, for its own files and the tests: the shortest digits of c x 2^q.
#pragma once
#include <cstdint>

#include "common/int128.h"

namespace floatbench {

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

// How many times ShortestOf decided a comparison with exact big integers (the product could
// not); random inputs almost never need it.
extern uint64_t ShortestExactCount;

}  // namespace floatbench
