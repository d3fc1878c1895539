#include "strfmt/strfmt.h"
#include "strfmt/strfmt_internal.h"

#include "powers128/powers128.h"
#include "strfmt/str_parts.h"

namespace floatbench {

using namespace detail;
using namespace str_parts;

char ResultBuf[ResultBufSize + TextSlack];
uintptr_t ArgSlots[ArgSlotCount];
Real10 detail::PowerTable[PowerTableSize];

namespace {

constexpr int TableTop = 155;      // PowerTable[0] holds 10^155
constexpr int TableBottom = -143;  // PowerTable[PowerTableSize - 1] holds 10^-143

// REAL4 operands of the x87 steps.
const uint32_t ExponentBias = 0x24B877AA;    // the single nearest to 8e-17
const uint32_t RoundingAddend = 0x3F000000;  // 0.5
const uint32_t NoAddend = 0;                 // +0: adding it to a positive product changes nothing

// The build chain: start value, its two multipliers, the schedule of the second one.
const Real10 StartValue{0xC7CABA6E7C5382C9, 0x3E20};  // nearest to 10^-144
const Real10 MultiplierA{0xA000000000000000, 0x4002};  // 10
const Real10 MultiplierB{0xA000000000000002, 0x4002};  // 10 + 2^-59
constexpr uint32_t SchedulePattern = 0xFFFFFE7F;

// Every multiplication of the formatter: out = RD(RD(|x| * p) + addend) under the working
// control word (round down, 64 bits). Stack: two registers used, none left. The chain step,
// the scaling steps beyond the table's range and the final scaling all come here.
inline void ScaleStep(const Real10& x, const Real10& p, const uint32_t& addend, Real10& out) {
  asm volatile(
      "fldt %[x]\n\t"      // |x| ...
      "fabs\n\t"
      "fldt %[p]\n\t"      // p, |x|
      "fmulp\n\t"          // |x|*p
      "fadds %[add]\n\t"   // + addend
      "fstpt %[out]"       // empty again
      : [out] "=m"(out)
      : [x] "m"(x), [p] "m"(p), [add] "m"(addend));
}

// Under the working control word: each entry is the one below it times 10, or on the schedule
// times 10 + 2^-59, written from 10^-143 up to 10^155.
void BuildPowerTable() {
  const Real10* below = &StartValue;
  int countdown = 3;
  int cursor = 31;
  for (int n = 1; n <= PowerTableSize; ++n) {
    const Real10* multiplier = &MultiplierA;
    if (--countdown < 0) {
      multiplier = &MultiplierB;
      countdown = (SchedulePattern >> cursor) & 1 ? 4 : 2;
      cursor = (cursor - 1) & 31;
    }
    Real10& entry = PowerTable[PowerTableSize - n];  // 10^(n - 144)
    ScaleStep(*below, *multiplier, NoAddend, entry);
    below = &entry;
  }
}

}  // namespace

// e = floor(RD(RD(log10(2) * log2|v|) + bias)) with log10(2) loaded under round down.
// Stack: two registers, none left.
int detail::EstimateExponent(const Real10& v) {
  int32_t e;
  asm volatile(
      "fldlg2\n\t"           // lg2
      "fldt %[v]\n\t"        // v, lg2
      "fabs\n\t"
      "fyl2x\n\t"            // lg2 * log2|v|
      "fadds %[bias]\n\t"
      "fistpl %[e]"          // empty again
      : [e] "=m"(e)
      : [v] "m"(v), [bias] "m"(ExponentBias));
  return e;
}

namespace {

// Finite non-zero magnitudes in the order of one number without gaps between binades, the key:
// the binade above the 63 fraction bits, so that a difference of 2^24 is 2^-40 to 2^-39 of the
// value. Whether `above` lies at least 2^24 above `below` in that order, in machine words: keys
// two or more binades apart differ by more than 2^63; one apart, by 2^63 plus the difference of
// the significands, which is below 2^64; in one binade, by that difference alone, which may be
// negative (so it is compared with 2^63 added on both sides).
bool ClearlyAbove(Binary above, Binary below) {
  constexpr uint64_t Half = uint64_t{1} << 63;
  constexpr uint64_t Margin = uint64_t{1} << 24;
  const int apart = above.binade - below.binade;
  const uint64_t difference = (above.significand - below.significand) ^ Half;  // + 2^63, modulo 2^64
  return apart >= 2 || (apart >= 0 && difference >= Margin + (apart == 0 ? Half : 0));
}

// 10^p from its 128-bit entry: its leading 64 bits, at most one unit above the exact power's.
Binary PowerOfTenBinary(int p) { return {PowerOfTen(p).high, BinadeOfPowerOfTen(p)}; }

}  // namespace

// The same e as EstimateExponent without the logarithm when |v| lies clearly inside its decade:
// with k = floor(log10 |v|) exactly, at least 2^-40 (relative) above 10^k and below 10^(k+1).
// There log10 |v| is more than 1e-13 away from an integer, and the logarithm's errors stay far
// below that over the whole REAL10 range: the rounded-down log10(2) (2^-63 relative) and FYL2X's
// and the bias's roundings (a few units of 2^-51 at |log10 v| up to 4951), some 2e-15 in all, so
// its floor is k. Anywhere else, the logarithm decides.
int detail::ExponentOf(const Real10& v) {
  const Binary binary = BinaryOf(v);
  const int k = DecimalExponentOf(binary);
  if (ClearlyAbove(binary, PowerOfTenBinary(k)) && ClearlyAbove(PowerOfTenBinary(k + 1), binary)) return k;
  return EstimateExponent(v);
}

namespace {

// floor of a positive REAL10 below 2^64 from its bits; all ones from 2^64 on.
uint64_t FloorOf(const Real10& t) {
  const int shift = ExponentOf2To63 - t.signExponent;
  if (shift < 0) return ~uint64_t{0};
  return shift < 64 ? t.significand >> shift : 0;
}

// N = floor(RD(|v| * 10^f) + 0.5), scaling first by the table's end entries while 10^f lies
// beyond the table.
uint64_t ScaledDigits(const Real10& v, int f) {
  const Real10* x = &v;
  Real10 partial;
  for (; f > TableTop; f -= TableTop, x = &partial) ScaleStep(*x, PowerTable[0], NoAddend, partial);
  for (; f < TableBottom; f -= TableBottom, x = &partial)
    ScaleStep(*x, PowerTable[PowerTableSize - 1], NoAddend, partial);
  Real10 t;
  ScaleStep(*x, PowerTable[TableTop - f], RoundingAddend, t);
  return FloorOf(t);
}

// d significant digits of |v| (finite, non-zero) from `at`; returns the end of the text.
char* WriteReal(char* at, const Real10& v, int d) {
  int e = ExponentOf(v);
  const int f = d - 1 - e;
  const bool inTable = f >= TableBottom && f <= TableTop;
  uint64_t n = ScaledDigits(v, f);
  if (n > Pow10.value[d] || (!inTable && n == Pow10.value[d])) {  // estimate one too low
    // (only beyond the table's range, where log2|v| is too large for the bias to absorb the
    // rounding of its product; a carry there is taken the same way and keeps d digits)
    n = ScaledDigits(v, f - 1);
    ++e;
  } else if (n < Pow10.value[d - 1]) {
    n = ScaledDigits(v, f + 1);  // estimate one too high
    --e;
  }
  return WriteDigits(at, n, e, d);
}

// The number text for v from `at`; returns the end of the text.
char* WriteNumber(char* at, const Real10& v, int d, bool integerMode) {
  const int exponent = BiasedExponent(v);
  const uint64_t significand = v.significand;
  const bool supported = exponent == 0 || (significand & Real10IntegerBit) != 0;
  if (significand == 0 || !supported ||
      (exponent == Real10ExponentMask && significand != Real10IntegerBit)) {  // zero, NaN, rejected
    at[0] = '0';
    if (integerMode) return at + 1;
    at[1] = '.';
    at[2] = '0';
    return at + 3;
  }
  if (IsNegative(v)) *at++ = '-';
  if (exponent == Real10ExponentMask) return WriteText(at, "1.#INF");
  if (!integerMode) return WriteReal(at, v, d);
  if (!FitsIntegerMode(v)) return WriteReal(at, v, 19);
  return WriteIntegerPart(at, v);
}

}  // namespace

char* Str(const char* format, uint32_t descriptor) {
  const bool built = static_cast<uint32_t>(PowerTable[0].significand) != 0;
  if (!built) asm volatile("fnclex" ::: "memory");
  return FormatCall(
      format, descriptor,
      [built] {
        if (!built) BuildPowerTable();
      },
      WriteNumber);
}

const char* StrConversionCharacter(const char* format) {
  if (IsSpecialFormat(format)) return nullptr;
  const char* percent = format;
  while (*percent != 0 && *percent != '%') ++percent;
  return ReadSpecifier(percent).conversion;
}

bool StrFormatFits(const char* format) {
  if (IsSpecialFormat(format)) return true;
  char scratch[ResultBufSize];
  const Copied leading = CopyLiteral(format, scratch, scratch + LeadingRoom, '%');
  const Specifier specifier = ReadSpecifier(leading.from);
  const Copied trailing = CopyLiteral(specifier.trailing, leading.to + NumberTextMax,
                                      scratch + ResultBufSize - 1, '\0');
  return leading.complete && trailing.complete;
}

}  // namespace floatbench
