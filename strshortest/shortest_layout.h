// Inside StrShortest: the text of a REAL8's or REAL4's shortest digits in Str$'s layout, for the
// at most 17 (9) digits those types need. The digits stand left-aligned in a run of three words
// with '0's after them; each layout stores whole words of it, the point merged in by byte masks.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

#include "strfmt/str_parts.h"
#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace floatbench::detail::shortest_layout {

inline constexpr uint64_t Zeros = 0x3030303030303030;  // "00000000"

// The digits in Places (17 or 9) places, the first in the lowest byte of word[0], then '0's:
// places 0-7 in word[0], 8-15 in word[1], 16-23 in word[2].
struct Run {
  uint64_t word[3];
};

// The run of a head of up to Places - 1 digits given left-aligned (head x 10^(Places - 1 - its
// count), below 10^(Places - 1)), and '0' in the last place. Sixteen digits go through the shared
// writer's two-lane form (faster here than two EightDigits), eight through EightDigits.
template <int Places>
inline Run RunOf(uint64_t aligned) {
  if constexpr (Places == 17) {
    const uint64_t high = str_parts::DivideBy1e8(aligned);
    const uint32_t low = static_cast<uint32_t>(aligned - high * 100000000u);
    const str_parts::DigitWords words = str_parts::SixteenDigits(static_cast<uint32_t>(high), low);
    return {words.first, words.second, Zeros};
  } else {
    static_assert(Places == 9);
    return {str_parts::EightDigits(static_cast<uint32_t>(aligned)), Zeros, Zeros};
  }
}

// Word p / 8 of the run, by selects: an index would put the run in memory.
inline uint64_t WordOf(const Run& run, int p) {
  return p < 8 ? run.word[0] : p < 16 ? run.word[1] : run.word[2];
}

// Adds `digit` to the '0' in place p of the run.
inline void AddDigit(Run& run, int p, uint64_t digit) {
  const uint64_t shifted = digit << 8 * (p & 7);
  run.word[0] += p < 8 ? shifted : 0;
  run.word[1] += p >> 3 == 1 ? shifted : 0;
  run.word[2] += p >= 16 ? shifted : 0;
}

// The index of the highest byte of x that is not zero, 0 where x is zero.
inline int HighestByte(uint64_t x) { return (63 - std::countl_zero(x | 1)) >> 3; }

// The count of digits up to the last that is not '0' (the first never is).
template <int Places>
inline int SignificantDigits(const Run& run) {
  const uint64_t first = run.word[0] - Zeros;
  const uint64_t second = run.word[1] - Zeros;
  if constexpr (Places == 17) {
    if ((run.word[2] & 0xFF) != '0') return 17;
    return second != 0 ? 9 + HighestByte(second) : 1 + HighestByte(first);
  } else {
    return (second & 0xFF) != 0 ? 9 : 1 + HighestByte(first);
  }
}

// The digits of an exponent's magnitude m <= 324, two or three of them ("05", "324"), as the
// bytes of a word.
struct ExponentTable {
  uint32_t digits[325];
};
constexpr ExponentTable MakeExponentTable() {
  ExponentTable table{};
  for (uint32_t m = 0; m < 325; ++m) {
    const uint32_t pair = ('0' + m / 10 % 10) | ('0' + m % 10) << 8;
    table.digits[m] = m < 100 ? pair : ('0' + m / 100) | pair << 8;
  }
  return table;
}
inline constexpr ExponentTable ExponentDigits = MakeExponentTable();

// "e+05", "e-324" at `end` by one word store (within end[0 .. 7]); returns its end.
inline char* PutExponent(char* end, int e) {
  const uint32_t magnitude = static_cast<uint32_t>(e < 0 ? -e : e);
  // '-' less 2 is '+'
  const uint64_t exponent =
      'e' | (uint64_t{'-'} - 2 * (e >= 0)) << 8 | uint64_t{ExponentDigits.digits[magnitude]} << 16;
  std::memcpy(end, &exponent, 8);
  return end + 4 + (magnitude >= 100);
}

// below[16 + b]: the bytes of a word below its byte b, b from -16 to 17 taken within 0 .. 8 (the
// mask of the word 8j bytes into the run for a point before byte p of it: below[16 + p - 8j]).
struct ByteMasks {
  uint64_t below[34];
};
constexpr ByteMasks MakeByteMasks() {
  ByteMasks masks{};
  for (int i = 0; i < 34; ++i) {
    const int bytes = i < 16 ? 0 : i > 24 ? 8 : i - 16;
    masks.below[i] = bytes == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * bytes)) - 1;
  }
  return masks;
}
inline constexpr ByteMasks Masks = MakeByteMasks();

