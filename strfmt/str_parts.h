// The parts of Str$ that StrExact shares with it: the call frame (format reading, literal texts,
// the working control word), the operand evaluation on the x87 unit and the layout of the number
// text. Internal to the two formatters; Str's own scaling and its power table stay in strfmt.cpp.
#pragma once
#include <cstddef>
#include <cstdint>

#include "common/real10.h"
#include "common/wide_multiply.h"
#include "strfmt/strfmt.h"

namespace floatbench::str_parts {

// --- literal texts and the specifier ------------------------------------------------------------

struct Copied {
  const char* from;  // the character that ended the text: '%' or the terminating zero
  char* to;          // after the last byte written
  bool complete;     // every byte fitted below the limit
};

// Copies a literal text up to its zero or `stop`, expanding backslash-n and backslash-t. Once
// a byte does not fit below `limit` nothing more is written, but the text is read to its end.
inline Copied CopyLiteral(const char* from, char* to, const char* limit, char stop) {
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
inline Specifier ReadSpecifier(const char* at) {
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

inline constexpr std::size_t LeadingRoom = ResultBufSize - 1 - NumberTextMax;

inline bool IsSpecialFormat(const char* format) { return reinterpret_cast<uintptr_t>(format) <= 1; }

// --- the operand list ---------------------------------------------------------------------------

// The result so far and the operand being loaded; the value converted is one of these or a
// REAL10 of the caller's.
inline Real10 Accumulator;
inline Real10 Operand;
inline constexpr Real10 Zero{0, 0};

// Loads an operand of kind 0, 1, 2 or 6 exactly into `out`. Stack: one register, none left.
inline void LoadOperand(unsigned kind, uintptr_t slot, Real10& out) {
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
inline void Combine(unsigned op, const Real10& left, const Real10& right) {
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
inline const Real10* Evaluate(uint32_t descriptor) {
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

// --- the call frame -----------------------------------------------------------------------------

// One call: the leading text and the specifier into ResultBuf; the working control word (the
// caller's with bits 8 to 10 set: 64-bit precision, rounding down) with ST(7) and ST(6) freed
// for our two registers; prepare(), under that word; the operand list; the number text by
// writeNumber(at, value, digits, integerMode), which returns the end of the text; the trailing
// text and the zero; the caller's control word back. Returns ResultBuf.
template <typename Prepare, typename WriteNumber>
inline char* FormatCall(const char* format, uint32_t descriptor, Prepare prepare,
                        WriteNumber writeNumber) {
  char* at = ResultBuf;
  Specifier specifier{nullptr, nullptr, 7, format == FormatInteger};
  if (!IsSpecialFormat(format)) {
    const Copied leading = CopyLiteral(format, at, ResultBuf + LeadingRoom, '%');
    at = leading.to;
    specifier = ReadSpecifier(leading.from);
  }
  uint16_t callerControl;
  asm volatile("fnstcw %[c]" : [c] "=m"(callerControl)::"memory");
  const uint16_t workingControl = callerControl | 0x0700;
  asm volatile("fldcw %[w]\n\tffree %%st(7)\n\tffree %%st(6)" ::[w] "m"(workingControl)
               : "memory");
  prepare();
  const Real10* value = Evaluate(descriptor);
  at = writeNumber(at, *value, specifier.digits, specifier.integerMode);
  if (specifier.trailing != nullptr)
    at = CopyLiteral(specifier.trailing, at, ResultBuf + ResultBufSize - 1, '\0').to;
  *at = 0;
  asm volatile("fldcw %[c]" ::[c] "m"(callerControl) : "memory");
  return ResultBuf;
}

// --- the number text ----------------------------------------------------------------------------

struct PowersOfTen {
  uint64_t value[20];
};
constexpr PowersOfTen MakePowersOfTen() {
  PowersOfTen table{};
  table.value[0] = 1;
  for (int i = 1; i < 20; ++i) table.value[i] = table.value[i - 1] * 10;
  return table;
}
inline constexpr PowersOfTen Pow10 = MakePowersOfTen();  // 10^0 .. 10^19, exact

inline constexpr int ExponentOf2To63 = Real10Bias + 63;  // biased exponent field of [2^63, 2^64)

// The last digit of m written before `at` (and '.' first when `at` follows the point); m
// becomes m / 10. Returns the first character written.
inline char* PutLastDigit(uint32_t& m, char* at, const char* point) {
  const uint32_t q = MulHigh32(m, 0xCCCCCCCD) >> 3;
  if (at - 1 == point) *--at = '.';
  *--at = static_cast<char>('0' + (m - q * 10));
  m = q;
  return at;
}

// floor(n / 10^9) for every 64-bit n: the quotient of n / 2^9 by 5^9, by a reciprocal rounded
// up (2^84 / 5^9), exact for dividends below 2^55.
inline constexpr uint64_t FifthPowerReciprocal = 0x89705F4136B4A598;
static_assert(FifthPowerReciprocal == (UInt128{1} << 84) / 1953125 + 1 &&
              (UInt128{1} << 55) * (UInt128{FifthPowerReciprocal} * 1953125 - (UInt128{1} << 84)) <
                  (UInt128{1} << 84));
inline uint64_t DivideByBillion(uint64_t n) { return MulHigh64(n >> 9, FifthPowerReciprocal) >> 20; }

// Writes the digits of n backwards, the last one at `last`, with '.' at `point` if the writing
// reaches it while digits remain. Returns the first character written.
inline char* EmitDigits(uint64_t n, char* last, const char* point) {
  char* at = last + 1;
  if constexpr (!MulHigh64IsOneInstruction) {
    // Where a 64-bit quotient costs four multiplications, nine digits at a time come from one
    // of them and then from 32-bit quotients alone.
    for (; n > 0xFFFFFFFF;) {
      const uint64_t q = DivideByBillion(n);
      uint32_t nine = static_cast<uint32_t>(n) - static_cast<uint32_t>(q) * 1000000000u;
      for (int i = 0; i < 9; ++i) at = PutLastDigit(nine, at, point);
      n = q;
    }
  }
  for (; n > 0xFFFFFFFF;) {
    const uint64_t q = MulHigh64(n, 0xCCCCCCCCCCCCCCCD) >> 3;
    if (at - 1 == point) *--at = '.';
    *--at = static_cast<char>('0' + (n - q * 10));
    n = q;
  }
  uint32_t m = static_cast<uint32_t>(n);
  do at = PutLastDigit(m, at, point);
  while (m != 0);
  return at;
}

// "e+05", "e-12", "e+123", "e-4951".
inline char* WriteExponent(char* at, int e) {
  at[0] = 'e';
  at[1] = e < 0 ? '-' : '+';
  const uint32_t magnitude = static_cast<uint32_t>(e < 0 ? -e : e);
  const int count = 2 + (magnitude >= 100) + (magnitude >= 1000);
  at[2] = '0';
  EmitDigits(magnitude, at + 1 + count, nullptr);
  return at + 2 + count;
}

enum class Layout { Fixed, Small, Exponent };

inline Layout LayoutOf(int e, int d) {
  if (e > 0 && e < d) return Layout::Fixed;
  if (e >= -3 && e <= -1) return Layout::Small;
  return Layout::Exponent;
}

// The number text from `at` for n, the d significant digits of a value whose first digit stands
// for 10^e: 10^(d-1) <= n <= 10^d, where 10^d is a rounding carry and gets one digit more.
// Returns the end of the text.
inline char* WriteDigits(char* at, uint64_t n, int e, int d) {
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

// Integer mode below 2^64: the digits of |v| truncated toward zero, from `at`. Returns the end.
inline bool FitsIntegerMode(const Real10& v) { return BiasedExponent(v) <= ExponentOf2To63; }
inline char* WriteIntegerPart(char* at, const Real10& v) {
  const int exponent = BiasedExponent(v);
  const uint64_t n = exponent >= Real10Bias ? v.significand >> (ExponentOf2To63 - exponent) : 0;
  int count = 1;
  while (count < 20 && n >= Pow10.value[count]) ++count;
  EmitDigits(n, at + count - 1, nullptr);
  return at + count;
}

// A fixed text such as "1.#INF" from `at`, without its zero. Returns the end.
template <std::size_t Size>
inline char* WriteText(char* at, const char (&text)[Size]) {
  for (std::size_t i = 0; i + 1 < Size; ++i) *at++ = text[i];
  return at;
}

}  // namespace floatbench::str_parts
