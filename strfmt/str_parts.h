// The parts of Str$ that StrExact and StrShortest share with it: the call frame (format reading,
// literal texts, the working control word), the operand evaluation on the x87 unit, the digit
// writer and the layout of the number text, and the exact routines' special texts. Internal to
// the formatters; Str's own scaling and its power table stay in strfmt.cpp.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "common/real10.h"
#include "common/wide_multiply.h"
#include "strfmt/strfmt.h"

namespace floatbench::detail::str_parts {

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

// The digit count of a count character 0x31 .. 0x4A ('1' .. '9' count 1 to 9, 'A' .. 'J' 10 to 19),
// from a table of the 26.
struct CountTable {
  unsigned char count[26];
};
constexpr CountTable MakeCounts() {
  CountTable table{};
  for (unsigned code = 0x31; code <= 0x4A; ++code) table.count[code - 0x31] = code <= 0x39 ? code - 0x30 : code - 55;
  return table;
}
inline constexpr CountTable Counts = MakeCounts();
inline int DigitCountOf(unsigned code) { return Counts.count[code - 0x31]; }

// A format of one count and 'f' with no text around, such as "%Jf": the common case, told by
// four comparisons, never past the zero.
inline bool IsCountOnly(const char* format) {
  if (format[0] != '%') return false;  // format[1] may lie past the zero of ""
  const unsigned code = static_cast<unsigned char>(format[1]);
  return code - 0x31 <= 0x4A - 0x31 && format[2] == 'f' && format[3] == 0;
}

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
    specifier.digits = DigitCountOf(code);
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

// The text of one call around its number: the leading text and the specifier into ResultBuf;
// the number by writeNumber(at, digits, integerMode), which returns the end of its text; the
// trailing text and the zero. Returns ResultBuf.
template <typename WriteNumber>
inline char* FormatText(const char* format, WriteNumber writeNumber) {
  char* at = ResultBuf;
  Specifier specifier{nullptr, nullptr, 7, format == FormatInteger};
  if (!IsSpecialFormat(format)) {
    if (IsCountOnly(format)) [[likely]] {
      specifier.digits = DigitCountOf(static_cast<unsigned char>(format[1]));
    } else {
      const char* percent = format;
      if (*format != '%') {  // a leading text
        const Copied leading = CopyLiteral(format, at, ResultBuf + LeadingRoom, '%');
        at = leading.to;
        percent = leading.from;
      }
      specifier = ReadSpecifier(percent);
    }
  }
  at = writeNumber(at, specifier.digits, specifier.integerMode);
  if (specifier.trailing != nullptr && *specifier.trailing != 0)
    at = CopyLiteral(specifier.trailing, at, ResultBuf + ResultBufSize - 1, '\0').to;
  *at = 0;
  return ResultBuf;
}

// One call of Str's interface: FormatText with its number written under the working control
// word (the caller's with bits 8 to 10 set: 64-bit precision, rounding down), ST(7) and ST(6)
// freed for our two registers: prepare(), under that word; the operand list; the number text by
// writeNumber(at, value, digits, integerMode), which returns the end of the text; the caller's
// control word back. Returns ResultBuf.
template <typename Prepare, typename WriteNumber>
inline char* FormatCall(const char* format, uint32_t descriptor, Prepare prepare,
                        WriteNumber writeNumber) {
  return FormatText(format, [&](char* at, int digits, bool integerMode) {
    uint16_t callerControl;
    asm volatile("fnstcw %[c]" : [c] "=m"(callerControl)::"memory");
    const uint16_t workingControl = callerControl | 0x0700;
    asm volatile("fldcw %[w]\n\tffree %%st(7)\n\tffree %%st(6)" ::[w] "m"(workingControl)
                 : "memory");
    prepare();
    const Real10* value = Evaluate(descriptor);
    at = writeNumber(at, *value, digits, integerMode);
    asm volatile("fldcw %[c]" ::[c] "m"(callerControl) : "memory");
    return at;
  });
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

// --- the digits ---------------------------------------------------------------------------------
// Two digits at a time from a table of the pairs "00" .. "99", in chunks of eight that are split
// off the number independently by multiply-high (no division, no chain of one step per digit).

static_assert(std::endian::native == std::endian::little, "a word's first byte is its lowest");

struct DigitPairTable {
  char text[200];
};
constexpr DigitPairTable MakeDigitPairs() {
  DigitPairTable table{};
  for (int i = 0; i < 100; ++i) {
    table.text[2 * i] = static_cast<char>('0' + i / 10);
    table.text[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return table;
}
inline constexpr DigitPairTable DigitPairs = MakeDigitPairs();

inline uint64_t PairOf(uint32_t x) {  // x < 100
  uint16_t pair;
  std::memcpy(&pair, DigitPairs.text + 2 * x, 2);
  return pair;
}

// The four digits of every number below 5000, "0000" to "4999", the first in the lowest byte: for
// the top digits of a 17- to 20-digit number (below 1845) and an exponent's magnitude (up to 4951),
// one load in place of two pairs and the products that split them.
struct FourDigitTable {
  uint32_t digits[5000];
};
constexpr FourDigitTable MakeFourDigits() {
  FourDigitTable table{};
  for (uint32_t v = 0; v < 5000; ++v) {
    table.digits[v] = ('0' + v / 1000) | ('0' + v / 100 % 10) << 8 | ('0' + v / 10 % 10) << 16 | ('0' + v % 10) << 24;
  }
  return table;
}
inline constexpr FourDigitTable FourDigits = MakeFourDigits();

// floor(v / d) for every 32-bit v as v x m / 2^s, m = ceil(2^s / d): exact since
// m d - 2^s <= 2^(s - 32).
template <uint64_t D, uint64_t M, int S>
inline uint64_t Quotient(uint64_t v) {
  static_assert(M * D - (uint64_t{1} << S) <= (uint64_t{1} << (S - 32)));
  return (v * M) >> S;
}

// The eight digits of v < 10^8, leading zeros included, as the bytes of a word, the first digit
// in the lowest byte: four pairs from the table, each from a quotient of v itself, so that no
// pair waits for another.
inline uint64_t EightDigits(uint32_t v) {
  const uint64_t q6 = Quotient<1000000, 0x431BDE83, 50>(v);
  const uint64_t q4 = Quotient<10000, 0xD1B71759, 45>(v);
  const uint64_t q2 = Quotient<100, 0x51EB851F, 37>(v);
  return PairOf(static_cast<uint32_t>(q6)) | PairOf(static_cast<uint32_t>(q4 - q6 * 100)) << 16 |
         PairOf(static_cast<uint32_t>(q2 - q4 * 100)) << 32 | PairOf(static_cast<uint32_t>(v - q2 * 100)) << 48;
}

// The sixteen digits of a and b < 10^8, a's first, as two such words. On x86-64 (SSE2) both go
// through the same steps side by side in the lanes of one register: the halves by 10^4, each
// half split by 100 (x x 5243 / 2^19) into two 16-bit lanes, each of those by 10 (x x 6554 / 2^16,
// exact below 16384) into two bytes.
struct DigitWords {
  uint64_t first;
  uint64_t second;
};
#if defined(__SSE2__) && defined(__x86_64__)
// The sixteen digits as the bytes of one register, a's first in the lowest byte.
inline __m128i SixteenDigitsVector(uint32_t a, uint32_t b) {
  const __m128i v = _mm_set_epi64x(b, a);
  const __m128i high = _mm_srli_epi64(_mm_mul_epu32(v, _mm_set1_epi32(static_cast<int>(0xD1B71759))), 45);
  const __m128i low = _mm_sub_epi32(v, _mm_mul_epu32(high, _mm_set1_epi32(10000)));
  const __m128i halves = _mm_or_si128(high, _mm_slli_epi64(low, 32));  // 32-bit lanes below 10^4
  const __m128i hundreds = _mm_srli_epi16(_mm_mulhi_epu16(halves, _mm_set1_epi32(5243)), 3);
  const __m128i remainders = _mm_sub_epi16(halves, _mm_mullo_epi16(hundreds, _mm_set1_epi32(100)));
  const __m128i pairs = _mm_or_si128(hundreds, _mm_slli_epi32(remainders, 16));  // 16-bit lanes below 100
  // The tens t of each pair p in its low byte and the ones p - 10 t in its high byte:
  // 256 p - 2559 t = t + 256 (p - 10 t).
  const __m128i tens = _mm_mulhi_epu16(pairs, _mm_set1_epi16(6554));
  const __m128i digits = _mm_sub_epi16(_mm_slli_epi16(pairs, 8), _mm_mullo_epi16(tens, _mm_set1_epi16(2559)));
  return _mm_add_epi8(digits, _mm_set1_epi8('0'));
}
#endif

inline DigitWords SixteenDigits(uint32_t a, uint32_t b) {
#if defined(__SSE2__) && defined(__x86_64__)
  const __m128i digits = SixteenDigitsVector(a, b);
  return {static_cast<uint64_t>(_mm_cvtsi128_si64(digits)),
          static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(digits, digits)))};
#else
  return {EightDigits(a), EightDigits(b)};
#endif
}

// SixteenDigits(a, b) at to[0 .. 15]: one store of the register where there is one.
inline void StoreSixteenDigits(char* to, uint32_t a, uint32_t b) {
#if defined(__SSE2__) && defined(__x86_64__)
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), SixteenDigitsVector(a, b));
#else
  const DigitWords words = SixteenDigits(a, b);
  std::memcpy(to, &words.first, 8);
  std::memcpy(to + 8, &words.second, 8);
#endif
}

