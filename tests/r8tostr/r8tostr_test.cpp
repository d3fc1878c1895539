/*
 * Tests the conversion of unsigned integers and REAL8 values to text stage by stage: the scale
 * tables, the scaling to a 64-bit decimal, the rounding to fifteen digits and the finished text.
 * Expected results come from fixed rows, from std::to_chars and from Compare, an exact big-integer
 * comparison that the table rules and the random-value test both rest on. R8Text produces the text
 * for most REAL8 checks and also verifies its terminating zero. The tests pass no state to one
 * another, so their order does not matter. The last one reads the library's disassembly instead of
 * calling it.
 */
#include "r8tostr/r8tostr.h"
#include "r8tostr/r8tostr_internal.h"

#include <gtest/gtest.h>

#include "common/int128.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <random>
#include <regex>
#include <sstream>
#include <string>

#include "tests/support/program_runner.h"
#include "tests/support/values.h"

using namespace floatbench;
using namespace floatbench::detail;

namespace {

using Wide = UInt128;

// --- exact reference arithmetic -----------------------------------------------------------------
// Checks go through comparisons of a x 2^twos x 10^tens, so that no test needs a division of big
// numbers: a different computation from the long division that builds the tables.

struct Exact {
  // Least significant limb first. The limb at size - 1 is nonzero, which lets Compare order two
  // numbers by size before looking at limbs.
  uint32_t limb[48] = {};  // 1536 bits: above 2^1137 x 10^341 x 2^64
  // Limbs in use; 0 stands for the number zero.
  int32_t size = 0;
};

// Schoolbook multiplication in place. The factor must not be zero, or the top limb would become
// zero while still being counted in size.
void MultiplySmall(Exact& x, uint32_t factor) {
  uint64_t carry = 0;
  for (int32_t i = 0; i < x.size; ++i) {
    // Cannot overflow: (2^32 - 1)^2 + (2^32 - 1) = (2^32 - 1) x 2^32, which is below 2^64, so the
    // carry again fits 32 bits.
    const uint64_t product = uint64_t{x.limb[i]} * factor + carry;
    x.limb[i] = uint32_t(product);
    carry = product >> 32;
  }
  if (carry == 0) return;
  // Checked before the append, so a number that is too large ends the run instead of writing past
  // the array.
  if (x.size == int32_t(std::size(x.limb))) std::abort();  // a check asked for more than 1536 bits
  x.limb[x.size++] = uint32_t(carry);
}

// a x 2^twos x 10^tens for twos, tens >= 0.
Exact MakeExact(Wide a, int32_t twos, int32_t tens) {
  Exact x;
  // Splits a into at most four limbs and stops at its highest nonzero one, so no leading zero limb
  // is stored.
  for (; a != 0; a >>= 32) x.limb[x.size++] = uint32_t(a);
  // 10^9 is the largest power of ten that fits a 32-bit factor; tens = 20 takes two steps of 10^9
  // and then two of 10.
  for (; tens >= 9; tens -= 9) MultiplySmall(x, 1000000000);
  for (; tens > 0; --tens) MultiplySmall(x, 10);
  for (; twos >= 31; twos -= 31) MultiplySmall(x, uint32_t{1} << 31);
  // After the loop twos is 0 to 30, so the shift stays within 32 bits; for 0 this multiplies by 1
  // and changes nothing.
  MultiplySmall(x, uint32_t{1} << twos);
  return x;
}

// Sign of (a x 2^ta x 10^ka) - (b x 2^tb x 10^kb), for exponents of any sign.
int Compare(Wide a, int32_t ta, int32_t ka, Wide b, int32_t tb, int32_t kb) {
  if (a == 0 || b == 0) return (a != 0) - (b != 0);
  // Only the difference of the exponents is multiplied in, on the side where it is positive, so
  // negative exponents need no division. For 5 x 10^-1 against 2^-1 the left side becomes 5 x 2 =
  // 10 and the right side 1 x 10 = 10: equal.
  const Exact left = MakeExact(a, std::max(ta - tb, 0), std::max(ka - kb, 0));
  const Exact right = MakeExact(b, std::max(tb - ta, 0), std::max(kb - ka, 0));
  if (left.size != right.size) return left.size < right.size ? -1 : 1;
  // With equal sizes the highest limb that differs decides.
  for (int32_t i = left.size - 1; i >= 0; --i) {
    if (left.limb[i] != right.limb[i]) return left.limb[i] < right.limb[i] ? -1 : 1;
  }
  return 0;
}

// D(n), the smallest d with 10^d > 2^n, checked by its definition: 10^d > 2^n >= 10^(d-1).
bool IsDecimalDigits(int32_t d, int32_t n) {
  // For n = 4, d = 2 holds because 100 > 16 >= 10; for n = -4, d = -1 holds because 0.1 > 0.0625
  // >= 0.01. Exactly one d passes for each n.
  return Compare(1, 0, d, 1, n, 0) > 0 && Compare(1, n, 0, 1, 0, d - 1) >= 0;
}

// scale = floor(2^twos x 10^tens): scale <= 2^twos x 10^tens < scale + 1.
bool IsScaleFloor(uint64_t scale, int32_t twos, int32_t tens) {
  // The upper bound is formed in 128 bits, since scale + 1 would wrap to 0 for a scale of 2^64 -
  // 1.
  return Compare(scale, 0, 0, 1, twos, tens) <= 0 && Compare(Wide{scale} + 1, 0, 0, 1, twos, tens) > 0;
}

// The value of finite REAL8 bits (sign dropped) as significand x 2^exponent.
struct Binary {
  uint64_t significand;
  int32_t exponent;
};
// Meant for finite values: an exponent field of 0x7FF would be read like any other. For 1.0 the
// field is 1023, giving 2^52 x 2^-52.
Binary Unpack(uint64_t bits) {
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  // The shift leaves twelve bits, the sign on top; the mask removes it.
  const int32_t biased = int32_t(bits >> 52) & 0x7FF;
  // Subnormals have no implicit leading bit and share the exponent of the smallest normals, 1 -
  // 1075 = -1074.
  if (biased == 0) return {fraction, -1074};
  return {fraction | (uint64_t{1} << 52), biased - 1075};
}

// The correctly rounded fifteen digits of value, from std::to_chars, as significand x 10^exponent.
R8Decimal RoundedReference(double value) {
  // Takes positive values only, because the first character is read as a digit. For 0.5 the text
  // is "5.00000000000000e-01", which becomes 500000000000000 x 10^-15.
  char text[40];
  // Precision 14 gives one digit before the point and fourteen after it. to_chars writes no
  // terminator, so the zero byte stored at end is what stops atoi below.
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 14).ptr;
  *end = 0;
  uint64_t digits = uint64_t(text[0] - '0');
  // Index 1 is the point; indexes 2 to 15 hold the fourteen fraction digits.
  for (int i = 2; i < 16; ++i) digits = digits * 10 + uint64_t(text[i] - '0');
  // The exponent's sign stands at index 17, after the 'e' at 16. Taking 14 off accounts for
  // reading the fraction digits as part of an integer.
  return {digits, std::atoi(text + 17) - 14};
}