// The text from `at` of the run's first d digits (no trailing zero among them), the first
// standing for 10^e, and the zero byte. Returns ResultBuf. Writes within at[0 .. 28], the bytes
// past the zero byte left undefined.
template <int Places>
[[gnu::always_inline]] inline char* LayOut(char* at, const Run& run, int d, int e) {
  const uint64_t a = run.word[0];
  const uint64_t b = run.word[1];
  const uint64_t c = run.word[2];
  char* end;
  if (static_cast<unsigned>(e + 3) < 3u) {  // -3 <= e <= -1: "0.001234"
    const uint32_t zeroPoint = 0x30302E30;  // "0.00"
    std::memcpy(at, &zeroPoint, 4);
    at += 1 - e;
    std::memcpy(at, &a, 8);
    std::memcpy(at + 8, &b, 8);
    if constexpr (Places == 17) std::memcpy(at + 16, &c, 8);
    end = at + d;
  } else if (static_cast<unsigned>(e - 1) < static_cast<unsigned>(d - 1)) {  // 0 < e < d: "1234.5678"
    // Each word takes the run's bytes as they stand below the point (before byte e + 1) and
    // those moved up by one from it on; the point is stored over the moved byte after.
    const uint64_t* mask = Masks.below + 16 + e + 1;
    const uint64_t v0 = a << 8;
    const uint64_t v1 = a >> 56 | b << 8;
    const uint64_t w0 = v0 ^ ((a ^ v0) & mask[0]);
    const uint64_t w1 = v1 ^ ((b ^ v1) & mask[-8]);
    std::memcpy(at, &w0, 8);
    std::memcpy(at + 8, &w1, 8);
    if constexpr (Places == 17) {
      const uint64_t v2 = b >> 56 | c << 8;
      const uint64_t w2 = v2 ^ ((c ^ v2) & mask[-16]);
      std::memcpy(at + 16, &w2, 8);
    }
    at[e + 1] = '.';
    end = at + (d > e + 1 ? d + 1 : e + 3);  // "123.0": the run's '0' after the point
  } else {  // "1.5", "5.0e-324", "1.0e+23"
    const uint64_t w0 = (a & 0xFF) | uint64_t{'.'} << 8 | (a >> 8) << 16;
    const uint64_t w1 = a >> 56 | b << 8;
    std::memcpy(at, &w0, 8);
    std::memcpy(at + 8, &w1, 8);
    if constexpr (Places == 17) {
      const uint64_t w2 = b >> 56 | c << 8;
      std::memcpy(at + 16, &w2, 8);
    }
    end = at + (d > 1 ? d + 1 : 3);  // "5.0": the run's '0' after the point
    if (e != 0) end = PutExponent(end, e);
  }
  *end = 0;
  return ResultBuf;
}

#if defined(__SSE2__) && defined(__x86_64__)
// below[j]: the bytes of a 16-byte lane below byte j, j from 0 to 17.
struct LaneMasks {
  alignas(16) unsigned char below[18][16];
};
constexpr LaneMasks MakeLaneMasks() {
  LaneMasks masks{};
  for (int j = 0; j < 18; ++j) {
    for (int i = 0; i < 16; ++i) masks.below[j][i] = i < j ? 0xFF : 0;
  }
  return masks;
}
inline constexpr LaneMasks LaneMask = MakeLaneMasks();

// LayOut<17> for a run held as `head`, places 0 to 15 in the lanes of one register, and `tail`,
// place 16 in its lowest byte and '0's above: the same text, by the lanes' byte shift and one
// mask. "1234.5678" (0 < e < d) takes the point after byte e, "1.5" and "1.0e+23" after byte 0.
inline char* LayOut17(char* at, __m128i head, uint64_t tail, int d, int e) {
  char* end;
  if (static_cast<unsigned>(e + 3) < 3u) {  // -3 <= e <= -1: "0.001234"
    const uint32_t zeroPoint = 0x30302E30;  // "0.00"
    std::memcpy(at, &zeroPoint, 4);
    at += 1 - e;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), head);
    std::memcpy(at + 16, &tail, 8);
    end = at + d;
  } else {
    // The bytes below the point as they stand, those from it on moved up by one; the point is
    // stored over the moved byte after.
    const bool fixed = static_cast<unsigned>(e - 1) < static_cast<unsigned>(d - 1);
    const int point = fixed ? e : 0;
    const __m128i moved = _mm_slli_si128(head, 1);
    const __m128i below = _mm_load_si128(reinterpret_cast<const __m128i*>(LaneMask.below[point + 1]));
    const __m128i text = _mm_xor_si128(moved, _mm_and_si128(_mm_xor_si128(head, moved), below));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), text);
    const uint64_t fifteenth = static_cast<uint64_t>(_mm_extract_epi16(head, 7)) >> 8;
    const uint64_t rest = point < 16 ? fifteenth | tail << 8 : tail;  // bytes 16 on
    std::memcpy(at + 16, &rest, 8);
    at[point + 1] = '.';
    end = at + (d > point + 1 ? d + 1 : point + 3);  // "123.0", "5.0": the run's '0' after the point
    if (!fixed && e != 0) end = PutExponent(end, e);
  }
  *end = 0;
  return ResultBuf;
}
#endif

}  // namespace floatbench::detail::shortest_layout
