// U64ToStr, R8ToDecimal and R8ToStr. Every quotient is a multiplication by a fixed reciprocal and
// a shift; the static_asserts prove each one exact over the range where it is used.
#include "r8tostr/r8tostr.h"
#include "r8tostr/r8tostr_internal.h"

#include <bit>
#include <cstring>

#include "common/wide_multiply.h"

namespace floatbench {

using namespace detail;

static_assert(std::endian::native == std::endian::little, "multi-byte stores write text");

namespace {

using Wide = UInt128;

// floor(x * m / 2^k) == floor(x / d) for every x <= top, for m = 2^k / d rounded up: the excess
// of m * d over 2^k, times x, stays below 2^k.
constexpr bool ExactRoundedUp(uint64_t m, int k, uint64_t d, Wide top) {
  const Wide power = Wide{1} << k;
  return m == (power + d - 1) / d && top * (Wide{m} * d - power) < power;
}

// floor((x + 1) * m / 2^k) == floor(x / d) for every x <= top, for m = 2^k / d rounded down: the
// shortfall of m * d below 2^k, times x + 1, does not exceed 2^k.
constexpr bool ExactRoundedDown(uint64_t m, int k, uint64_t d, Wide top) {
  const Wide power = Wide{1} << k;
  return m == power / d && (top + 1) * (power - Wide{m} * d) <= power;
}

constexpr uint64_t TenBillionReciprocal = 0xDBE6FECEBDEDD5BF;           // 2^97 / 10^10
constexpr uint64_t WideHundredThousandReciprocal = 0xA7C5AC471B478423;  // 2^80 / 10^5
constexpr uint64_t NarrowHundredThousandReciprocal = 0xA7C5AC47;        // 2^48 / 10^5
constexpr uint64_t GroupFraction = 429497;                              // 2^32 / 10^4
constexpr uint64_t TenThousandReciprocal = 0xD1B71758E219652C;          // 2^77 / 10^4
constexpr uint64_t ThousandReciprocal = 0x83126E978D4FDF3B;             // 2^73 / 1000
constexpr uint64_t HundredReciprocal = 0xA3D70A3D70A3D70A;              // 2^70 / 100
constexpr uint64_t TenReciprocal = 0xCCCCCCCCCCCCCCCD;                  // 2^67 / 10
constexpr uint64_t ExponentFraction = 42949673;                         // 2^32 / 100

constexpr Wide MaxU64 = ~uint64_t{0};
constexpr uint64_t MaxScaled = 17976931348623159076u;  // the largest X after the scaling
static_assert(ExactRoundedUp(TenBillionReciprocal, 97, 10000000000, MaxU64));
static_assert(ExactRoundedDown(WideHundredThousandReciprocal, 80, 100000, 9999999999));
static_assert(ExactRoundedDown(NarrowHundredThousandReciprocal, 48, 100000, 0xFFFFFFFF));
static_assert(ExactRoundedUp(GroupFraction, 32, 10000, 99999));
static_assert(ExactRoundedUp(TenThousandReciprocal, 77, 10000, MaxScaled));
static_assert(ExactRoundedDown(ThousandReciprocal, 73, 1000, 9999999999999999999u));
static_assert(ExactRoundedDown(HundredReciprocal, 70, 100, 999999999999999999));
static_assert(ExactRoundedUp(TenReciprocal, 67, 10, MaxU64));
static_assert(ExactRoundedUp(ExponentFraction, 32, 100, 999));

// --- U64ToStr -----------------------------------------------------------------------------------

// Digits of a group below 100000 when written without leading zeros.
inline uint32_t GroupWidth(uint32_t n) {
  return 1 + (n > 9) + (n > 99) + (n > 999) + (n > 9999);
}

// Appends the last `width` of the five digits of n (n < 100000) and a zero byte, which the next
// group overwrites. n * 429497 holds the first digit in its upper half and the other four as a
// 32-bit binary fraction; each multiplication of the fraction by ten brings up the next digit.
// A skipped leading digit is stored too but the position does not advance past it.
inline char* PutGroup(char* out, uint32_t n, uint32_t width) {
  const uint32_t skip = 5 - width;
  uint64_t product = n * GroupFraction;
  *out = char('0' + (product >> 32));
  out += skip == 0;
  for (uint32_t position = 1; position < 4; ++position) {
    product = uint64_t{uint32_t(product)} * 10;
    *out = char('0' + (product >> 32));
    out += position >= skip;
  }
  product = uint64_t{uint32_t(product)} * 10;
  const char last[2] = {char('0' + (product >> 32)), 0};
  std::memcpy(out, last, 2);
  return out + 1;
}

// floor(v / 100000) for every 32-bit v: the reciprocal applied to v + 1 without overflowing.
inline uint32_t SplitNarrow(uint32_t v) {
  return uint32_t((v * NarrowHundredThousandReciprocal + NarrowHundredThousandReciprocal) >> 48);
}

// floor(v / 100000) for v < 10^10.
inline uint32_t SplitWide(uint64_t v) {
  return uint32_t(MulHigh64(v + 1, WideHundredThousandReciprocal) >> 16);
}

// Group-pair stage: high (if not zero) without leading zeros, then low as five digits; low alone
// without leading zeros when high is zero.
inline char* PutPair(char* out, uint32_t high, uint32_t low) {
  if (high == 0) return PutGroup(out, low, GroupWidth(low));
  return PutGroup(PutGroup(out, high, GroupWidth(high)), low, 5);
}

// 32-bit stage.
inline char* Put32(char* out, uint32_t v) {
  const uint32_t high = SplitNarrow(v);
  return PutPair(out, high, v - 100000 * high);
}

// Ten-digit stage: both groups as five digits, leading zeros included.
inline char* PutTen(char* out, uint32_t high, uint32_t low) {
  return PutGroup(PutGroup(out, high, 5), low, 5);
}

// --- R8ToDecimal --------------------------------------------------------------------------------

constexpr uint64_t FractionMask = (uint64_t{1} << 52) - 1;

// floor(x / 10) for every 64-bit x.
inline uint64_t DivideBy10(uint64_t x) { return MulHigh64(x, TenReciprocal) >> 3; }

}  // namespace

uint32_t U64ToStr(uint64_t value, char* buffer) {
  char* out;
  if ((value >> 32) == 0) {
    out = Put32(buffer, uint32_t(value));
  } else if (const uint64_t upper = MulHigh64(value, TenBillionReciprocal) >> 33; upper == 0) {
    const uint32_t high = SplitWide(value);  // 2^32 <= value < 10^10: always ten digits
    out = PutPair(buffer, high, uint32_t(value - uint64_t{100000} * high));
  } else {
    out = Put32(buffer, uint32_t(upper));
    const uint64_t rest = value - upper * 10000000000;
    const uint32_t high = (rest >> 32) != 0 ? SplitWide(rest) : SplitNarrow(uint32_t(rest));
    out = PutTen(out, high, uint32_t(rest - uint64_t{100000} * high));
  }
  return uint32_t(out - buffer);
}

R8Decimal detail::R8ScaleToDecimal(uint64_t bits) {
  // value = M x 2^e with bit 63 of M set: a normal number gets its leading bit, then both kinds
  // are shifted up to bit 63 (11 places for a normal number).
  const uint32_t biased = uint32_t(bits >> 52) & 0x7FF;
  const uint64_t significand = (bits & FractionMask) | (uint64_t{biased != 0} << 52);
  const int32_t shift = std::countl_zero(significand);
  const int32_t e = int32_t(biased + (biased == 0)) - 1075 - shift;
  // e = 64q + r with q rounded toward zero, so r has the sign of e.
  const int32_t q = (e + ((e >> 31) & 63)) >> 6;
  const int32_t r = e - 64 * q;
  R8Decimal scaled{MulHigh64(significand << shift, BlockScale[q - BlockFirst]),
                   -BlockDecExp[q - BlockFirst]};
  if (r != 0) {
    scaled.significand = MulHigh64(scaled.significand, RemScale[r - RemFirst]);
    scaled.exponent += RemDecExp[r - RemFirst];
  }
  return scaled;
}

R8Decimal R8ToDecimal(uint64_t bits) {
  auto [x, exponent] = R8ScaleToDecimal(bits);
  // To sixteen digits: exactly one of the four applies.
  if (x >= 10000000000000000000u) {
    x = MulHigh64(x, TenThousandReciprocal) >> 13;
    exponent += 4;
  }
  if (x >= 1000000000000000000) {
    x = MulHigh64(x + 1, ThousandReciprocal) >> 9;
    exponent += 3;
  }
  if (x >= 100000000000000000) {
    x = MulHigh64(x + 1, HundredReciprocal) >> 6;
    exponent += 2;
  }
  if (x >= 10000000000000000) {
    x = DivideBy10(x);
    exponent += 1;
  }
  // To fifteen, a sixteenth digit of 5 or more carrying upward; only 10^15 needs another step.
  x = DivideBy10(x + 5);
  exponent += 1;
  if (x >= 1000000000000000) {
    x = DivideBy10(x);
    exponent += 1;
  }
  return {x, exponent};
}

// --- R8ToStr ------------------------------------------------------------------------------------

namespace {

inline char* Copy(char* out, const char* from, int32_t count) {
#pragma GCC unroll 15
  for (int32_t i = 0; i < count; ++i) out[i] = from[i];
  return out + count;
}

inline char* PutZeros(char* out, int32_t count) {
  for (int32_t i = 0; i < count; ++i) out[i] = '0';
  return out + count;
}

// Three digits of x < 1000 and the zero byte in one store: x * 42949673 holds the hundreds in
// its upper half and the rest as a 32-bit binary fraction.
inline char* PutExponentDigits(char* out, uint32_t x) {
  uint64_t product = x * ExponentFraction;
  uint32_t text = uint32_t('0' + (product >> 32));
  product = uint64_t{uint32_t(product)} * 10;
  text |= uint32_t('0' + (product >> 32)) << 8;
  product = uint64_t{uint32_t(product)} * 10;
  text |= uint32_t('0' + (product >> 32)) << 16;
  std::memcpy(out, &text, 4);
  return out + 3;
}

}  // namespace

// Flattened: U64ToStr and R8ToDecimal inlined, saving two calls per conversion.
[[gnu::flatten]] uint32_t R8ToStr(Real8 value, char* buffer) {
  const uint64_t bits = value.bits;
  char* out = buffer;
  *out = '-';  // a positive value's first character overwrites it
  out += bits >> 63;
  const uint64_t fraction = bits & FractionMask;
  if ((uint32_t(bits >> 52) & 0x7FF) == 0x7FF) {
    static constexpr char Special[3][8] = {"1.#INF", "1.#QNAN", "1.#SNAN"};
    const uint32_t kind = fraction == 0 ? 0 : (fraction >> 51) != 0 ? 1 : 2;
    std::memcpy(out, Special[kind], sizeof Special[kind]);
    return uint32_t(out - buffer) + 6 + (kind != 0);
  }
  if ((bits << 1) == 0) {
    const char zero[2] = {'0', 0};
    std::memcpy(out, zero, 2);
    return uint32_t(out - buffer) + 1;
  }
  const R8Decimal decimal = R8ToDecimal(bits);
  char digits[16];
  U64ToStr(decimal.significand, digits);
  int32_t kept = 15;
  while (digits[kept - 1] == '0') --kept;  // stops at the first digit, never '0'
  const int32_t point = decimal.exponent + 15;  // value = 0.d1d2...d15 x 10^point
  const int32_t last = point - kept;            // power of ten of the last kept digit
  if (last == 0) {
    out = Copy(out, digits, kept);
  } else if (point > 15 || point < -3) {
    *out++ = digits[0];
    if (kept > 1) {
      *out++ = ',';
      out = Copy(out, digits + 1, kept - 1);
    }
    const int32_t exponent = point - 1;
    const int32_t negative = exponent >> 31;
    out[0] = 'e';
    out[1] = char('+' + (negative & 2));  // '-' is '+' + 2
    out = PutExponentDigits(out + 2, uint32_t((exponent ^ negative) - negative));
    return uint32_t(out - buffer);
  } else if (point <= 0) {
    out[0] = '0';
    out[1] = ',';
    out = Copy(PutZeros(out + 2, -point), digits, kept);
  } else if (last > 0) {
    out = Copy(out, digits, point);  // the trailing zeros are digits of the fifteen
  } else {
    out = Copy(out, digits, point);
    *out++ = ',';
    out = Copy(out, digits + point, kept - point);
  }
  *out = 0;
  return uint32_t(out - buffer);
}

}  // namespace floatbench
