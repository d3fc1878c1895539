// An unsigned integer of a fixed number of 64-bit limbs, for exact arithmetic: the constant
// tables of the routines are computed from their rules with it at compile time, and StrExact's
// fallback decides its rare close calls with it at run time (no allocation: the limbs are the
// whole number). Every operation is exact; a result must fit the limbs.
#pragma once
#include <bit>
#include <cstdint>

#include "common/int128.h"

namespace floatbench::detail {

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

  static constexpr BigInteger Of(UInt128 value) {
    BigInteger x;
    x.limb[0] = static_cast<uint64_t>(value);
    if constexpr (LimbCount > 1) x.limb[1] = static_cast<uint64_t>(value >> 64);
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

  // 5^27 is the largest power of five in one limb.
  constexpr void MultiplyByPow5(int power) {
    for (; power >= 27; power -= 27) MultiplyBy(7'450'580'596'923'828'125u);
    uint64_t factor = 1;
    for (; power > 0; --power) factor *= 5;
    MultiplyBy(factor);
  }

  // x 2^count, count >= 0.
  constexpr void ShiftLeft(int count) {
    const int limbs = count / 64;
    const int bits = count % 64;
    for (int i = LimbCount - 1; i >= 0; --i) {
      const uint64_t high = i >= limbs ? limb[i - limbs] : 0;
      const uint64_t low = i > limbs ? limb[i - limbs - 1] : 0;
      limb[i] = bits == 0 ? high : high << bits | low >> (64 - bits);
    }
  }

  // floor(x / divisor) in place; returns the remainder. At compile time only: it divides.
  consteval uint64_t DivideBy(uint64_t divisor) {
    uint64_t remainder = 0;
    for (int i = LimbCount - 1; i >= 0; --i) {
      const UInt128 part = static_cast<UInt128>(remainder) << 64 | limb[i];
      limb[i] = static_cast<uint64_t>(part / divisor);
      remainder = static_cast<uint64_t>(part % divisor);
    }
    return remainder;
  }

  constexpr void Add(const BigInteger& other) {
    uint64_t carry = 0;
    for (int i = 0; i < LimbCount; ++i) {
      const uint64_t sum = limb[i] + other.limb[i];
      const uint64_t total = sum + carry;
      carry = (sum < limb[i]) | (total < sum);
      limb[i] = total;
    }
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

  // floor(x / divisor), the quotient below 2^128; x becomes the remainder. Shift and subtract,
  // one bit of the quotient per step: no division instruction.
  constexpr UInt128 DivideSmallQuotient(const BigInteger& divisor) {
    const int shift = BitLength() - divisor.BitLength();
    UInt128 quotient = 0;
    if (shift < 0) return quotient;
    BigInteger step = divisor;
    step.ShiftLeft(shift);
    for (int bit = shift; bit >= 0; --bit, step.Halve()) {
      if (*this < step) continue;
      Subtract(step);
      quotient |= UInt128{1} << bit;
    }
    return quotient;
  }

  constexpr bool IsZero() const {
    for (uint64_t part : limb)
      if (part != 0) return false;
    return true;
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

  // floor(x / 2^position) mod 2^128: the 128 bits from that position up.
  constexpr UInt128 Bits128(int position) const {
    const auto at = [this](int i) -> UInt128 { return i < LimbCount ? limb[i] : 0; };
    const int i = position / 64;
    const int bits = position % 64;
    if (bits == 0) return at(i) | at(i + 1) << 64;
    return at(i) >> bits | at(i + 1) << (64 - bits) | at(i + 2) << (128 - bits);
  }

  friend constexpr bool operator==(const BigInteger& a, const BigInteger& b) = default;
  friend constexpr bool operator<(const BigInteger& a, const BigInteger& b) {
    for (int i = LimbCount - 1; i >= 0; --i)
      if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i];
    return false;
  }
};

}  // namespace floatbench::detail
