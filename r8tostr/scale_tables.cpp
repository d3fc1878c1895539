// The scale tables of R8ToDecimal, computed by the compiler from their rules with exact
// big-integer arithmetic: nothing here runs at run time.
#include <algorithm>

#include "r8tostr/r8tostr.h"

namespace floatbench {

namespace {

using Wide = unsigned __int128;

// Unsigned integer of LimbCount x 64 bits. 18 limbs hold 10^327 and 2^1087, the largest numbers
// that the block rules and the shifted divisor of a quotient reach; 2 limbs suffice for the
// remainders.
template <int32_t LimbCount>
struct Big {
  uint64_t limb[LimbCount] = {};
};

template <int32_t LimbCount>
constexpr void MultiplyBy10(Big<LimbCount>& x) {
  uint64_t carry = 0;
  for (uint64_t& limb : x.limb) {
    const Wide product = Wide{limb} * 10 + carry;
    limb = uint64_t(product);
    carry = uint64_t(product >> 64);
  }
}

// 2^twos x 10^tens
template <int32_t LimbCount>
constexpr Big<LimbCount> Power(int32_t twos, int32_t tens) {
  Big<LimbCount> x;
  x.limb[twos / 64] = uint64_t{1} << (twos % 64);
  for (int32_t i = 0; i < tens; ++i) MultiplyBy10(x);
  return x;
}

template <int32_t LimbCount>
constexpr bool Less(const Big<LimbCount>& a, const Big<LimbCount>& b) {
  for (int32_t i = LimbCount - 1; i >= 0; --i) {
    if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i];
  }
  return false;
}

template <int32_t LimbCount>
constexpr void Subtract(Big<LimbCount>& a, const Big<LimbCount>& b) {
  uint64_t borrow = 0;
  for (int32_t i = 0; i < LimbCount; ++i) {
    const uint64_t difference = a.limb[i] - b.limb[i] - borrow;
    borrow = (a.limb[i] < b.limb[i]) | (a.limb[i] - b.limb[i] < borrow);
    a.limb[i] = difference;
  }
}

template <int32_t LimbCount>
constexpr void Halve(Big<LimbCount>& x) {
  for (int32_t i = 0; i < LimbCount; ++i) {
    x.limb[i] = (x.limb[i] >> 1) | (i + 1 < LimbCount ? x.limb[i + 1] << 63 : 0);
  }
}

// floor(2^twos x 10^tens) for a result below 2^64; either exponent may be negative. Long
// division, one quotient bit per step, the divisor starting 63 places up.
template <int32_t LimbCount>
constexpr uint64_t ScaleFloor(int32_t twos, int32_t tens) {
  Big remainder = Power<LimbCount>(std::max(twos, 0), std::max(tens, 0));
  Big divisor = Power<LimbCount>(std::max(-twos, 0) + 63, std::max(-tens, 0));
  uint64_t quotient = 0;
  for (int32_t bit = 63; bit >= 0; --bit) {
    quotient <<= 1;
    if (!Less(remainder, divisor)) {
      Subtract(remainder, divisor);
      quotient |= 1;
    }
    Halve(divisor);
  }
  return quotient;
}

// D(n), the smallest d with 10^d > 2^n. For n < 0 it is minus the largest d with 10^d < 2^-n
// (10^d = 2^-n is impossible there).
template <int32_t LimbCount>
constexpr int32_t DecimalDigits(int32_t n) {
  const Big twos = Power<LimbCount>(n >= 0 ? n : -n, 0);
  Big tens = Power<LimbCount>(0, 0);
  int32_t d = 0;
  if (n >= 0) {
    for (; !Less(twos, tens); ++d) MultiplyBy10(tens);  // until 10^d > 2^n
    return d;
  }
  for (MultiplyBy10(tens); Less(tens, twos); ++d) MultiplyBy10(tens);  // while 10^(d+1) < 2^-n
  return -d;
}

}  // namespace

constexpr std::array<int32_t, BlockCount> BlockDecExp = [] {
  std::array<int32_t, BlockCount> table{};
  for (int32_t i = 0; i < BlockCount; ++i) table[i] = -DecimalDigits<18>(64 * (i + BlockFirst));
  return table;
}();

constexpr std::array<uint64_t, BlockCount> BlockScale = [] {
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

constexpr std::array<int8_t, RemCount> RemDecExp = [] {
  std::array<int8_t, RemCount> table{};
  for (int32_t i = 0; i < RemCount; ++i) table[i] = int8_t(DecimalDigits<2>(i + RemFirst));
  return table;
}();

constexpr std::array<uint64_t, RemCount> RemScale = [] {
  std::array<uint64_t, RemCount> table{};
  for (int32_t i = 0; i < RemCount; ++i) {
    const int32_t r = i + RemFirst;
    table[i] = ScaleFloor<2>(64 + r, -RemDecExp[i]);
  }
  return table;
}();

}  // namespace floatbench
