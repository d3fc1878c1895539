// FloatToStr: the x87 unit extracts the exponent, scales by a power of ten from three tables and
// rounds to an integer in one packed-BCD store. Compiled without compiler x87 code: every x87
// step is one of the asm blocks below, each leaving the register stack as it found it.
#include <bit>
#include <cstddef>
#include <cstring>

#include "converters/converters.h"
#include "converters/converters_internal.h"

namespace floatbench {

using namespace detail;

char detail::BcdDigits[18];

namespace {

// 53-bit precision, round to nearest with ties to even, all exceptions masked.
constexpr uint16_t ConversionControl = 0x027F;
constexpr double Ten = 10.0;
constexpr Real10 OneMillion = MakeReal10(false, Real10Bias + 19, 0xF424000000000000);

constexpr uint64_t SignBit = uint64_t{1} << 63;
constexpr uint64_t InfinityBits = 0x7FF0000000000000;
constexpr uint64_t QuietBit = uint64_t{1} << 51;

bool Below(const Real10& a, const Real10& b) {  // both positive
  return a.signExponent < b.signExponent ||
         (a.signExponent == b.signExponent && a.significand < b.significand);
}

// A whole number whose estimate lies in 0..15 has a binary exponent of at most 51.
bool IsWhole(uint64_t bits) {
  const int exponent = static_cast<int>(bits >> 52) - 1023;
  return exponent >= 0 && bits << (12 + exponent) == 0;
}

// Texts of the magnitudes that have no digits; the sign has been written before.
void WriteSpecial(uint64_t magnitude, char* out) {
  const char* text = magnitude == InfinityBits     ? "1.#INF"
                     : (magnitude & QuietBit) != 0 ? "1.#QNAN"
                                                   : "1.#SNAN";
  std::memcpy(out, text, std::strlen(text) + 1);
}

// d1..d7 in fixed notation for estimates -1..6, trailing zeros and a bare '.' removed.
void WriteFixed(const char* digits, int estimate, char* out) {
  if (estimate < 0) *out++ = '0';
  std::memcpy(out, digits, estimate + 1);
  out += estimate + 1;
  *out = '.';
  std::memcpy(out + 1, digits + estimate + 1, 6 - estimate);
  char* end = out + 1 + (6 - estimate);
  while (end[-1] == '0') --end;  // the '.' stops it
  if (end[-1] == '.') --end;
  *end = '\0';
}

// "d.dddddde+ddd": all seven digits, three exponent digits.
void WriteScientific(const char* digits, int estimate, char* out) {
  out[0] = digits[0];
  out[1] = '.';
  std::memcpy(out + 2, digits + 1, 6);
  out[8] = 'e';
  out[9] = estimate < 0 ? '-' : '+';
  const unsigned magnitude = estimate < 0 ? -estimate : estimate;
  out[10] = static_cast<char>('0' + magnitude / 100);
  out[11] = static_cast<char>('0' + magnitude / 10 % 10);
  out[12] = static_cast<char>('0' + magnitude % 10);
  out[13] = '\0';
}

// The displacement of the entry before a table's first, from the start of ScalePowers.
constexpr int EntryBefore(std::size_t tableOffset) {
  return static_cast<int>(tableOffset) - static_cast<int>(sizeof(Real10));
}

}  // namespace

Real10 detail::ScaleByPow10(Real10 value, int32_t power) {
  const uint32_t magnitude = power < 0 ? 0u - static_cast<uint32_t>(power) : power;
  // Byte offsets of entry index - 1 in each table; zero when the table gives no factor.
  const uintptr_t low = (magnitude & 15) * sizeof(Real10);
  const uintptr_t mid = (magnitude >> 4 & 15) * sizeof(Real10);
  const uintptr_t high = (magnitude >> 8 & 31) * sizeof(Real10);
  Real10 result;
  // Under the caller's control word. The factor starts as 1, so the first entry is rounded to
  // the working precision like every later product. At most two registers: the factor and one
  // entry, then the factor and the value; the stack ends as it began.
  asm volatile(
      "fld1\n\t"
      "test %[low], %[low]\n\t"
      "jz 1f\n\t"
      "fldt %c[lowAt](%[tables], %[low])\n\t"
      "fmulp\n"
      "1:\n\t"
      "test %[mid], %[mid]\n\t"
      "jz 2f\n\t"
      "fldt %c[midAt](%[tables], %[mid])\n\t"
      "fmulp\n"
      "2:\n\t"
      "test %[high], %[high]\n\t"
      "jz 3f\n\t"
      "fldt %c[highAt](%[tables], %[high])\n\t"
      "fmulp\n"
      "3:\n\t"
      "fldt %[value]\n\t"  // st0 = value, st1 = factor
      "test %[power], %[power]\n\t"
      "js 4f\n\t"
      "fmulp\n\t"
      "jmp 5f\n"
      "4:\n\t"
      "fdivp\n"  // AT&T's operand-less fdivp: st1 = st0 / st1 = value / factor, pop
      "5:\n\t"
      "fstpt %[result]"
      : [result] "=m"(result)
      : [value] "m"(value), [power] "r"(power), [low] "r"(low), [mid] "r"(mid), [high] "r"(high),
        [tables] "r"(&ScalePowers), [lowAt] "i"(EntryBefore(offsetof(Pow10Tables, low))),
        [midAt] "i"(EntryBefore(offsetof(Pow10Tables, mid))),
        [highAt] "i"(EntryBefore(offsetof(Pow10Tables, high))), "m"(ScalePowers)
      : "cc", "memory");
  return result;
}

void detail::UnpackBcd(Real10 value) {
  uint8_t packed[10];
  // Under the control word in force, which rounds the value to an integer. One register,
  // pushed and popped.
  asm volatile("fldt %[value]\n\t"
               "fbstp %[packed]"
               : [packed] "=m"(packed)
               : [value] "m"(value)
               : "memory");
  for (int pair = 0; pair < 9; ++pair) {
    const uint8_t byte = packed[8 - pair];
    BcdDigits[2 * pair] = static_cast<char>('0' + (byte >> 4));
    BcdDigits[2 * pair + 1] = static_cast<char>('0' + (byte & 15));
  }
}

void FloatToStr(Real8 value, char* buffer) {
  uint64_t bits = value.bits;
  if ((bits & SignBit) != 0) {
    *buffer++ = '-';
    bits &= ~SignBit;
  }
  if (bits == 0) {
    buffer[0] = '0';
    buffer[1] = '\0';
    return;
  }
  if (bits >= InfinityBits) {  // no exponent, hence no estimate to index the tables with
    WriteSpecial(bits, buffer);
    return;
  }
  const double magnitude = std::bit_cast<double>(bits);
  uint16_t callerControl;
  Real10 x;
  int32_t estimate;
  // Clears the exception flags, saves the caller's control word and loads ours; keeps x as a
  // REAL10 and rounds its binary exponent times log10(2) to the nearest integer. Two registers
  // at most (x and its copy, significand and exponent, exponent and log10(2)); ends empty.
  asm volatile(
      "fnclex\n\t"
      "fnstcw %[callerControl]\n\t"
      "fldcw %[conversionControl]\n\t"
      "fldl %[magnitude]\n\t"
      "fld %%st(0)\n\t"
      "fstpt %[x]\n\t"
      "fxtract\n\t"
      "fstp %%st(0)\n\t"
      "fldlg2\n\t"
      "fmulp\n\t"
      "fistpl %[estimate]"
      : [callerControl] "=m"(callerControl), [x] "=m"(x), [estimate] "=m"(estimate)
      : [conversionControl] "m"(ConversionControl), [magnitude] "m"(magnitude)
      : "memory");

  if (static_cast<uint32_t>(estimate) <= 15 && IsWhole(bits)) {
    UnpackBcd(x);
    const char* digits = BcdDigits + 17 - estimate;
    int count = estimate + 1;
    if (digits[0] == '0') {  // the estimate was one too high
      ++digits;
      --count;
    }
    std::memcpy(buffer, digits, count);
    buffer[count] = '\0';
  } else {
    Real10 y = ScaleByPow10(x, 6 - estimate);
    if (Below(y, OneMillion)) {
      // Under ours: y times 10 rounded to 53 bits. One register.
      asm volatile("fldt %[y]\n\t"
                   "fmull %[ten]\n\t"
                   "fstpt %[y]"
                   : [y] "+m"(y)
                   : [ten] "m"(Ten)
                   : "memory");
      --estimate;
    }
    UnpackBcd(y);
    // Rounded up to 10^7: "10000000" from position 10, of which the first seven are the digits.
    const int carry = BcdDigits[10] - '0';
    estimate += carry;
    const char* digits = BcdDigits + 11 - carry;
    if (static_cast<uint32_t>(estimate + 1) <= 7)
      WriteFixed(digits, estimate, buffer);
    else
      WriteScientific(digits, estimate, buffer);
  }
  // Puts the caller's control word back; the stack is empty of ours.
  asm volatile("fldcw %[callerControl]" : : [callerControl] "m"(callerControl) : "memory");
}

}  // namespace floatbench
