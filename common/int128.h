// 128-bit integers for targets with and without the compiler's own: UInt128 and Int128 are the
// compiler's unsigned __int128 and __int128 where it has them (x86-64), so code there is what it
// always was; elsewhere (32-bit x86) they are TwoWord128, two 64-bit words with the same
// arithmetic, modulo 2^128, usable at compile time. TwoWord128 is built on every target, so its
// tests can check it against the compiler's type where there is one.
#pragma once
#include <bit>
#include <concepts>
#include <cstdint>
#include <type_traits>

namespace floatbench::detail {

// The upper 64 bits of the 128-bit product a x b, from four 32 x 32-bit products: the lower
// half of the lowest one matters only through the carry of the middle column.
constexpr uint64_t MulHigh64ByHalves(uint64_t a, uint64_t b) {
  const uint64_t aLow = static_cast<uint32_t>(a), aHigh = a >> 32;
  const uint64_t bLow = static_cast<uint32_t>(b), bHigh = b >> 32;
  const uint64_t lowLow = aLow * bLow;
  const uint64_t lowHigh = aLow * bHigh;
  const uint64_t highLow = aHigh * bLow;
  const uint64_t middle = (lowLow >> 32) + static_cast<uint32_t>(lowHigh) + static_cast<uint32_t>(highLow);
  return aHigh * bHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32);
}

// Two's complement in two words; Signed chooses the comparisons, the division (toward zero),
// the right shift (arithmetic) and how a narrower signed value is widened.
template <bool Signed>
struct TwoWord128 {
  uint64_t low = 0;
  uint64_t high = 0;

  constexpr TwoWord128() = default;
  template <std::integral T>
  constexpr TwoWord128(T value)  // widened as the compiler widens to __int128
      : low(static_cast<uint64_t>(value)), high(SignFill(value)) {}
  template <bool OtherSigned>
  explicit constexpr TwoWord128(TwoWord128<OtherSigned> other) : low(other.low), high(other.high) {}
  static constexpr TwoWord128 FromWords(uint64_t high, uint64_t low) {
    TwoWord128 x;
    x.low = low;
    x.high = high;
    return x;
  }

  template <std::integral T>
  explicit constexpr operator T() const { return static_cast<T>(low); }
  explicit constexpr operator bool() const { return (low | high) != 0; }

  template <std::integral T>
  static constexpr uint64_t SignFill(T value) {
    if constexpr (std::is_signed_v<T>) return value < 0 ? ~uint64_t{0} : 0;
    return 0;
  }
  constexpr bool IsNegative() const { return Signed && (high >> 63) != 0; }

  friend constexpr TwoWord128 operator+(TwoWord128 a, TwoWord128 b) {
    const uint64_t low = a.low + b.low;
    return FromWords(a.high + b.high + (low < a.low), low);
  }
  friend constexpr TwoWord128 operator-(TwoWord128 a, TwoWord128 b) {
    return FromWords(a.high - b.high - (a.low < b.low), a.low - b.low);
  }
  constexpr TwoWord128 operator-() const { return TwoWord128{} - *this; }
  constexpr TwoWord128 operator~() const { return FromWords(~high, ~low); }

  friend constexpr TwoWord128 operator*(TwoWord128 a, TwoWord128 b) {
    return FromWords(MulHigh64ByHalves(a.low, b.low) + a.low * b.high + a.high * b.low,
                     a.low * b.low);
  }

  friend constexpr TwoWord128 operator&(TwoWord128 a, TwoWord128 b) {
    return FromWords(a.high & b.high, a.low & b.low);
  }
  friend constexpr TwoWord128 operator|(TwoWord128 a, TwoWord128 b) {
    return FromWords(a.high | b.high, a.low | b.low);
  }

  friend constexpr TwoWord128 operator<<(TwoWord128 a, int shift) {  // 0 <= shift < 128
    if (shift == 0) return a;
    if (shift >= 64) return FromWords(a.low << (shift - 64), 0);
    return FromWords(a.high << shift | a.low >> (64 - shift), a.low << shift);
  }
  friend constexpr TwoWord128 operator>>(TwoWord128 a, int shift) {  // 0 <= shift < 128
    const uint64_t fill = a.IsNegative() ? ~uint64_t{0} : 0;
    if (shift == 0) return a;
    if (shift >= 64) {
      const uint64_t low = shift == 64 ? a.high : a.high >> (shift - 64) | fill << (128 - shift);
      return FromWords(fill, low);
    }
    return FromWords(a.high >> shift | fill << (64 - shift), a.low >> shift | a.high << (64 - shift));
  }

  friend constexpr bool operator==(TwoWord128 a, TwoWord128 b) {
    return a.low == b.low && a.high == b.high;
  }
  friend constexpr bool operator<(TwoWord128 a, TwoWord128 b) {
    if (a.high != b.high) {
      if constexpr (Signed) return static_cast<int64_t>(a.high) < static_cast<int64_t>(b.high);
      return a.high < b.high;
    }
    return a.low < b.low;
  }
  friend constexpr bool operator>(TwoWord128 a, TwoWord128 b) { return b < a; }
  friend constexpr bool operator<=(TwoWord128 a, TwoWord128 b) { return !(b < a); }
  friend constexpr bool operator>=(TwoWord128 a, TwoWord128 b) { return !(a < b); }