// Fits 64 bits up to n = 19; zero or a negative n gives 1.
uint64_t Power10(int32_t n) {
  uint64_t power = 1;
  while (n-- > 0) power *= 10;
  return power;
}

std::string ToCharsText(uint64_t value) {
  char text[24];
  // Built from the pointer pair, since to_chars leaves the text unterminated. Twenty digits is the
  // longest a 64-bit value can need.
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// Returns the characters by the reported length, so a wrong count shows up as a wrong text in the
// caller's comparison.
std::string R8Text(uint64_t bits, uint32_t* length = nullptr) {
  char buffer[40];
  // The nonzero fill makes the check below meaningful: a zero found after the text must have been
  // written by R8ToStr.
  std::memset(buffer, 0x7F, sizeof buffer);
  const uint32_t written = R8ToStr(Real8(bits), buffer);
  if (length != nullptr) *length = written;
  EXPECT_EQ(buffer[written], 0) << "no zero byte after the text of " << std::hex << bits;
  return std::string(buffer, written);
}

std::string Hex(uint64_t bits) {
  std::ostringstream text;
  text << "0x" << std::hex << std::uppercase << bits;
  return text.str();
}

// --- U64ToStr -----------------------------------------------------------------------------------

TEST(U64ToStr, BoundariesOfEachStage) {
  // Neighbouring rows straddle the limits: 4294967295 and 4294967296 at the end of 32 bits,
  // 9999999999 and 10000000000 at the step from ten to eleven digits. 10000012345 shows that zeros
  // inside the lower ten digits are kept.
  const struct {
    uint64_t value;
    const char* text;
  } cases[] = {
      // 32-bit stage
      {0, "0"},
      {7, "7"},
      {9, "9"},
      {10, "10"},
      {99, "99"},
      {100, "100"},
      {999, "999"},
      {1000, "1000"},
      {9999, "9999"},
      {10000, "10000"},
      {99999, "99999"},
      {100000, "100000"},
      {100009, "100009"},
      {1000000000, "1000000000"},
      {4294967295, "4294967295"},
      // group pair from the wide split: always ten digits
      {4294967296, "4294967296"},
      {4294999999, "4294999999"},
      {9999999999, "9999999999"},
      // 32-bit stage for the upper digits, ten-digit stage for the remainder
      {10000000000, "10000000000"},
      {10000012345, "10000012345"},
      {10000099999, "10000099999"},
      {14294967295, "14294967295"},
      {14294967296, "14294967296"},
      {19999999999, "19999999999"},
      {100000000000000, "100000000000000"},
      {123456789012345, "123456789012345"},
      {999999999999999, "999999999999999"},
      {4294967295000000000, "4294967295000000000"},
      {9999999999999999999u, "9999999999999999999"},
      {10000000000000000000u, "10000000000000000000"},
      {18446744073709551615u, "18446744073709551615"},
  };
  for (const auto& c : cases) {
    char buffer[32];
    // Without a terminator from U64ToStr the comparison would run on into the 0x7F bytes and fail.
    std::memset(buffer, 0x7F, sizeof buffer);
    const uint32_t count = U64ToStr(c.value, buffer);
    EXPECT_STREQ(buffer, c.text) << c.value;
    EXPECT_EQ(count, std::strlen(c.text)) << c.value;
  }
}

// Every group value in each place: alone (leading zeros dropped), as the low and as the high
// group of the ten-digit remainder (leading zeros kept).
TEST(U64ToStr, EveryGroupInEveryPlace) {
  for (uint64_t n = 0; n < 100000; ++n) {
    // For n = 42 the four values are 42, 10000000042, 10004200000 and 4200042; the last has the
    // same group twice with no digits above it.
    for (const uint64_t value : {n, 10000000000 + n, 10000000000 + 100000 * n, 100000 * n + n}) {
      char buffer[24];
      const uint32_t count = U64ToStr(value, buffer);
      const std::string expected = ToCharsText(value);
      ASSERT_EQ(std::string(buffer), expected);
      ASSERT_EQ(count, expected.size());
    }
  }
}

TEST(U64ToStr, RandomValuesOfEveryLength) {
  // The fixed seed repeats the same values on every run, so a failure can be reproduced.
  std::mt19937_64 random(20261222);
  for (int i = 0; i < 200000; ++i) {
    // The shift runs through 0 to 63, which spreads the values over all bit lengths; unshifted
    // ones would nearly all have 19 or 20 digits.
    const uint64_t value = random() >> (i % 64);
    char buffer[24];
    const uint32_t count = U64ToStr(value, buffer);
    const std::string expected = ToCharsText(value);
    ASSERT_EQ(std::string(buffer), expected);
    ASSERT_EQ(count, expected.size());
  }
}

// --- scale tables -------------------------------------------------------------------------------

TEST(ScaleTables, BlockRows) {
  const struct {
    int32_t q;
    uint64_t scale;
    int32_t decExp;
  } rows[] = {
      {-17, 0x4D32A036A252E400, 327}, {-16, 0x8E679C2F5E44FF8F, 308}, {-15, 0x1A44DF832B8D45F1, 288},
      {-14, 0x30753387D8FD5F5C, 269}, {-13, 0x59638EADE54811FC, 250}, {-12, 0xA4E4B66B68B65D60, 231},
      {-11, 0x1E6ADEFD7F06AA5F, 211}, {-10, 0x381C3DE34E49D55A, 192}, {-9, 0x678159610903F797, 173},
      {-8, 0xBEEEFB584AFF8603, 154},  {-7, 0x233894A789CD2EC7, 134},  {-6, 0x40F8A7D70AC62FB7, 115},
      {-5, 0x77D9D58B62CD8A51, 96},   {-4, 0xDD15FE86AFFAD912, 77},   {-3, 0x28C87CB5C89A2571, 57},
      {-2, 0x4B3B4CA85A86C47A, 38},   {-1, 0x8AC7230489E80000, 19},   {0, 0x1999999999999999, -1},
      {1, 0x2F394219248446BA, -20},   {2, 0x571CBEC554B60DBB, -39},   {3, 0xA0B19D2AB70E6ED6, -58},
      {4, 0x1DA48CE468E7C702, -78},   {5, 0x36AE679665622171, -97},   {6, 0x64DE7FB01A609829, -116},
      {7, 0xBA121A4650E4DDEB, -135},  {8, 0x2252F0E5B39769DC, -155},  {9, 0x3F510B91A22F4C12, -174},
      {10, 0x74CC692C434FD66B, -193}, {11, 0xD77485CB25823AC7, -212}, {12, 0x27BE952349B969B8, -232},
      {13, 0x4950CAC53B3A8BAF, -251}, {14, 0x873E4F75E2224E68, -270}, {15, 0xF97AE3D0D2446F25, -289},
  };
  // Ties the number of rows here to the table's size, so a table that grows or shrinks cannot pass
  // with rows left unchecked.
  ASSERT_EQ(std::size(rows), size_t(BlockCount));
  for (const auto& row : rows) {
    // Tables start at their lowest exponent, hence the subtraction: q = BlockFirst is element 0.
    EXPECT_EQ(BlockScale[row.q - BlockFirst], row.scale) << "q = " << row.q;
    EXPECT_EQ(BlockDecExp[row.q - BlockFirst], row.decExp) << "q = " << row.q;
  }
  // For q = -1 the power of two is 2^(64 - 64) = 1, so the factor is 10^19 itself, with nothing
  // cut off.
  EXPECT_EQ(BlockScale[-1 - BlockFirst], 10000000000000000000u);
}

TEST(ScaleTables, RemainderRows) {
  const struct {
    int32_t r;
    uint64_t scale;
    int32_t decExp;
  } rows[] = {
      {-63, 2000000000000000000, -18},
      {-60, 16000000000000000000u, -18},
      {-4, 0xA000000000000000, -1},
      {-1, 0x8000000000000000, 0},
      {0, 0x1999999999999999, 1},
      {1, 0x3333333333333333, 1},
      {3, 0xCCCCCCCCCCCCCCCC, 1},
      {4, 0x28F5C28F5C28F5C2, 2},
      {13, 0xD1B71758E219652B, 4},
      {63, 0xEC1E4A7DB69561A5, 19},
  };
  for (const auto& row : rows) {
    // The row for r holds floor(2^(64 + r) x 10^-D(r)): r = 3 gives 2^67 / 10 and r = 4 gives 2^68
    // / 100, since 2^4 = 16 has two digits.
    EXPECT_EQ(RemScale[row.r - RemFirst], row.scale) << "r = " << row.r;
    EXPECT_EQ(RemDecExp[row.r - RemFirst], row.decExp) << "r = " << row.r;
  }
}

TEST(ScaleTables, DecimalDigitsExamples) {
  // D(0) = 1, D(-1) = 0, D(3) = 1, D(4) = 2, D(-4) = -1, D(64) = 20, D(-64) = -19
  EXPECT_EQ(RemDecExp[0 - RemFirst], 1);
  EXPECT_EQ(RemDecExp[-1 - RemFirst], 0);
  EXPECT_EQ(RemDecExp[3 - RemFirst], 1);
  EXPECT_EQ(RemDecExp[4 - RemFirst], 2);
  EXPECT_EQ(RemDecExp[-4 - RemFirst], -1);
  // Block rows store D with its sign turned, unlike remainder rows: D(64) = 20 is held as -20, and
  // D(-64) = -19 as 19.
  EXPECT_EQ(BlockDecExp[1 - BlockFirst], -20);
  EXPECT_EQ(BlockDecExp[-1 - BlockFirst], 19);
}

TEST(ScaleTables, EveryBlockRowFollowsTheRule) {
  for (int32_t q = BlockFirst; q < BlockFirst + BlockCount; ++q) {
    const int32_t decExp = BlockDecExp[q - BlockFirst];
    // Negated because the block table holds -D(64q).
    EXPECT_TRUE(IsDecimalDigits(-decExp, 64 * q)) << "q = " << q;
    // This row's factor is not the plain floor; its own test below checks it. Its decimal exponent
    // still has to follow the rule.
    if (q != -17) {
      EXPECT_TRUE(IsScaleFloor(BlockScale[q - BlockFirst], 64 + 64 * q, decExp)) << "q = " << q;
    }
  }
}

// The one stored exception: the rule gives 0x4D32A036A252E481, the table holds it rounded to 53
// significant bits.
TEST(ScaleTables, BlockOfTheSmallestSubnormalsHoldsTheRuleRoundedTo53Bits) {
  const uint64_t rule = 0x4D32A036A252E481;
  ASSERT_TRUE(IsScaleFloor(rule, 64 - 64 * 17, BlockDecExp[-17 - BlockFirst]));
  // The rule's value is 63 bits wide, so ten bits are dropped.
  const int dropped = std::bit_width(rule) - 53;
  // Keeps one bit more than needed, adds 1 and shifts it out, which rounds to nearest. The ten
  // dropped bits are 0x081, below the half 0x200, so the result lies 0x81 under the rule's value.
  const uint64_t rounded = ((rule >> (dropped - 1)) + 1) >> 1 << dropped;
  EXPECT_EQ(rounded, 0x4D32A036A252E400u);
  EXPECT_EQ(BlockScale[-17 - BlockFirst], rounded);
}

TEST(ScaleTables, EveryRemainderRowFollowsTheRule) {
  for (int32_t r = RemFirst; r < RemFirst + RemCount; ++r) {
    const int32_t decExp = RemDecExp[r - RemFirst];
    EXPECT_TRUE(IsDecimalDigits(decExp, r)) << "r = " << r;
    // The exponent is negated here because remainder rows store D(r) itself, while the factor is
    // multiplied by 10^-D(r).
    EXPECT_TRUE(IsScaleFloor(RemScale[r - RemFirst], 64 + r, -decExp)) << "r = " << r;
  }
}

// --- R8ToDecimal --------------------------------------------------------------------------------

TEST(R8ToDecimal, PairsAfterTheScalingAndAtTheEnd) {
  // The scaled pair is the truncated product, the last pair its rounding to fifteen digits. For
  // 1.0 the scaling ends one unit short, at 99999999999999999 x 10^-17; rounding carries it to
  // 10^15, which is brought back to 100000000000000 x 10^-14. The row for 999999999999999.9
  // carries the same way and ends with exponent 1.
  const struct {
    const char* name;
    uint64_t bits;
    uint64_t scaled;
    int32_t scaledExponent;
    uint64_t significand;
    int32_t exponent;
  } cases[] = {
      {"1.0", 0x3FF0000000000000, 99999999999999999, -17, 100000000000000, -14},
      {"0.5", 0x3FE0000000000000, 5000000000000000000, -19, 500000000000000, -15},
      {"pi", 0x400921FB54442D18, 314159265358979311, -17, 314159265358979, -14},
      {"largest finite", 0x7FEFFFFFFFFFFFFF, 17976931348623157081u, 289, 179769313486232, 294},
      {"smallest normal", 0x0010000000000000, 2225073858507201382, -326, 222507385850720, -322},
      {"smallest subnormal", 0x0000000000000001, 494065645841246532, -341, 494065645841247, -338},
      {"13 x 2^-1074", 0x000000000000000D, 642285339593620492, -340, 642285339593620, -337},
      {"140972534258049.5", 0x42E006D73A7B3030, 140972534258049499, -3, 140972534258049, 0},
      {"999999999999999.9", 0x430C6BF52633FFFF, 999999999999999874, -3, 100000000000000, 1},
  };
  for (const auto& c : cases) {
    const R8Decimal scaled = R8ScaleToDecimal(c.bits);
    EXPECT_EQ(scaled.significand, c.scaled) << c.name;
    EXPECT_EQ(scaled.exponent, c.scaledExponent) << c.name;
    const R8Decimal decimal = R8ToDecimal(c.bits);
    EXPECT_EQ(decimal.significand, c.significand) << c.name;
    EXPECT_EQ(decimal.exponent, c.exponent) << c.name;
    // the sign is not looked at
    const R8Decimal negative = R8ToDecimal(c.bits | 0x8000000000000000);
    EXPECT_EQ(negative.significand, c.significand) << c.name;
    EXPECT_EQ(negative.exponent, c.exponent) << c.name;
  }
}

// Both come out one unit below the correctly rounded significand: the truncated scaling leaves
// them just under the half at the sixteenth digit.
TEST(R8ToDecimal, OneUnitLowJustAboveAHalf) {
  const struct {
    uint64_t bits;
    uint64_t significand;
    int32_t exponent;
  } cases[] = {
      {0x42E006D73A7B3030, 140972534258049, 0},  // 140972534258049.5
      {0x4338FDF717615173, 703463713205899, 1},  // 7034637132058995
  };
  for (const auto& c : cases) {
    const R8Decimal decimal = R8ToDecimal(c.bits);
    EXPECT_EQ(decimal.significand, c.significand) << Hex(c.bits);
    EXPECT_EQ(decimal.exponent, c.exponent) << Hex(c.bits);
    const R8Decimal rounded = RoundedReference(std::bit_cast<double>(c.bits));
    // The exact value is a tie here, which the reference rounds to the even neighbour:
    // 140972534258049.5 becomes 140972534258050.
    EXPECT_EQ(rounded.significand, c.significand + 1) << Hex(c.bits);
    EXPECT_EQ(rounded.exponent, c.exponent) << Hex(c.bits);
  }
  // with the rule's factor instead of the stored one, 13 x 2^-1074 would round up
  const R8Decimal thirteen = R8ToDecimal(0x000000000000000D);
  // The scaled significand ends in 492, eight units short of the half, so the last three digits
  // are dropped without rounding up.
  EXPECT_EQ(thirteen.significand, 642285339593620u);
  EXPECT_EQ(RoundedReference(std::bit_cast<double>(uint64_t{13})).significand, 642285339593621u);
}

// --- R8ToStr ------------------------------------------------------------------------------------

struct TextCase {
  uint64_t bits;
  const char* text;
};

// Compares the returned length separately with the expected text, and names the failing input by
// its bits.
void ExpectTexts(const TextCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    uint32_t length = 0;
    EXPECT_EQ(R8Text(cases[i].bits, &length), cases[i].text) << Hex(cases[i].bits);
    EXPECT_EQ(length, std::strlen(cases[i].text)) << Hex(cases[i].bits);
  }
}

