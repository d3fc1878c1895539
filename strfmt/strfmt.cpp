#include "strfmt/strfmt.h"
#include "strfmt/strfmt_internal.h"

#include "common/wide_multiply.h"

namespace floatbench {

char ResultBuf[ResultBufSize + TextSlack];
uintptr_t ArgSlots[ArgSlotCount];
Real10 PowerTable[PowerTableSize];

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

const Real10 Zero{0, 0};

constexpr int ExponentOf2To63 = Real10Bias + 63;  // biased exponent field of [2^63, 2^64)

struct PowersOfTen {
  uint64_t value[20];
};
constexpr PowersOfTen MakePowersOfTen() {
  PowersOfTen table{};
  table.value[0] = 1;
  for (int i = 1; i < 20; ++i) table.value[i] = table.value[i - 1] * 10;
  return table;
}
constexpr PowersOfTen Pow10 = MakePowersOfTen();  // 10^0 .. 10^19, exact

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

// The result so far and the operand being loaded; the value converted is one of these or a
// REAL10 of the caller's.
Real10 Accumulator;
Real10 Operand;

// Loads an operand of kind 0, 1, 2 or 6 exactly into `out`. Stack: one register, none left.
void LoadOperand(unsigned kind, uintptr_t slot, Real10& out) {
  switch (kind) {
    case 0: {
      const int32_t value = static_cast<int32_t>(static_cast<uint32_t>(slot));
      asm volatile("fildl %[v]\n\tfstpt %[o]" : [o] "=m"(out) : [v] "m"(value));
      break;
    }
    case 1:
      asm volatile("flds %[v]\n\tfstpt %[o]"
                   : [o] "=m"(out)
                   : [v] "m"(*reinterpret_cast<const float*>(slot)));
      break;
    case 2:
      asm volatile("fldl %[v]\n\tfstpt %[o]"
                   : [o] "=m"(out)
                   : [v] "m"(*reinterpret_cast<const double*>(slot)));
      break;
    default:  // 6
      asm volatile("fildll %[v]\n\tfstpt %[o]"
                   : [o] "=m"(out)
                   : [v] "m"(*reinterpret_cast<const int64_t*>(slot)));
      break;
  }
}

// Accumulator = left (op) right for the operators 1 to 4, under the working control word.
// Stack: two registers (left below, right on top), none left. AT&T fsubrp/fdivrp are Intel's
// fsubp/fdivp: st(1) - st(0), st(1) / st(0).
void Combine(unsigned op, const Real10& left, const Real10& right) {
  switch (op) {
    case 1:
      asm volatile("fldt %[l]\n\tfldt %[r]\n\tfaddp\n\tfstpt %[o]"
                   : [o] "=m"(Accumulator) : [l] "m"(left), [r] "m"(right));
      break;
    case 2:
      asm volatile("fldt %[l]\n\tfldt %[r]\n\tfsubrp\n\tfstpt %[o]"
                   : [o] "=m"(Accumulator) : [l] "m"(left), [r] "m"(right));
      break;
    case 3:
      asm volatile("fldt %[l]\n\tfldt %[r]\n\tfmulp\n\tfstpt %[o]"
                   : [o] "=m"(Accumulator) : [l] "m"(left), [r] "m"(right));
      break;
    default:  // 4
      asm volatile("fldt %[l]\n\tfldt %[r]\n\tfdivrp\n\tfstpt %[o]"
                   : [o] "=m"(Accumulator) : [l] "m"(left), [r] "m"(right));
      break;
  }
}

// Runs the operand list, clearing each slot it consumes, and returns the value to convert.
const Real10* Evaluate(uint32_t descriptor) {
  const Real10* value = &Zero;
  descriptor &= ~7u;  // operand 0 has nothing to combine with
  for (int k = 0; k < ArgSlotCount && ArgSlots[k] != 0; ++k, descriptor >>= 6) {
    const uintptr_t slot = ArgSlots[k];
    ArgSlots[k] = 0;
    const unsigned kind = (descriptor >> 3) & 7;
    const unsigned op = descriptor & 7;
    if (kind == 4 || kind == 5 || kind == 7) {  // load nothing, negate the result so far
      Accumulator = *value;
      Accumulator.signExponent ^= Real10SignBit;
      value = &Accumulator;
      continue;
    }
    const bool combines = op - 1 < 4;
    Real10& into = combines ? Operand : Accumulator;  // Operand is the right-hand side only
    const Real10* loaded = reinterpret_cast<const Real10*>(slot);
    if (kind != 3) {
      LoadOperand(kind, slot, into);
      loaded = &into;
    }
    if (combines) {
      Combine(op, *value, *loaded);
      value = &Accumulator;
    } else {
      value = loaded;  // replaces the result so far
    }
  }
  return value;
}

}  // namespace