// The last `count` (1 to 8) digits of such a word at to[0 .. count-1], nothing written beyond:
// two stores that overlap where count is no power of two.
inline void StoreLast(char* to, uint64_t word, int count) {
  const uint64_t tail = word >> (64 - 8 * count);
  if (count >= 4) {
    const uint32_t first = static_cast<uint32_t>(tail);
    const uint32_t last = static_cast<uint32_t>(word >> 32);
    std::memcpy(to, &first, 4);
    std::memcpy(to + count - 4, &last, 4);
  } else if (count >= 2) {
    const uint16_t first = static_cast<uint16_t>(tail);
    const uint16_t last = static_cast<uint16_t>(word >> 48);
    std::memcpy(to, &first, 2);
    std::memcpy(to + count - 2, &last, 2);
  } else {
    *to = static_cast<char>(word >> 56);
  }
}

// floor(n / 10^8) and floor(n / 10^16) for every 64-bit n: n x m / 2^(64 + s) with m =
// ceil(2^(64 + s) / 10^j), exact for all n below 2^64 because m x 10^j - 2^(64 + s) <= 2^s.
inline constexpr uint64_t Reciprocal1e8 = 0xABCC77118461CEFD;   // s = 26
inline constexpr uint64_t Reciprocal1e16 = 0x39A5652FB1137857;  // s = 51
static_assert(UInt128{Reciprocal1e8} * 100000000u - (UInt128{1} << 90) <= (UInt128{1} << 26));
static_assert(UInt128{Reciprocal1e16} * 10000000000000000u - (UInt128{1} << 115) <=
              (UInt128{1} << 51));
