// StrShortest's REAL10 entry: the value decoded from its bits, its shortest digits in Str$'s
// layout (the REAL8 and REAL4 entries are beside their machine-word core, shortest_words.cpp).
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

}  // namespace floatbench
