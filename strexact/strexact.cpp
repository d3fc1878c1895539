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

// A fast entry's text for every format and value, as the descriptor entry writes it for the
// value the x87 load would give. Out of line: the common case below saves no register for it.
[[gnu::noinline, gnu::flatten]] char* GeneralText(const Real10& value, const char* format) {
  return FormatText(format, [&value](char* at, int digits, bool integerMode) {
    return WriteExactNumber(at, value, digits, integerMode);
  });
}

// A fast entry's common case: a format of one count and 'f' ("%Jf") and a finite non-zero value
// in real mode whose rounding the product decides, written with no call on the way (the sign
// without a jump too, as a set's signs are random); nullptr for every other call, which
// GeneralText writes.
inline char* CommonText(const char* format, bool negative, Binary v) {
  if (IsSpecialFormat(format) || !IsCountOnly(format)) [[unlikely]] return nullptr;
  const int d = DigitCountOf(static_cast<unsigned char>(format[1]));
  ExactDecimal x;
  if (!DecimalByProduct(v, d, x)) [[unlikely]] return nullptr;
  char* at = ResultBuf;
  *at = '-';
  at += negative;
  *WriteDigits(at, x.digits, x.exponent, d) = 0;
  return ResultBuf;
}

// A REAL8 or REAL4 from its bits: a normal or subnormal value to the common case, the rest
// (zeros, infinities, NaNs) and every other call as the x87 load would hand it to GeneralText.
template <int FractionBits, int ExponentBias>
char* ExactTextOfBits(uint64_t bits, const char* format) {
  constexpr int ExponentMax = FractionBits == 52 ? 0x7FF : 0xFF;
  constexpr int SignShift = FractionBits == 52 ? 63 : 31;
  const int field = static_cast<int>(bits >> FractionBits) & ExponentMax;
  const uint64_t fraction = bits & ((uint64_t{1} << FractionBits) - 1);
  if (field != ExponentMax && (field != 0 || fraction != 0)) [[likely]] {
    Binary v{(fraction | uint64_t{1} << FractionBits) << (63 - FractionBits), field - ExponentBias};
    if (field == 0) {  // subnormal: fraction x 2^(1 - bias - fraction bits)
      const int lead = std::countl_zero(fraction);
      v = {fraction << lead, 1 - ExponentBias - FractionBits + 63 - lead};
    }
    if (char* text = CommonText(format, (bits >> SignShift) != 0, v)) [[likely]] return text;
  }
  return GeneralText(LoadedReal10<FractionBits, ExponentBias>(bits), format);
}

}  // namespace

char* StrExact(const char* format, uint32_t descriptor) {
  return FormatCall(format, descriptor, [] {}, WriteExactNumber);
}

// Each fast entry is one function around the common case (format, decoding, core and layout
// inlined, no call on the way), its other calls a jump to GeneralText.
[[gnu::flatten]] char* StrExactReal10(const Real10& value, const char* format) {
  const int field = BiasedExponent(value);
  const bool normal = field - 1u < Real10ExponentMask - 1u && (value.significand & Real10IntegerBit) != 0;
  if (normal) [[likely]] {
    if (char* text = CommonText(format, IsNegative(value), {value.significand, field - Real10Bias})) [[likely]]
      return text;
  }
  return GeneralText(value, format);  // denormals too
}

[[gnu::flatten]] char* StrExactReal8(Real8 value, const char* format) {
  return ExactTextOfBits<52, 1023>(value.bits, format);
}

[[gnu::flatten]] char* StrExactReal4(Real4 value, const char* format) {
  return ExactTextOfBits<23, 127>(value.bits, format);
}

}  // namespace floatbench