TEST(R8ToStr, TheFiveConstants) {
  const TextCase cases[] = {
      {0x400921FB54442D18, "3,14159265358979"},   // pi
      {0x3FF71547652B82FE, "1,44269504088896"},   // log2(e)
      {0x400A934F0979A371, "3,32192809488736"},   // log2(10)
      {0x3FD34413509F79FF, "0,301029995663981"},  // log10(2)
      {0x3FE62E42FEFA39EF, "0,693147180559945"},  // ln(2)
  };
  ExpectTexts(cases, std::size(cases));
}

TEST(R8ToStr, ZerosSignsAndPlainNotation) {
  // Plain notation reaches from 0,0001 up to fifteen digits before the comma. Zero keeps its sign,
  // and trailing zeros appear only before the comma, as in 1200.
  const TextCase cases[] = {
      {BitsOf(0.0), "0"},
      {0x8000000000000000, "-0"},
      {BitsOf(1), "1"},
      {BitsOf(-1), "-1"},
      {BitsOf(10), "10"},
      {BitsOf(100), "100"},
      {BitsOf(1200), "1200"},
      {BitsOf(12.5), "12,5"},
      {BitsOf(-2.5), "-2,5"},
      {BitsOf(123.456), "123,456"},
      {BitsOf(123456.789), "123456,789"},
      {BitsOf(0.5), "0,5"},
      {BitsOf(0.1), "0,1"},
      {BitsOf(1.0 / 3), "0,333333333333333"},
      {BitsOf(2.0 / 3), "0,666666666666667"},
      {BitsOf(-2.0 / 3), "-0,666666666666667"},
      {BitsOf(0.001), "0,001"},
      {BitsOf(0.0001), "0,0001"},
      {BitsOf(0.0001234), "0,0001234"},
      {BitsOf(0.00012345678901234567), "0,000123456789012346"},
      {BitsOf(-0.00012345678901234567), "-0,000123456789012346"},
      {BitsOf(4294967296), "4294967296"},
      {BitsOf(1e14), "100000000000000"},
      {BitsOf(123456789012345), "123456789012345"},
      {BitsOf(-123456789012345), "-123456789012345"},
      {BitsOf(99999999999999.9), "99999999999999,9"},
      {BitsOf(140972534258049.5), "140972534258049"},
  };
  ExpectTexts(cases, std::size(cases));
}