// e = floor(RD(RD(log10(2) * log2|v|) + bias)) with log10(2) loaded under round down.
// Stack: two registers, none left.
int EstimateExponent(const Real10& v) {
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

// A positive normal REAL10 as one ordered number without gaps between binades: exponent field
// above the 63 fraction bits, so that a difference of 2^24 is 2^-40 to 2^-39 of the value.
unsigned __int128 KeyOf(const Real10& x) {
  return (static_cast<unsigned __int128>(BiasedExponent(x)) << 63) +
         (x.significand & ~Real10IntegerBit);
}

}  // namespace

// The same e as EstimateExponent without the logarithm when |v| lies clearly inside a decade:
// at least 2^-40 (relative) above the table entry for 10^k and below the one for 10^(k+1).
// There the logarithm with its bias is more than 1e-13 away from an integer, far beyond its
// rounding errors (a few units of 2^-55) and the entries' distance from the exact powers (a
// few units of 2^-63), so its floor is k. Anywhere else, the logarithm decides.
int ExponentOf(const Real10& v) {
  const int binaryExponent = BiasedExponent(v) - Real10Bias;
  if (binaryExponent < -460 || binaryExponent > 500) return EstimateExponent(v);
  int k = (binaryExponent * 78913) >> 18;  // floor(binaryExponent * log10(2)), k in -139..150
  const unsigned __int128 key = KeyOf(v);
  const unsigned __int128 margin = uint64_t{1} << 24;
  if (key >= KeyOf(PowerTable[TableTop - (k + 1)])) ++k;
  if (key - margin < KeyOf(PowerTable[TableTop - k]) ||
      key + margin > KeyOf(PowerTable[TableTop - (k + 1)]))
    return EstimateExponent(v);
  return k;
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

// Writes the digits of n backwards, the last one at `last`, with '.' at `point` if the writing
// reaches it while digits remain. Returns the first character written.
char* EmitDigits(uint64_t n, char* last, const char* point) {
  char* at = last + 1;
  for (; n > 0xFFFFFFFF;) {
    const uint64_t q = MulHigh64(n, 0xCCCCCCCCCCCCCCCD) >> 3;
    if (at - 1 == point) *--at = '.';
    *--at = static_cast<char>('0' + (n - q * 10));
    n = q;
  }
  uint32_t m = static_cast<uint32_t>(n);
  do {
    const uint32_t q = MulHigh32(m, 0xCCCCCCCD) >> 3;
    if (at - 1 == point) *--at = '.';
    *--at = static_cast<char>('0' + (m - q * 10));
    m = q;
  } while (m != 0);
  return at;
}

// "e+05", "e-12", "e+123", "e-4951".
char* WriteExponent(char* at, int e) {
  at[0] = 'e';
  at[1] = e < 0 ? '-' : '+';
  const uint32_t magnitude = static_cast<uint32_t>(e < 0 ? -e : e);
  const int count = 2 + (magnitude >= 100) + (magnitude >= 1000);
  at[2] = '0';
  EmitDigits(magnitude, at + 1 + count, nullptr);
  return at + 2 + count;
}

enum class Layout { Fixed, Small, Exponent };

Layout LayoutOf(int e, int d) {
  if (e > 0 && e < d) return Layout::Fixed;
  if (e >= -3 && e <= -1) return Layout::Small;
  return Layout::Exponent;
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
  Layout layout = LayoutOf(e, d);
  int length = d;
  if (n >= Pow10.value[d]) {  // rounding carried into one more digit
    ++e;
    ++length;
    if (layout == Layout::Small && e == 0) layout = Layout::Exponent;
  }
  char* last = at + length;
  char* point = at + 1;
  if (layout == Layout::Fixed) {
    point = at + e + 1;
  } else if (layout == Layout::Small) {
    char* prefix = at;
    *prefix++ = '0';
    *prefix = '.';
    for (int zeros = -1 - e; zeros > 0; --zeros) *++prefix = '0';
    point = prefix;
    last = prefix + length;
  }
  char* end = last + 1;
  if (point == last) *end++ = '0';
  EmitDigits(n, last, point);
  if (layout == Layout::Exponent && e != 0) end = WriteExponent(end, e);
  return end;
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
  if (exponent == Real10ExponentMask) {
    static const char Infinity[] = "1.#INF";
    for (char c : Infinity) *at++ = c;
    return at - 1;
  }
  if (!integerMode) return WriteReal(at, v, d);
  if (exponent > ExponentOf2To63) return WriteReal(at, v, 19);
  const uint64_t n = exponent >= Real10Bias ? significand >> (ExponentOf2To63 - exponent) : 0;
  int count = 1;
  while (count < 20 && n >= Pow10.value[count]) ++count;
  EmitDigits(n, at + count - 1, nullptr);
  return at + count;
}

struct Copied {
  const char* from;  // the character that ended the text: '%' or the terminating zero
  char* to;          // after the last byte written
  bool complete;     // every byte fitted below the limit
};

// Copies a literal text up to its zero or `stop`, expanding backslash-n and backslash-t. Once
// a byte does not fit below `limit` nothing more is written, but the text is read to its end.
Copied CopyLiteral(const char* from, char* to, const char* limit, char stop) {
  bool complete = true;
  for (char c; (c = *from) != 0 && c != stop;) {
    char first = c;
    int width = 1;
    int step = 1;
    if (c == '\\' && from[1] == 'n') {
      first = '\r';
      width = 2;
      step = 2;
    } else if (c == '\\' && from[1] == 't') {
      first = '\t';
      step = 2;
    }
    complete = complete && to + width <= limit;
    if (complete) {
      to[0] = first;
      if (width == 2) to[1] = '\n';
      to += width;
    }
    from += step;
  }
  return {from, to, complete};
}

struct Specifier {
  const char* trailing;
  const char* conversion;  // the skipped conversion character, nullptr where there is none
  int digits;
  bool integerMode;
};

// Reads the specifier at `at` ('%' or the terminating zero), never past the zero.
Specifier ReadSpecifier(const char* at) {
  Specifier specifier{at, nullptr, 7, false};
  if (*at == 0) return specifier;
  ++at;
  if (*at == 'i') {
    specifier.integerMode = true;
    specifier.trailing = at + 1;
    return specifier;
  }
  const unsigned code = static_cast<unsigned char>(*at);
  if (code >= 0x31 && code <= 0x4A) {
    specifier.digits = static_cast<int>(code <= 0x39 ? code - 0x30 : code - 55);
    ++at;
  }
  if (*at != 0) specifier.conversion = at;
  specifier.trailing = at + (*at != 0);
  return specifier;
}

constexpr std::size_t LeadingRoom = ResultBufSize - 1 - NumberTextMax;

bool IsSpecialFormat(const char* format) { return reinterpret_cast<uintptr_t>(format) <= 1; }

}  // namespace

