// StrExact: Str's frame, operand evaluation and layout around the exact core.
#include "strexact/strexact.h"

#include "strexact/strexact_internal.h"
#include "strfmt/str_parts.h"

namespace floatbench {

namespace {

using namespace str_parts;

constexpr uint64_t QuietBit = uint64_t{1} << 62;

char* WriteSigned(char* at, const Real10& v) {
  if (IsNegative(v)) *at++ = '-';
  return at;
}

// Everything that is not a finite non-zero value the unit computes with.
[[gnu::noinline]] char* WriteSpecial(char* at, const Real10& v, bool integerMode) {
  const int exponent = BiasedExponent(v);
  const uint64_t significand = v.significand;
  if (exponent != 0 && (significand & Real10IntegerBit) == 0) return WriteText(at, "-1.#QNAN");
  at = WriteSigned(at, v);
  if (exponent == 0) return integerMode ? WriteText(at, "0") : WriteText(at, "0.0");  // zero
  if (significand == Real10IntegerBit) return WriteText(at, "1.#INF");
  return (significand & QuietBit) != 0 ? WriteText(at, "1.#QNAN") : WriteText(at, "1.#SNAN");
}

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

}  // namespace

char* StrExact(const char* format, uint32_t descriptor) {
  return FormatCall(format, descriptor, [] {}, WriteExactNumber);
}

}  // namespace floatbench