TEST(R8ToStr, ExponentNotation) {
  // The notation follows the rounded value: 999999999999999.9 is below 10^15 but rounds up to it,
  // and so is written as 1e+015. At the small end 1e-5 is the first power of ten in this form.
  const TextCase cases[] = {
      {BitsOf(1e15), "1e+015"},
      {BitsOf(999999999999999.9), "1e+015"},
      {BitsOf(1234567890123456), "1,23456789012346e+015"},
      {BitsOf(1e16), "1e+016"},
      {BitsOf(1e21), "1e+021"},
      {BitsOf(1e22), "1e+022"},
      {BitsOf(1e300), "1e+300"},
      {BitsOf(1e-300), "1e-300"},
      {BitsOf(1e-5), "1e-005"},
      {BitsOf(1.5e-5), "1,5e-005"},
      {BitsOf(-1.5e-5), "-1,5e-005"},
      {0x7FEFFFFFFFFFFFFF, "1,79769313486232e+308"},
      {0xFFEFFFFFFFFFFFFF, "-1,79769313486232e+308"},
      {0x0010000000000000, "2,2250738585072e-308"},
      {0x000FFFFFFFFFFFFF, "2,2250738585072e-308"},
      {0x0000000000000001, "4,94065645841247e-324"},
      {0x8000000000000001, "-4,94065645841247e-324"},
      {0x000000000000000D, "6,4228533959362e-323"},
      {0x00000000000007E8, "9,99988867182683e-321"},
      {0x4338FDF717615173, "7,03463713205899e+015"},
  };
  ExpectTexts(cases, std::size(cases));
}