inline uint64_t DivideBy1e8(uint64_t n) { return MulHigh64(n, Reciprocal1e8) >> 26; }
inline uint64_t DivideBy1e16(uint64_t n) { return MulHigh64(n, Reciprocal1e16) >> 51; }

// The `count` (1 to 20) digits of n < 10^count, leading zeros included, at to[0 .. count-1]:
// the lowest eight, the eight above them and the rest come from n / 10^8 and n / 10^16, which
// do not wait for each other.
inline void PutDigits(char* to, uint64_t n, int count) {
  if (count <= 8) return StoreLast(to, EightDigits(static_cast<uint32_t>(n)), count);
  const uint64_t high = DivideBy1e8(n);
  const auto low = static_cast<uint32_t>(n - high * 100000000u);
  if (count <= 16) {
    const DigitWords words = SixteenDigits(static_cast<uint32_t>(high), low);
    StoreLast(to, words.first, count - 8);
    std::memcpy(to + count - 8, &words.second, 8);
  } else {
    const uint64_t top = DivideBy1e16(n);
    StoreLast(to, EightDigits(static_cast<uint32_t>(top)), count - 16);
    StoreSixteenDigits(to + count - 16, static_cast<uint32_t>(high - top * 100000000u), low);
  }
}

// The same for a wider n < 10^count, count up to 21, n below 2^72: the lowest eight digits and
// the rest by floor(n / 10^8) = floor(floor(n / 2^8) / 5^8), whose dividend fits 64 bits.
inline void PutDigits(char* to, UInt128 n, int count) {
  if (static_cast<uint64_t>(n >> 64) == 0) return PutDigits(to, static_cast<uint64_t>(n), count);
  const uint64_t high = MulHigh64(static_cast<uint64_t>(n >> 8), Reciprocal1e8) >> 18;
  PutDigits(to, high, count - 8);
  PutDigits(to + count - 8, static_cast<uint64_t>(n) - high * 100000000u, 8);
}

