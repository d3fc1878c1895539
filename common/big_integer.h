// An unsigned integer of a fixed number of 64-bit limbs, for exact arithmetic at compile time:
// the constant tables of the routines are computed from their rules with it, so nothing here
// runs in a conversion. Every operation is exact; a result must fit the limbs.
#pragma once
#include <bit>
#include <cstdint>

#include "common/int128.h"

namespace floatbench {

template <int LimbCount>
struct BigInteger {
  uint64_t limb[LimbCount] = {};  // least significant first

  // 2^twos x 10^tens (both >= 0).
  static constexpr BigInteger Power(int twos, int tens) {
    BigInteger x;
    x.limb[twos / 64] = uint64_t{1} << (twos % 64);
    x.MultiplyByPow10(tens);
    return x;
  }

  constexpr void MultiplyBy(uint64_t factor) {
    uint64_t carry = 0;
    for (uint64_t& part : limb) {
      const UInt128 product = static_cast<UInt128>(part) * factor + carry;
      part = static_cast<uint64_t>(product);
      carry = static_cast<uint64_t>(product >> 64);
    }
  }

  // 10^19 is the largest power of ten in one limb.
  constexpr void MultiplyByPow10(int power) {
    for (; power >= 19; power -= 19) MultiplyBy(10'000'000'000'000'000'000u);
    uint64_t factor = 1;
    for (; power > 0; --power) factor *= 10;
    MultiplyBy(factor);
  }

  constexpr void Subtract(const BigInteger& other) {  // other <= *this
    uint64_t borrow = 0;
    for (int i = 0; i < LimbCount; ++i) {
      const uint64_t difference = limb[i] - other.limb[i] - borrow;
      borrow = (limb[i] < other.limb[i]) | (limb[i] - other.limb[i] < borrow);
      limb[i] = difference;
    }
  }

  constexpr void Halve() {
    for (int i = 0; i < LimbCount; ++i)
      limb[i] = (limb[i] >> 1) | (i + 1 < LimbCount ? limb[i + 1] << 63 : 0);
  }

  constexpr bool Bit(int position) const {
    return position >= 0 && (limb[position / 64] >> (position % 64) & 1) != 0;
  }

  // The number of bits up to the highest set one (0 for zero).
  constexpr int BitLength() const {
    for (int i = LimbCount - 1; i >= 0; --i)
      if (limb[i] != 0) return i * 64 + std::bit_width(limb[i]);
    return 0;
  }

  friend constexpr bool operator<(const BigInteger& a, const BigInteger& b) {
    for (int i = LimbCount - 1; i >= 0; --i)
      if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i];
    return false;
  }
};

}  // namespace floatbench