TEST(R8ToStr, LongestTextHas22Characters) {
  // Exactly 22 characters and the zero byte, the least room a caller can provide for any value.
  char buffer[23];
  std::memset(buffer, 0x7F, sizeof buffer);
  EXPECT_EQ(R8ToStr(-1.7976931348623157e308, buffer), 22u);
  // Compares all 23 bytes; the length given for the literal takes in its own terminating zero.
  EXPECT_EQ(std::string(buffer, sizeof buffer), std::string("-1,79769313486232e+308", 23));
}

// A REAL8 variable of the caller's, as MyPI_R8 is the report's.
double CallersReal8;

// A signalling NaN reaches the routine with its bits: nothing on the way loads it into the x87
// unit, whose load would set the quiet bit.
TEST(R8ToStr, SignallingNaNArrivesWithItsBits) {
  const uint64_t bits = 0x7FF0000000000001;
  // Copied as bytes, since an assignment between doubles might pass through a floating-point
  // register.
  std::memcpy(&CallersReal8, &bits, sizeof bits);
  char buffer[23];
  R8ToStr(CallersReal8, buffer);
  // With the quiet bit set on the way the text would be 1.#QNAN.
  EXPECT_STREQ(buffer, "1.#SNAN");
}

TEST(R8ToStr, SpecialValues) {
  // A zero fraction means infinity; otherwise bit 51 separates quiet from signalling.
  // 0x7FF7FFFFFFFFFFFF and 0x7FF8000000000000 are the two patterns on either side of that limit.
  const TextCase cases[] = {
      {0x7FF0000000000000, "1.#INF"},   {0xFFF0000000000000, "-1.#INF"},
      {0x7FF8000000000000, "1.#QNAN"},  {0x7FFFFFFFFFFFFFFF, "1.#QNAN"},
      {0xFFF8000000000000, "-1.#QNAN"}, {0xFFFFFFFFFFFFFFFF, "-1.#QNAN"},
      {0x7FF0000000000001, "1.#SNAN"},  {0x7FF7FFFFFFFFFFFF, "1.#SNAN"},
      {0xFFF4000000000000, "-1.#SNAN"}, {0xFFF0000000000001, "-1.#SNAN"},
  };
  ExpectTexts(cases, std::size(cases));
}