  // Truncating division (the remainder has the dividend's sign); divisor not zero.
  static constexpr TwoWord128 Divide(TwoWord128 a, TwoWord128 b, TwoWord128& remainder) {
    using Magnitude = TwoWord128<false>;
    Magnitude magnitudeRemainder;
    const TwoWord128 quotient(Magnitude::DivideMagnitudes(Magnitude(a.IsNegative() ? -a : a),
                                                          Magnitude(b.IsNegative() ? -b : b),
                                                          magnitudeRemainder));
    remainder = TwoWord128(magnitudeRemainder);
    if (a.IsNegative()) remainder = -remainder;
    return a.IsNegative() != b.IsNegative() ? -quotient : quotient;
  }
  friend constexpr TwoWord128 operator/(TwoWord128 a, TwoWord128 b) {
    TwoWord128 remainder;
    return Divide(a, b, remainder);
  }
  friend constexpr TwoWord128 operator%(TwoWord128 a, TwoWord128 b) {
    TwoWord128 remainder;
    Divide(a, b, remainder);
    return remainder;
  }

  // (high:low) / divisor for high < divisor, a quotient of 64 bits: the divisor normalised to
  // its top bit and the quotient found in two 32-bit digits, each estimated from the leading
  // words and corrected (long division in base 2^32, as Knuth gives it).
  static constexpr uint64_t DivideTwoWords(uint64_t high, uint64_t low, uint64_t divisor,
                                           uint64_t& remainder) {
    constexpr uint64_t Base = uint64_t{1} << 32;
    const int shift = std::countl_zero(divisor);
    divisor <<= shift;
    high = high << shift | (shift == 0 ? 0 : low >> (64 - shift));
    low <<= shift;
    const uint64_t divisorHigh = divisor >> 32, divisorLow = divisor & (Base - 1);
    const uint64_t lowHigh = low >> 32, lowLow = low & (Base - 1);
    uint64_t upper = high / divisorHigh, rest = high - upper * divisorHigh;
    while (upper >= Base || upper * divisorLow > (rest << 32 | lowHigh)) {
      --upper;
      if ((rest += divisorHigh) >= Base) break;
    }
    const uint64_t middle = (high << 32 | lowHigh) - upper * divisor;
    uint64_t lower = middle / divisorHigh;
    rest = middle - lower * divisorHigh;
    while (lower >= Base || lower * divisorLow > (rest << 32 | lowLow)) {
      --lower;
      if ((rest += divisorHigh) >= Base) break;
    }
    remainder = ((middle << 32 | lowLow) - lower * divisor) >> shift;
    return upper << 32 | lower;
  }

  // Unsigned division. A divisor below 2^32 takes 32 bits of the quotient per step, each step a
  // 64-by-32-bit division (the remainder so far is below the divisor, so each quotient fits 32
  // bits); a 64-bit one takes the upper word by the processor's division and the lower by
  // DivideTwoWords; a wider one goes one bit per step.
  static constexpr TwoWord128 DivideMagnitudes(TwoWord128 a, TwoWord128 b, TwoWord128& remainder) {
    if (b.high == 0 && b.low <= 0xFFFFFFFF) {
      const uint64_t divisor = b.low;
      const uint32_t parts[4] = {static_cast<uint32_t>(a.high >> 32), static_cast<uint32_t>(a.high),
                                 static_cast<uint32_t>(a.low >> 32), static_cast<uint32_t>(a.low)};
      uint32_t quotient[4] = {};
      uint64_t rest = 0;
      for (int i = 0; i < 4; ++i) {
        const uint64_t part = rest << 32 | parts[i];
        quotient[i] = static_cast<uint32_t>(part / divisor);
        rest = part % divisor;
      }
      remainder = TwoWord128(rest);
      return FromWords(uint64_t{quotient[0]} << 32 | quotient[1], uint64_t{quotient[2]} << 32 | quotient[3]);
    }
    if (b.high == 0) {
      uint64_t rest = 0;
      const uint64_t low = DivideTwoWords(a.high % b.low, a.low, b.low, rest);
      remainder = TwoWord128(rest);
      return FromWords(a.high / b.low, low);
    }
    TwoWord128 quotient;
    remainder = 0;
    for (int bit = 127; bit >= 0; --bit) {
      remainder = remainder << 1 | ((a >> bit).low & 1);
      if (!(remainder < b)) {
        remainder = remainder - b;
        quotient = quotient | TwoWord128(1) << bit;
      }
    }
    return quotient;
  }

  constexpr TwoWord128& operator+=(TwoWord128 b) { return *this = *this + b; }
  constexpr TwoWord128& operator-=(TwoWord128 b) { return *this = *this - b; }
  constexpr TwoWord128& operator*=(TwoWord128 b) { return *this = *this * b; }
  constexpr TwoWord128& operator/=(TwoWord128 b) { return *this = *this / b; }
  constexpr TwoWord128& operator%=(TwoWord128 b) { return *this = *this % b; }
  constexpr TwoWord128& operator&=(TwoWord128 b) { return *this = *this & b; }
  constexpr TwoWord128& operator|=(TwoWord128 b) { return *this = *this | b; }
  constexpr TwoWord128& operator<<=(int shift) { return *this = *this << shift; }
  constexpr TwoWord128& operator>>=(int shift) { return *this = *this >> shift; }
  constexpr TwoWord128& operator++() { return *this = *this + 1; }
  constexpr TwoWord128& operator--() { return *this = *this - 1; }
};

#ifdef __SIZEOF_INT128__
__extension__ using UInt128 = unsigned __int128;
__extension__ using Int128 = __int128;
#else
using UInt128 = TwoWord128<false>;
using Int128 = TwoWord128<true>;
#endif

}  // namespace floatbench::detail
