// FloatToStr's building blocks: the power tables, ScaleByPow10 and UnpackBcd.
#include "converters/converters.h"
#include "converters/converters_internal.h"

#include <gtest/gtest.h>

#include "common/int128.h"
#include <unistd.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "tests/support/program_runner.h"
#include "tests/support/values.h"
#include "tests/support/x87_control.h"
#include "tests/support/x87_stack.h"

using namespace floatbench;
using namespace floatbench::detail;

namespace {

constexpr uint16_t ConversionControl = 0x027F;  // FloatToStr's own: 53 bits, to nearest

// ---------------------------------------------------------------------------------------------
// The power tables, ScaleByPow10 and UnpackBcd

// The C library's strtold rounds correctly to the 64-bit significand.
Real10 NearestPowerOfTen(int power) {
  // The largest power asked for here is 18 * 256 = 4608, so the text stays well within sixteen
  // bytes.
  char text[16];
  std::snprintf(text, sizeof text, "1e%d", power);
  return Real10Of(std::strtold(text, nullptr));
}

// Entry k - 1 holds 10^(k * step), as 10^0 has no entry. The three tables therefore cover 10^1 to
// 10^15, 10^16 to 10^240 in steps of 16, and 10^256 to 10^4608 in steps of 256.
TEST(PowerTables, EachEntryIsThePowerRoundedToNearest) {
  const struct {
    const Real10* entries;
    int count;
    int step;
  } tables[] = {{Pow10Low.data(), 15, 1}, {Pow10Mid.data(), 15, 16}, {Pow10High.data(), 18, 256}};
  for (const auto& table : tables) {
    for (int k = 1; k <= table.count; ++k) {
      const Real10 expected = NearestPowerOfTen(k * table.step);
      const Real10 entry = table.entries[k - 1];
      EXPECT_EQ(entry.significand, expected.significand) << "10^" << k * table.step;
      EXPECT_EQ(entry.signExponent, expected.signExponent) << "10^" << k * table.step;
    }
  }
}

// These powers fit in 64 bits, so the entries must equal them exactly, which integer arithmetic
// can check without strtold.
TEST(PowerTables, ExactUpTo10To16) {
  UInt128 power = 1;
  for (int k = 1; k <= 16; ++k) {
    power *= 10;
    const Real10 entry = k <= 15 ? Pow10Low[k - 1] : Pow10Mid[0];
    // The significand is an integer with its top bit worth 2^63, and the exponent bias is 16383.
    // For 10^1 the unbiased exponent is 3, so the shift is 3 - 63 = -60.
    const int shift = entry.signExponent - 16383 - 63;
    // A 64-bit significand shifted left by less than 64 loses nothing in 128 bits.
    ASSERT_LT(shift, 64);
    const UInt128 value = shift >= 0 ? static_cast<UInt128>(entry.significand) << shift
                                               : entry.significand >> -shift;
    EXPECT_TRUE(value == power) << "10^" << k;
    // The right shift above discards the low bits, so a fraction there would go unseen unless they
    // are checked to be zero.
    if (shift < 0) {
      EXPECT_EQ(entry.significand & ((uint64_t{1} << -shift) - 1), 0u) << "10^" << k;
    }
  }
  // The telling rows: the largest entry and one whose rounding went up.
  EXPECT_EQ(Pow10High[17].signExponent, 16383 + 15307);
  EXPECT_EQ(Pow10Mid[1].significand, 0x9DC5ADA82B70B59Eu);  // 10^32 rounded up from ...B59D
}

// Each of these powers needs a single table entry, so one times the entry must give back all its
// 64 bits. This holds only under a control word with full precision; rounding to 53 bits would
// change the longer entries.
TEST(ScaleByPow10, TheFactorOfEachTableEntry) {
  const Real10 one = Real10Of(1.0L);
  const struct {
    const Real10* entries;
    int count;
    int step;
  } tables[] = {{Pow10Low.data(), 15, 1}, {Pow10Mid.data(), 15, 16}, {Pow10High.data(), 18, 256}};
  for (const auto& table : tables) {
    for (int k = 1; k <= table.count; ++k) {
      const Real10 scaled = UnderControl(DefaultControlWord, [&] { return ScaleByPow10(one, k * table.step); });
      EXPECT_TRUE(scaled == table.entries[k - 1]) << "10^" << k * table.step;
    }
  }
}

TEST(ScaleByPow10, MultipliesAndDividesUnderTheControlWordInForce) {
  const struct {
    long double value;
    int power;
    uint16_t control;
    long double expected;
  } rows[] = {
      {1.5L, 3, DefaultControlWord, 1500.0L},
      {6.0L, -1, DefaultControlWord, 0.6L},  // the quotient, not 10 / 6
      {1e15L, -15, DefaultControlWord, 1.0L},
      {1.0L, 0, DefaultControlWord, 1.0L},
      {3.0L, -1, ConversionControl, static_cast<long double>(0.3)},  // 3 / 10 rounded to 53 bits
      {1.0L, -1, 0x0F7F, 0.1L},                                       // truncated: one below
      {1.0L, 4863, DefaultControlWord, 0},                                // 10^4863: below
  };
  for (const auto& row : rows) {
    // The control word matters to the result: the same division by ten is expected at 64 bits, at
    // 53 bits or truncated, depending on the row.
    const Real10 scaled = UnderControl(row.control, [&] { return ScaleByPow10(Real10Of(row.value), row.power); });
    // 4863 = 18 * 256 + 15 * 16 + 15 takes the last entry of all three tables, the highest power
    // they can form together. Products of rounded entries need not give the nearest significand,
    // so only the exponent is compared and the row's expected value of 0 goes unused.
    if (row.power == 4863) {
      EXPECT_EQ(scaled.signExponent, 16383 + 16154);  // 10^4863 lies between 2^16154 and 2^16155
      continue;
    }
    Real10 expected = Real10Of(row.expected);
    if (row.control == 0x0F7F) expected.significand -= 1;  // 0.1L rounds up to nearest
    EXPECT_TRUE(scaled == expected) << static_cast<double>(row.value) << " power " << row.power;
  }
}

// The rows show each rounding mode at work: to nearest, the ties 2.5 and 3.5 go to the even 2 and
// 4; 0x0F7F truncates 2.7 to 2; 0x0B7F rounds 2.2 up to 3. Eighteen nines is the largest value
// that eighteen digits can hold.
TEST(UnpackBcd, EighteenDigitsRoundedByTheControlWord) {
  const struct {
    long double value;
    uint16_t control;
    const char* digits;
  } rows[] = {
      {0.0L, ConversionControl, "000000000000000000"},
      {2.5L, ConversionControl, "000000000000000002"},
      {3.5L, ConversionControl, "000000000000000004"},
      {2.7L, 0x0F7F, "000000000000000002"},
      {2.2L, 0x0B7F, "000000000000000003"},
      {3141592.6535L, ConversionControl, "000000000003141593"},
      {123456789012345678.0L, ConversionControl, "123456789012345678"},
      {999999999999999999.0L, ConversionControl, "999999999999999999"},
  };
  for (const auto& row : rows) {
    // BcdDigits is shared between calls, so it is refilled to keep an earlier row's digits from
    // passing as this row's.
    std::memset(BcdDigits, '#', sizeof BcdDigits);
    // The result comes back through BcdDigits, so the value returned by the lambda is ignored.
    UnderControl(row.control, [&] {
      UnpackBcd(Real10Of(row.value));
      return 0;
    });
    // The length is given because the digits are compared as a whole array, not as terminated
    // text; leading zeros count too.
    EXPECT_EQ(std::string(BcdDigits, sizeof BcdDigits), row.digits);
  }
}

}  // namespace