// at[0 .. count-1] = at[1 .. count] for count 1 to 21: every byte read before any is written.
inline void MoveLeftByOne(char* at, int count) {
  if (count == 1) {
    at[0] = at[1];
  } else if (count < 4) {
    uint16_t first, last;
    std::memcpy(&first, at + 1, 2);
    std::memcpy(&last, at + count - 1, 2);
    std::memcpy(at, &first, 2);
    std::memcpy(at + count - 2, &last, 2);
  } else if (count < 8) {
    uint32_t first, last;
    std::memcpy(&first, at + 1, 4);
    std::memcpy(&last, at + count - 3, 4);
    std::memcpy(at, &first, 4);
    std::memcpy(at + count - 4, &last, 4);
  } else {
    uint64_t first, second = 0, last;
    std::memcpy(&first, at + 1, 8);
    if (count > 16) std::memcpy(&second, at + 9, 8);
    std::memcpy(&last, at + count - 7, 8);
    std::memcpy(at, &first, 8);
    if (count > 16) std::memcpy(at + 8, &second, 8);
    std::memcpy(at + count - 8, &last, 8);
  }
}

#if defined(__SSE2__) && defined(__x86_64__)
// ByteMask(q) for q = 1 .. 16: the bytes of a register below its byte q, read at 16 - q from 16
// bytes 0xFF and 16 bytes 0.
struct ByteMaskTable {
  alignas(32) unsigned char bytes[32];
};
constexpr ByteMaskTable MakeByteMasks() {
  ByteMaskTable table{};
  for (int i = 0; i < 16; ++i) table.bytes[i] = 0xFF;
  return table;
}
inline constexpr ByteMaskTable ByteMasks = MakeByteMasks();
inline __m128i ByteMask(int q) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(ByteMasks.bytes + 16 - q));
}

