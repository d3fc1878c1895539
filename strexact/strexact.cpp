// StrExact: Str's frame, operand evaluation and layout around the exact core.
#include "strexact/strexact.h"

#include <bit>

#include "strexact/strexact_internal.h"
#include "strfmt/str_parts.h"

namespace floatbench {

using namespace detail;

namespace {

using namespace str_parts;

// The number text for v from `at`; returns the end of the text.
char* WriteExactNumber(char* at, const Real10& v, int d, bool integerMode) {
  const int exponent = BiasedExponent(v);
  const bool normal = exponent - 1u < Real10ExponentMask - 1u && (v.significand & Real10IntegerBit) != 0;
  if (!normal && (exponent != 0 || v.significand == 0)) return WriteSpecial(at, v, integerMode);
  at = WriteSigned(at, v);
  if (integerMode) {
    if (FitsIntegerMode(v)) return WriteIntegerPart(at, v);
    d = 19;
  }
  const ExactDecimal x = DecimalOf(BinaryOf(v), d);
  return WriteDigits(at, x.digits, x.exponent, d);
}

// The fast entries' values that are not finite and non-zero, and integer mode: out of line, as
// the descriptor entry writes them.
[[gnu::noinline]] char* WriteExactOther(char* at, const Real10& v, int d, bool integerMode) {
  return WriteExactNumber(at, v, d, integerMode);
}

// The fast entries' text of a finite non-zero value in real mode: the sign with no jump (a set's
// signs are random), the exact core inlined, Str$'s layout.
inline char* WriteExactValue(char* at, bool negative, Binary v, int d) {
  *at = '-';
  at += negative;
  const ExactDecimal x = DecimalOf(v, d);
  return WriteDigits(at, x.digits, x.exponent, d);
}

// The number text of a REAL10 from its bits: a normal value in real mode straight to the exact
// core, the rest (denormals too) to WriteExactNumber.
inline char* WriteExactReal10(char* at, const Real10& v, int d, bool integerMode) {
  const int field = BiasedExponent(v);
  const bool normal = field - 1u < Real10ExponentMask - 1u && (v.significand & Real10IntegerBit) != 0;
  if (integerMode || !normal) [[unlikely]] return WriteExactOther(at, v, d, integerMode);
  return WriteExactValue(at, IsNegative(v), {v.significand, field - Real10Bias}, d);
}

// The number text of a REAL8 or REAL4 from its bits: a normal or subnormal value in real mode
// straight to the exact core; the rest (zeros, infinities, NaNs, integer mode) as the x87 load
// would hand it to WriteExactNumber.
template <int FractionBits, int ExponentBias>
char* WriteExactBits(char* at, uint64_t bits, int d, bool integerMode) {
  constexpr int ExponentMax = FractionBits == 52 ? 0x7FF : 0xFF;
  constexpr int SignShift = FractionBits == 52 ? 63 : 31;
  const int field = static_cast<int>(bits >> FractionBits) & ExponentMax;
  const uint64_t fraction = bits & ((uint64_t{1} << FractionBits) - 1);
  if (integerMode || field == ExponentMax || (field == 0 && fraction == 0)) [[unlikely]]
    return WriteExactOther(at, LoadedReal10<FractionBits, ExponentBias>(bits), d, integerMode);
  Binary v{(fraction | uint64_t{1} << FractionBits) << (63 - FractionBits), field - ExponentBias};
  if (field == 0) {  // subnormal: fraction x 2^(1 - bias - fraction bits)
    const int lead = std::countl_zero(fraction);
    v = {fraction << lead, 1 - ExponentBias - FractionBits + 63 - lead};
  }
  return WriteExactValue(at, (bits >> SignShift) != 0, v, d);
}

}  // namespace

char* StrExact(const char* format, uint32_t descriptor) {
  return FormatCall(format, descriptor, [] {}, WriteExactNumber);
}

// Each fast entry is one function: format, decoding and layout inlined around the core, so that
// no call saves and restores registers between them.
[[gnu::flatten]] char* StrExactReal10(const Real10& value, const char* format) {
  return FormatText(format, [&value](char* at, int digits, bool integerMode) {
    return WriteExactReal10(at, value, digits, integerMode);
  });
}

[[gnu::flatten]] char* StrExactReal8(Real8 value, const char* format) {
  return FormatText(format, [value](char* at, int digits, bool integerMode) {
    return WriteExactBits<52, 1023>(at, value.bits, digits, integerMode);
  });
}

[[gnu::flatten]] char* StrExactReal4(Real4 value, const char* format) {
  return FormatText(format, [value](char* at, int digits, bool integerMode) {
    return WriteExactBits<23, 127>(at, value.bits, digits, integerMode);
  });
}

}  // namespace floatbench
