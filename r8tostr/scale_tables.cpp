// The scale tables of R8ToDecimal, computed by the compiler from their rules with exact
// big-integer arithmetic: nothing here runs at run time.
#include <algorithm>

#include "common/big_integer.h"
#include "r8tostr/r8tostr_internal.h"

namespace floatbench {

using namespace detail;

namespace {

// 18 limbs hold 10^327 and 2^1087, the largest numbers that the block rules and the shifted
// divisor of a quotient reach; 2 limbs suffice for the remainders.
template <int32_t LimbCount>
using Big = BigInteger<LimbCount>;

// floor(2^twos x 10^tens) for a result below 2^64; either exponent may be negative. Long
// division, one quotient bit per step, the divisor starting 63 places up.
template <int32_t LimbCount>
constexpr uint64_t ScaleFloor(int32_t twos, int32_t tens) {
  Big<LimbCount> remainder = Big<LimbCount>::Power(std::max(twos, 0), std::max(tens, 0));
  Big<LimbCount> divisor = Big<LimbCount>::Power(std::max(-twos, 0) + 63, std::max(-tens, 0));
  uint64_t quotient = 0;
  for (int32_t bit = 63; bit >= 0; --bit) {
    quotient <<= 1;
    if (!(remainder < divisor)) {
      remainder.Subtract(divisor);
      quotient |= 1;
    }
    divisor.Halve();
  }
  return quotient;
}

// D(n), the smallest d with 10^d > 2^n. For n < 0 it is minus the largest d with 10^d < 2^-n
// (10^d = 2^-n is impossible there).
template <int32_t LimbCount>
constexpr int32_t DecimalDigits(int32_t n) {
  const Big<LimbCount> twos = Big<LimbCount>::Power(n >= 0 ? n : -n, 0);
  Big<LimbCount> tens = Big<LimbCount>::Power(0, 0);
  int32_t d = 0;
  if (n >= 0) {
    for (; !(twos < tens); ++d) tens.MultiplyBy(10);  // until 10^d > 2^n
    return d;
  }
  for (tens.MultiplyBy(10); tens < twos; ++d) tens.MultiplyBy(10);  // while 10^(d+1) < 2^-n
  return -d;
}

}  // namespace

constexpr std::array<int32_t, BlockCount> detail::BlockDecExp = [] {
  std::array<int32_t, BlockCount> table{};
  for (int32_t i = 0; i < BlockCount; ++i) table[i] = -DecimalDigits<18>(64 * (i + BlockFirst));
  return table;
}();

constexpr std::array<uint64_t, BlockCount> detail::BlockScale = [] {
  std::array<uint64_t, BlockCount> table{};
  for (int32_t i = 0; i < BlockCount; ++i) {
    const int32_t q = i + BlockFirst;
    table[i] = ScaleFloor<18>(64 + 64 * q, BlockDecExp[i]);
  }
  // The block of the smallest subnormals keeps the factor this formatter has always used, its
  // rule's value rounded to 53 significant bits: their digits depend on it.
  table[-17 - BlockFirst] = 0x4D32A036A252E400;
  return table;
}();

constexpr std::array<int8_t, RemCount> detail::RemDecExp = [] {
  std::array<int8_t, RemCount> table{};
  for (int32_t i = 0; i < RemCount; ++i) table[i] = int8_t(DecimalDigits<2>(i + RemFirst));
  return table;
}();

constexpr std::array<uint64_t, RemCount> detail::RemScale = [] {
  std::array<uint64_t, RemCount> table{};
  for (int32_t i = 0; i < RemCount; ++i) {
    const int32_t r = i + RemFirst;
    table[i] = ScaleFloor<2>(64 + r, -RemDecExp[i]);
  }
  return table;
}();

}  // namespace floatbench