// EmitDigits for count = 17 .. 20: the top count - 16 digits as a word and the sixteen below them
// as one register, each stored where it stands in the text, the point merged into the register
// or the word, so that no byte written is read back (a load from several narrower stores waits
// for them all to reach the cache). Writes nothing beyond the text.
inline char* EmitLongDigits(char* first, uint64_t n, int count, int integerDigits) {
  const uint64_t high = DivideBy1e8(n);
  const auto low = static_cast<uint32_t>(n - high * 100000000u);
  const uint64_t topValue = DivideBy1e16(n);  // below 1845
  const __m128i sixteen = SixteenDigitsVector(static_cast<uint32_t>(high - topValue * 100000000u), low);
  const int topCount = count - 16;
  const uint64_t top = FourDigits.digits[topValue] >> (32 - 8 * topCount);  // its digits from the lowest byte
  __m128i* const below = reinterpret_cast<__m128i*>(first + topCount);
  if (integerDigits == 0) {
    std::memcpy(first, &top, 8);
    _mm_storeu_si128(below, sixteen);
    return first + count;
  }
  if (integerDigits <= topCount) {  // the point among the top digits: "1.234...", "12.34..."
    const uint64_t kept = (uint64_t{1} << 8 * integerDigits) - 1;
    const uint64_t pointed = (top & kept) | uint64_t{'.'} << 8 * integerDigits | (top & ~kept) << 8;
    std::memcpy(first, &pointed, 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(first + topCount + 1), sixteen);
    return first + count + 1;
  }
  // The point among the sixteen: the register moved up by one byte from the point on, stored
  // over the whole register stored one byte further (whose last byte stays), then '.'.
  std::memcpy(first, &top, 8);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(first + topCount + 1), sixteen);
  const __m128i mask = ByteMask(integerDigits - topCount);
  const __m128i merged = _mm_or_si128(_mm_and_si128(mask, sixteen), _mm_andnot_si128(mask, _mm_slli_si128(sixteen, 1)));
  _mm_storeu_si128(below, merged);
  first[integerDigits] = '.';
  return first + count + 1;
}
#endif

// The `count` digits of n < 10^count from `first`, with '.' after the first `integerDigits` of
// them (0: no point; count: the point last). Returns the end.
template <typename Digits>
inline char* EmitDigits(char* first, Digits n, int count, int integerDigits) {
#if defined(__SSE2__) && defined(__x86_64__)
  if constexpr (std::is_same_v<Digits, uint64_t>) {
    if (count > 16) return EmitLongDigits(first, n, count, integerDigits);
  }
#endif
  if (integerDigits == 0) {
    PutDigits(first, n, count);
    return first + count;
  }
  PutDigits(first + 1, n, count);
  MoveLeftByOne(first, integerDigits);
  first[integerDigits] = '.';
  return first + count + 1;
}

// "e+05", "e-12", "e+123", "e-4951": the magnitude's four digits from FourDigits, of which the
// last two to four are stored.
inline char* WriteExponent(char* at, int e) {
  at[0] = 'e';
  at[1] = e < 0 ? '-' : '+';
  const uint32_t magnitude = static_cast<uint32_t>(e < 0 ? -e : e);  // below 5000
  const int count = 2 + (magnitude >= 100) + (magnitude >= 1000);
  StoreLast(at + 2, uint64_t{FourDigits.digits[magnitude]} << 32, count);
  return at + 2 + count;
}

enum class Layout { Fixed, Small, Exponent };

// Each range as one unsigned comparison: 0 < e < d and -3 <= e <= -1.
inline Layout LayoutOf(int e, int d) {
  if (static_cast<unsigned>(e - 1) < static_cast<unsigned>(d - 1)) return Layout::Fixed;
  if (static_cast<unsigned>(e + 3) < 3u) return Layout::Small;
  return Layout::Exponent;
}

// The number text from `at` for n, the `length` digits of a value whose first digit stands for
// 10^e, in the layout `layout`. Returns the end of the text.
template <typename Digits>
inline char* WriteLaidOut(char* at, Digits n, Layout layout, int e, int length) {
  // Each layout writes its digits with its own place of the point, a constant in two of them.
  if (layout == Layout::Fixed) {
    char* end = EmitDigits(at, n, length, e + 1);
    if (e + 1 == length) *end++ = '0';
    return end;
  }
  if (layout == Layout::Small) {
    // "0." and the -1 - e zeros (none to two) as one store of "0.00", with no loop; the digits
    // follow from at + 1 - e (a single digit after "0." leaves the last '0' beyond the text).
    const uint32_t zeroPoint = 0x30302E30;
    std::memcpy(at, &zeroPoint, 4);
    return EmitDigits(at + 1 - e, n, length, 0);
  }
  char* end = EmitDigits(at, n, length, 1);
  if (length == 1) *end++ = '0';
  if (e != 0) end = WriteExponent(end, e);
  return end;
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
  return WriteLaidOut(at, n, layout, e, length);
}

