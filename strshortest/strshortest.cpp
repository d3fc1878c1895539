// StrShortest's entries: the value decoded from its bits, its shortest digits in Str$'s layout.
#include "strshortest/strshortest.h"

#include "strfmt/str_parts.h"
#include "strshortest/strshortest_internal.h"

namespace floatbench {

using namespace detail;

namespace {

using namespace str_parts;

// The text of v = c x 2^q after its sign, and the zero byte. Returns ResultBuf.
char* WriteShortest(char* at, uint64_t c, int q, bool lowerCloser) {
  const ShortestDecimal x = ShortestOf(c, q, lowerCloser);
  const Layout layout = LayoutOf(x.exponent, x.count);
  if (static_cast<uint64_t>(x.digits >> 64) == 0) {
    at = WriteLaidOut(at, static_cast<uint64_t>(x.digits), layout, x.exponent, x.count);
  } else {
    at = WriteLaidOut(at, x.digits, layout, x.exponent, x.count);  // 20 or 21 digits of a REAL10
  }
  *at = 0;
  return ResultBuf;
}

char* WriteSpecialText(const Real10& v) {
  *WriteSpecial(ResultBuf, v, false) = 0;
  return ResultBuf;
}

// A REAL8 or REAL4 from its bits: c x 2^q with the hidden bit, or a subnormal's fraction at the
// lowest exponent; the rest (zeros, infinities, NaNs) as the x87 load would give them.
template <int FractionBits, int ExponentBias>
char* ShortestOfBits(uint64_t bits) {
  constexpr int ExponentMax = FractionBits == 52 ? 0x7FF : 0xFF;
  constexpr int SignShift = FractionBits == 52 ? 63 : 31;
  const int field = static_cast<int>(bits >> FractionBits) & ExponentMax;
  const uint64_t fraction = bits & ((uint64_t{1} << FractionBits) - 1);
  if (field == ExponentMax || (field == 0 && fraction == 0)) [[unlikely]]
    return WriteSpecialText(LoadedReal10<FractionBits, ExponentBias>(bits));
  char* at = ResultBuf;
  if ((bits >> SignShift) != 0) *at++ = '-';
  const bool normal = field != 0;
  const uint64_t c = fraction | uint64_t{normal} << FractionBits;
  const int q = (normal ? field : 1) - ExponentBias - FractionBits;
  const bool lowerCloser = fraction == 0 && field > 1;
  const ShortestWords x = FractionBits == 52 ? ShortestOfReal8(c, q, lowerCloser) : ShortestOfReal4(c, q, lowerCloser);
  at = WriteLaidOut(at, x.digits, LayoutOf(x.exponent, x.count), x.exponent, x.count);
  *at = 0;
  return ResultBuf;
}

}  // namespace

char* StrShortestReal10(const Real10& value) {
  const int field = BiasedExponent(value);
  const uint64_t significand = value.significand;
  const bool computes = field == 0 || (significand & Real10IntegerBit) != 0;
  if (field == Real10ExponentMask || significand == 0 || !computes) [[unlikely]]
    return WriteSpecialText(value);
  char* at = ResultBuf;
  if (IsNegative(value)) *at++ = '-';
  if (field == 0) return WriteShortest(at, significand, 1 - Real10Bias - 63, false);  // (pseudo-)denormal
  return WriteShortest(at, significand, field - Real10Bias - 63, significand == Real10IntegerBit && field > 1);
}

char* StrShortestReal8(Real8 value) { return ShortestOfBits<52, 1023>(value.bits); }
char* StrShortestReal4(Real4 value) { return ShortestOfBits<23, 127>(value.bits); }

}  // namespace floatbench