// Every exponent that exponent notation can show, with its sign and three digits.
TEST(R8ToStr, EveryExponentHasThreeDigits) {
  for (int32_t exponent = -324; exponent <= 308; ++exponent) {
    // Skips -4 to 14, the exponents written in plain notation.
    if (exponent > -5 && exponent < 15) continue;
    // 1e-324 would be read as zero and 5e308 would overflow, so the leading digit depends on the
    // exponent's sign.
    const std::string literal = (exponent < 0 ? "5e" : "1e") + std::to_string(exponent);
    const double value = std::strtod(literal.c_str(), nullptr);
    char expected[16];
    // Adding 14 turns the exponent of a fifteen-digit integer back into that of the leading digit;
    // the format gives a sign and at least three digits, such as e+015.
    std::snprintf(expected, sizeof expected, "e%+04d", RoundedReference(value).exponent + 14);
    const std::string text = R8Text(BitsOf(value));
    // Stops before size() - 5 could wrap around.
    ASSERT_GE(text.size(), 5u);
    EXPECT_EQ(text.substr(text.size() - 5), expected) << literal;
  }
}

// --- random finite values -----------------------------------------------------------------------

// The text read back as an exact decimal, significand x 10^exponent without trailing zeros.
R8Decimal ReadDecimal(const std::string& text) {
  // Requires a nonzero number, since the loop that strips zeros ends only at a nonzero digit; the
  // random test skips zero. "1,5e-005" gives digits 15 and exponent -1, then -6 once the written
  // exponent is added.
  uint64_t digits = 0;
  int32_t exponent = 0;
  bool fraction = false;
  size_t i = text[0] == '-' ? 1 : 0;
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] == ',') {
      fraction = true;
      continue;
    }
    digits = digits * 10 + uint64_t(text[i] - '0');
    // Each digit after the comma lowers the exponent by one; the flag counts as 0 or 1.
    exponent -= fraction;
  }
  if (i < text.size()) exponent += std::atoi(text.c_str() + i + 1);
  for (; digits % 10 == 0; digits /= 10) ++exponent;
  return {digits, exponent};
}