char* Str(const char* format, uint32_t descriptor) {
  char* at = ResultBuf;
  Specifier specifier{nullptr, nullptr, 7, format == FormatInteger};
  if (!IsSpecialFormat(format)) {
    const Copied leading = CopyLiteral(format, at, ResultBuf + LeadingRoom, '%');
    at = leading.to;
    specifier = ReadSpecifier(leading.from);
  }
  const bool built = static_cast<uint32_t>(PowerTable[0].significand) != 0;
  if (!built) asm volatile("fnclex" ::: "memory");
  uint16_t callerControl;
  asm volatile("fnstcw %[c]" : [c] "=m"(callerControl)::"memory");
  const uint16_t workingControl = callerControl | 0x0700;
  // Working control word in; the caller's ST(7) and ST(6) become free for our two registers.
  asm volatile("fldcw %[w]\n\tffree %%st(7)\n\tffree %%st(6)" ::[w] "m"(workingControl)
               : "memory");
  if (!built) BuildPowerTable();
  const Real10* value = Evaluate(descriptor);
  at = WriteNumber(at, *value, specifier.digits, specifier.integerMode);
  if (specifier.trailing != nullptr)
    at = CopyLiteral(specifier.trailing, at, ResultBuf + ResultBufSize - 1, '\0').to;
  *at = 0;
  asm volatile("fldcw %[c]" ::[c] "m"(callerControl) : "memory");
  return ResultBuf;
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