// Integer mode below 2^64: the digits of |v| truncated toward zero, from `at`. Returns the end.
inline bool FitsIntegerMode(const Real10& v) { return BiasedExponent(v) <= ExponentOf2To63; }
inline char* WriteIntegerPart(char* at, const Real10& v) {
  const int exponent = BiasedExponent(v);
  const uint64_t n = exponent >= Real10Bias ? v.significand >> (ExponentOf2To63 - exponent) : 0;
  int count = 1;
  while (count < 20 && n >= Pow10.value[count]) ++count;
  PutDigits(at, n, count);
  return at + count;
}

// A fixed text such as "1.#INF" from `at`, without its zero. Returns the end.
template <std::size_t Size>
inline char* WriteText(char* at, const char (&text)[Size]) {
  for (std::size_t i = 0; i + 1 < Size; ++i) *at++ = text[i];
  return at;
}

// --- the special texts of StrExact and StrShortest ------------------------------------------------

inline constexpr uint64_t QuietBit = uint64_t{1} << 62;

inline char* WriteSigned(char* at, const Real10& v) {
  if (IsNegative(v)) *at++ = '-';
  return at;
}

// Everything that is not a finite non-zero value the unit computes with: "0.0", "-0.0" (integer
// mode "0", "-0"), "1.#INF", "1.#QNAN", "1.#SNAN" with their signs, and "-1.#QNAN", the
// indefinite, for the encodings the unit refuses. Returns the end.
[[gnu::noinline]] inline char* WriteSpecial(char* at, const Real10& v, bool integerMode) {
  const int exponent = BiasedExponent(v);
  const uint64_t significand = v.significand;
  if (exponent != 0 && (significand & Real10IntegerBit) == 0) return WriteText(at, "-1.#QNAN");
  at = WriteSigned(at, v);
  if (exponent == 0) return integerMode ? WriteText(at, "0") : WriteText(at, "0.0");  // zero
  if (significand == Real10IntegerBit) return WriteText(at, "1.#INF");
  return (significand & QuietBit) != 0 ? WriteText(at, "1.#QNAN") : WriteText(at, "1.#SNAN");
}

// A REAL8 or REAL4 as the x87 load gives it: exact, a denormal normalised, a NaN quiet.
template <int FractionBits, int ExponentBias>
inline Real10 LoadedReal10(uint64_t bits) {
  constexpr int ExponentBits = FractionBits == 52 ? 11 : 8;
  constexpr int ExponentMax = (1 << ExponentBits) - 1;
  const bool negative = (bits >> (FractionBits + ExponentBits)) & 1;
  const int field = static_cast<int>(bits >> FractionBits) & ExponentMax;
  const uint64_t fraction = bits & ((uint64_t{1} << FractionBits) - 1);
  const uint64_t aligned = fraction << (63 - FractionBits);
  if (field == ExponentMax) {
    const uint64_t quiet = fraction != 0 ? uint64_t{1} << 62 : 0;
    return MakeReal10(negative, Real10ExponentMask, Real10IntegerBit | aligned | quiet);
  }
  if (field != 0) return MakeReal10(negative, field - ExponentBias + Real10Bias, Real10IntegerBit | aligned);
  if (fraction == 0) return MakeReal10(negative, 0, 0);
  const int lead = std::countl_zero(aligned);
  return MakeReal10(negative, Real10Bias + 1 - ExponentBias - lead, aligned << lead);
}

}  // namespace floatbench::detail::str_parts