R8Decimal WithoutTrailingZeros(R8Decimal decimal) {
  for (; decimal.significand % 10 == 0; decimal.significand /= 10) ++decimal.exponent;
  return decimal;
}

TEST(R8ToStr, RandomFiniteValuesKeepFifteenDigitsWithinOneUnit) {
  std::mt19937_64 random(1074);
  for (int sample = 0; sample < 300000; ++sample) {
    // a quarter shifted down, for plenty of subnormal and tiny values
    const uint64_t bits = (random() & 0x7FFFFFFFFFFFFFFF) >> (sample % 4 == 0 ? sample % 64 : 0);
    // Infinities and NaNs have no digits, and zero would break the fifteen-digit range and the
    // zero-stripping loops.
    if ((bits >> 52) == 0x7FF || bits == 0) continue;
    const double value = std::bit_cast<double>(bits);
    const Binary binary = Unpack(bits);

    // The scaling: below the exact value by less than 4 units (133 for the smallest subnormals).
    const R8Decimal scaled = R8ScaleToDecimal(bits);
    // Bits below 2^50 stand for values under 2^50 x 2^-1074 = 2^-1024; the wider allowance applies
    // to them.
    const uint64_t shortfall = bits < 0x0004000000000000 ? 134 : 4;
    ASSERT_GE(scaled.significand, 94447329657392904u) << Hex(bits);
    ASSERT_LE(scaled.significand, 17976931348623159076u) << Hex(bits);
    // The scaling may only cut off, never exceed the exact value; the next check limits how much
    // it loses.
    ASSERT_LE(Compare(scaled.significand, 0, scaled.exponent, binary.significand, binary.exponent, 0), 0)
        << Hex(bits);
    ASSERT_GT(Compare(Wide{scaled.significand} + shortfall, 0, scaled.exponent, binary.significand,
                      binary.exponent, 0),
              0)
        << Hex(bits);

    // Fifteen digits: the correctly rounded ones or one unit below them, never above.
    const R8Decimal decimal = R8ToDecimal(bits);
    ASSERT_GE(decimal.significand, 100000000000000u) << Hex(bits);
    ASSERT_LT(decimal.significand, 1000000000000000u) << Hex(bits);
    const R8Decimal rounded = RoundedReference(value);
    // The exponents can differ when only one side carried. With 999999999999999 x 10^0 against
    // 100000000000000 x 10^1, both go to exponent 0 and compare as 999999999999999 and
    // 1000000000000000.
    const int32_t lower = std::min(decimal.exponent, rounded.exponent);
    const int64_t ours = int64_t(decimal.significand * Power10(decimal.exponent - lower));
    const int64_t reference = int64_t(rounded.significand * Power10(rounded.exponent - lower));
    // One step of the reference's last digit at the common exponent; it is 10 in the carried case.
    const int64_t unit = int64_t(Power10(rounded.exponent - lower));
    ASSERT_LE(ours, reference) << Hex(bits);
    ASSERT_GE(ours, reference - unit) << Hex(bits);

    // The text holds exactly those digits, and read back it lies within one unit of the value.
    const std::string text = R8Text(bits);
    const R8Decimal read = ReadDecimal(text);
    // The text shows no trailing zeros after the comma but needs them before it, so both sides are
    // reduced to one form.
    const R8Decimal kept = WithoutTrailingZeros(decimal);
    ASSERT_EQ(read.significand, kept.significand) << Hex(bits) << " " << text;
    ASSERT_EQ(read.exponent, kept.exponent) << Hex(bits) << " " << text;
    std::string pointed = text;
    // strtod expects a point where the text has a comma.
    std::replace(pointed.begin(), pointed.end(), ',', '.');
    const double parsed = std::strtod(pointed.c_str(), nullptr);
    const Binary distance = Unpack(BitsOf(std::abs(parsed - value)));  // exact: the two are close
    // The limit is 10^decimal.exponent, one step of the fifteenth digit. A distance of zero passes
    // through Compare's early return.
    ASSERT_LE(Compare(distance.significand, distance.exponent, 0, 1, 0, decimal.exponent), 0)
        << Hex(bits) << " " << text;

    // The negative value: the same text after a minus sign.
    ASSERT_EQ(R8Text(bits | 0x8000000000000000), "-" + text) << Hex(bits);
  }
}

// --- machine code -------------------------------------------------------------------------------

// The routines must never need the floating-point unit or a division instruction.
TEST(R8ToStrCode, HasNoDivisionAndNoFloatingPointInstruction) {
#ifdef _WIN32
  GTEST_SKIP() << "the listing is read on Linux: objdump does not run under wine";
#endif
  // Leaving out the raw bytes puts the mnemonic right after the address, where the pattern below
  // looks for it. Demangled names are needed for the routine search.
  const ProgramResult listing = RunProgram(
      {FLOATBENCH_OBJDUMP, "-dC", "-M", "intel", "--no-show-raw-insn", R8TOSTR_LIBRARY});
  ASSERT_EQ(listing.exitCode, 0) << listing.errorOutput;
  for (const char* routine : {"<floatbench::U64ToStr(", "<floatbench::R8ToDecimal(",
                              "<floatbench::detail::R8ScaleToDecimal(", "<floatbench::R8ToStr("}) {
    // Makes sure the listing really contains the routines; otherwise a scan of the wrong code
    // could succeed.
    EXPECT_NE(listing.output.find(routine), std::string::npos) << routine;
  }
  // Group 1 takes prefixes and group 2 the mnemonic, so in "rep stos" it is stos that gets tested.
  const std::regex instruction(R"(^\s+[0-9a-f]+:\s+((?:(?:rep[a-z]*|lock|data16|cs|ds|notrack|bnd)\s+)*)([a-z0-9]+))");
  // Matched against the whole mnemonic: divisions, everything starting with f, conversions, and
  // scalar or packed arithmetic. Plain moves such as movsd or movaps are allowed, as they only
  // carry bits.
  const std::regex forbidden(
      R"(^(i?div|f[a-z0-9]*|v?cvt[a-z0-9]*|v?(add|sub|mul|div|sqrt|min|max|round|rcp|rsqrt|cmp[a-z]*|u?comi|hadd|hsub|addsub|dp|fn?m(add|sub)[0-9]*)(ss|sd|ps|pd))$)");
  std::istringstream lines(listing.output);
  int instructions = 0;
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    // Labels, headings and blank lines do not match and are passed over.
    if (!std::regex_search(line, match, instruction)) continue;
    ++instructions;
    EXPECT_FALSE(std::regex_match(match[2].str(), forbidden)) << line;
  }
  // Guards against a listing whose format the pattern no longer recognises, which would leave the
  // loop with nothing to reject.
  EXPECT_GT(instructions, 200);
}

}  // namespace
