// The exact decimal core against independent references: GMP for the table, the formulas and the
// fallback's comparison, the C library's correctly rounded printf for the digits.
#include <gmp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "strexact/strexact_internal.h"
#include "strexact/strexact.h"
#include "tests/support/program_runner.h"

using namespace floatbench;
using namespace floatbench::detail;

namespace {

// --- GMP helpers --------------------------------------------------------------------------------

struct Mpz {
  mpz_t z;
  Mpz() { mpz_init(z); }
  ~Mpz() { mpz_clear(z); }
  Mpz(const Mpz&) = delete;
  Mpz& operator=(const Mpz&) = delete;
};

void SetU64(mpz_t z, uint64_t value) { mpz_import(z, 1, 1, sizeof value, 0, 0, &value); }

void SetWide(mpz_t z, uint64_t high, uint64_t low) {
  const uint64_t words[2] = {high, low};
  mpz_import(z, 2, 1, sizeof(uint64_t), 0, 0, words);
}

// The sign of a x 2^twos x 10^tens - b, exponents of any sign, by moving the negative ones over.
int CompareScaled(const mpz_t a, int twos, int tens, const mpz_t b) {
  Mpz left, right, power;
  mpz_set(left.z, a);
  mpz_set(right.z, b);
  if (twos >= 0) mpz_mul_2exp(left.z, left.z, twos); else mpz_mul_2exp(right.z, right.z, -twos);
  mpz_ui_pow_ui(power.z, 10, std::abs(tens));
  if (tens >= 0) mpz_mul(left.z, left.z, power.z); else mpz_mul(right.z, right.z, power.z);
  const int c = mpz_cmp(left.z, right.z);
  return (c > 0) - (c < 0);
}

// --- the C library's correctly rounded digits ---------------------------------------------------

struct Digits {
  uint64_t digits;  // exactly d of them: a carry is written as 10^(d-1) with the exponent raised
  int exponent;
  bool operator==(const Digits&) const = default;
};

std::string Show(const Digits& x) {
  return std::to_string(x.digits) + "e" + std::to_string(x.exponent);
}

// "d.ddde+XX" read back as its digits and exponent.
Digits ParseScientific(const char* text) {
  Digits result{0, 0};
  const char* at = text;
  for (; *at != 'e'; ++at) {
    if (*at >= '0' && *at <= '9') result.digits = result.digits * 10 + uint64_t(*at - '0');
  }
  result.exponent = std::atoi(at + 1);
  return result;
}

long double LongDoubleOf(const Real10& value) {
  long double extended = 0;
  std::memcpy(&extended, &value, sizeof value);
  return extended;
}

Digits Reference(long double magnitude, int d) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*Le", d - 1, magnitude);
  return ParseScientific(text);
}

Digits Reference(double magnitude, int d) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*e", d - 1, magnitude);
  return ParseScientific(text);
}

uint64_t PowerOf10(int n) {
  uint64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// The core's answer in the reference's form, after checking its own contract.
Digits Normalized(ExactDecimal x, int d) {
  EXPECT_GE(x.digits, PowerOf10(d - 1));
  EXPECT_LE(x.digits, PowerOf10(d));
  if (x.digits == PowerOf10(d)) return {PowerOf10(d - 1), x.exponent + 1};
  return {x.digits, x.exponent};
}

// A REAL10 as the C library reads it: a pseudo-denormal as the normal with exponent field 1,
// the same value, which is how the x87 unit computes with it.
long double MagnitudeOf(Real10 value) {
  value.signExponent &= 0x7FFF;
  if (value.signExponent == 0 && (value.significand >> 63) != 0) value.signExponent = 1;
  return LongDoubleOf(value);
}

std::string Hex(const Real10& value) {
  char text[32];
  std::snprintf(text, sizeof text, "%04X:%016" PRIX64, value.signExponent, value.significand);
  return text;
}

// Every digit count of one REAL10 against printf; returns how many counts differed.
int CheckReal10(const Real10& value) {
  int wrong = 0;
  for (int d = 1; d <= 19; ++d) {
    const Digits expected = Reference(MagnitudeOf(value), d);
    const Digits actual = Normalized(ExactDigits(value, d), d);
    if (actual != expected) {
      ++wrong;
      ADD_FAILURE() << Hex(value) << " at " << d << " digits: " << Show(actual) << ", printf "
                    << Show(expected);
    }
  }
  return wrong;
}

int CheckReal8(double value) {
  int wrong = 0;
  for (int d = 1; d <= 19; ++d) {
    const Digits expected = Reference(std::abs(value), d);
    const Digits actual = Normalized(ExactDigits(value, d), d);
    if (actual != expected) {
      ++wrong;
      ADD_FAILURE() << std::bit_cast<uint64_t>(value) << " at " << d << " digits: " << Show(actual)
                    << ", printf " << Show(expected);
    }
  }
  return wrong;
}

Real10 Real10Of(long double value) {
  Real10 bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The REAL10 n steps of the last place away from a positive normal one (n of either sign).
Real10 StepsAway(Real10 value, int n) {
  long double x = LongDoubleOf(value);
  for (; n > 0; --n) x = std::nextafter(x, std::numeric_limits<long double>::infinity());
  for (; n < 0; ++n) x = std::nextafter(x, 0.0L);
  return Real10Of(x);
}

// --- the table and its formulas -----------------------------------------------------------------

// Each entry by its rule, T(p) = ceil(10^p x 2^(127 - B(p))) with 2^127 <= T(p) < 2^128, from GMP's
// powers and its rounded-up division.
TEST(Powers128, EveryEntryIsItsPowerRoundedUpTo128Bits) {
  Mpz power, expected, actual, numerator;
  for (int p = PowerMin; p <= PowerMax; ++p) {
    mpz_ui_pow_ui(power.z, 10, std::abs(p));
    const int length = int(mpz_sizeinbase(power.z, 2));
    int binade;
    if (p >= 0) {
      binade = length - 1;
      if (binade <= 127) {
        mpz_mul_2exp(expected.z, power.z, 127 - binade);
      } else {
        mpz_cdiv_q_2exp(expected.z, power.z, binade - 127);
      }
    } else {  // 2^-length < 10^p < 2^(1-length), 10^-p being no power of two
      binade = -length;
      mpz_set_ui(numerator.z, 1);
      mpz_mul_2exp(numerator.z, numerator.z, 127 - binade);
      mpz_cdiv_q(expected.z, numerator.z, power.z);
    }
    ASSERT_EQ(BinadeOfPowerOfTen(p), binade) << "10^" << p;
    ASSERT_EQ(mpz_sizeinbase(expected.z, 2), 128u) << "10^" << p;
    SetWide(actual.z, PowerOfTen(p).high, PowerOfTen(p).low);
    ASSERT_EQ(mpz_cmp(actual.z, expected.z), 0) << "10^" << p;
  }
}

TEST(Powers128, TelltaleEntries) {
  EXPECT_EQ(PowerOfTen(0).high, 0x8000000000000000u);
  EXPECT_EQ(PowerOfTen(0).low, 0u);
  EXPECT_EQ(PowerOfTen(1).high, 0xA000000000000000u);
  EXPECT_EQ(PowerOfTen(19).high, 0x8AC7230489E80000u);
  // 10^-1 = 0.CCCC... rounded up at the 128th bit.
  EXPECT_EQ(PowerOfTen(-1).high, 0xCCCCCCCCCCCCCCCCu);
  EXPECT_EQ(PowerOfTen(-1).low, 0xCCCCCCCCCCCCCCCDu);
  // 10^55 is the last exact entry: 5^55 has 128 bits.
  EXPECT_EQ(PowerOfTen(55).high, 0xD0CF4B50CFE20765u);
  EXPECT_EQ(PowerOfTen(55).low, 0xFFF4B4E3F741CF6Du);
}

// floor(log10 2^b) for every binade of a REAL10: 10^k <= 2^b < 10^(k+1).
TEST(Powers128, DecimalExponentOfEveryBinade) {
  Mpz one;
  mpz_set_ui(one.z, 1);
  for (int b = BinadeMin; b <= BinadeMax; ++b) {
    const int k = DecimalExponentOfBinade(b);
    // 10^k <= 2^b: 2^b x 10^-k >= 1; 2^b < 10^(k+1): 2^b x 10^-(k+1) < 1.
    ASSERT_GE(CompareScaled(one.z, b, -k, one.z), 0) << "binade " << b;
    ASSERT_LT(CompareScaled(one.z, b, -(k + 1), one.z), 0) << "binade " << b;
  }
}

// The sign of |v| x 10^scale - (integer + 1/2) by GMP.
int ExactSide(Binary v, int scale, uint64_t integer) {
  Mpz m, halfway;
  SetU64(m.z, v.significand);
  SetU64(halfway.z, integer);
  mpz_mul_2exp(halfway.z, halfway.z, 1);
  mpz_add_ui(halfway.z, halfway.z, 1);
  return CompareScaled(m.z, v.binade - 62, scale, halfway.z);
}

// --- the two steps of the core ------------------------------------------------------------------

// 2^64 (x - integer) - fraction for x = |v| x 10^scale, exactly.
void ScaledError(Binary v, int scale, const Scaled& computed, mpq_t error) {
  Mpz power, whole;
  mpq_set_ui(error, 0, 1);
  SetU64(mpq_numref(error), v.significand);
  mpz_ui_pow_ui(power.z, 10, std::abs(scale));
  if (scale >= 0) {
    mpz_mul(mpq_numref(error), mpq_numref(error), power.z);
  } else {
    mpz_set(mpq_denref(error), power.z);
  }
  mpq_canonicalize(error);
  const int twos = v.binade - 63 + 64;
  if (twos >= 0) mpq_mul_2exp(error, error, twos); else mpq_div_2exp(error, error, -twos);
  SetU64(whole.z, computed.integer);
  mpz_mul_2exp(whole.z, whole.z, 64);
  Mpz fraction;
  SetU64(fraction.z, computed.fraction);
  mpz_add(whole.z, whole.z, fraction.z);
  mpq_t subtrahend;
  mpq_init(subtrahend);
  mpq_set_z(subtrahend, whole.z);
  mpq_sub(error, error, subtrahend);
  mpq_clear(subtrahend);
}

// The bound the rounding decision rests on, measured: -1.09 < 2^64 (x - integer) - fraction < 2,
// and not below 0 where the entry is exact; with the exponent from DecimalExponentOf checked by
// its definition, 10^k <= |v| < 10^(k+1).
void CheckSteps(const Real10& value) {
  const Binary v = BinaryOf(value);
  const int k = DecimalExponentOf(v);
  Mpz m, one;
  SetU64(m.z, v.significand);
  mpz_set_ui(one.z, 1);
  ASSERT_GE(CompareScaled(m.z, v.binade - 63, -k, one.z), 0) << Hex(value) << " below 10^" << k;
  ASSERT_LT(CompareScaled(m.z, v.binade - 63, -(k + 1), one.z), 0) << Hex(value) << " reaches 10^" << k + 1;
  mpq_t error;
  mpq_init(error);
  for (int d = 1; d <= 19; ++d) {
    const int scale = d - 1 - k;
    ScaledError(v, scale, ScaleByPowerOfTen(v, scale), error);
    if (scale >= 0 && scale <= 55) {
      EXPECT_GE(mpq_sgn(error), 0) << Hex(value) << " at " << d << ": " << mpq_get_d(error);
    } else {
      EXPECT_GT(mpq_cmp_si(error, -109, 100), 0) << Hex(value) << " at " << d << ": " << mpq_get_d(error);
    }
    EXPECT_LT(mpq_cmp_si(error, 2, 1), 0) << Hex(value) << " at " << d << ": " << mpq_get_d(error);
  }
  mpq_clear(error);
}

TEST(CoreSteps, ExponentAndScaledValueWithinTheirBounds) {
  std::mt19937_64 random(23);
  for (int i = 0; i < 3000; ++i) {
    Real10 value{random() | uint64_t{1} << 63, static_cast<uint16_t>(1 + random() % 0x7FFE)};
    if (i % 8 == 0) value = {(random() >> (random() % 64)) | 1, 0};  // denormal
    CheckSteps(value);
  }
  // Every power of ten of the range and the REAL10 values right beside it.
  for (int k = -4950; k <= 4932; ++k) {
    char text[32];
    std::snprintf(text, sizeof text, "1e%d", k);
    const Real10 nearest = Real10Of(std::strtold(text, nullptr));
    if (k % 10 != 0) {
      // the exponent only, which the neighbours of 10^k test hardest
      for (int n = -1; n <= 1; ++n) {
        const Binary v = BinaryOf(StepsAway(nearest, n));
        const int e = DecimalExponentOf(v);
        Mpz m, one;
        SetU64(m.z, v.significand);
        mpz_set_ui(one.z, 1);
        ASSERT_GE(CompareScaled(m.z, v.binade - 63, -e, one.z), 0) << text << " step " << n;
        ASSERT_LT(CompareScaled(m.z, v.binade - 63, -(e + 1), one.z), 0) << text << " step " << n;
      }
      continue;
    }
    for (int n = -1; n <= 1; ++n) CheckSteps(StepsAway(nearest, n));
  }
}

// --- digits against printf ----------------------------------------------------------------------

// Uniform bit patterns over every finite REAL10 (denormals and pseudo-denormals included, one in
// 32 of each), at every digit count.
TEST(ExactDigits, RandomReal10AtEveryDigitCount) {
  std::mt19937_64 random(15);
  int wrong = 0;
  for (int i = 0; i < 6000 && wrong < 10; ++i) {
    Real10 value{random(), static_cast<uint16_t>(random() % 0x7FFF)};
    if (i % 16 == 0) value.signExponent = 0;
    if (value.signExponent != 0 || i % 32 == 0) value.significand |= uint64_t{1} << 63;
    if (value.significand == 0) continue;
    if (i % 2) value.signExponent |= 0x8000;
    wrong += CheckReal10(value);
  }
}

TEST(ExactDigits, RandomReal10NearOne) {
  std::mt19937_64 random(16);
  int wrong = 0;
  for (int i = 0; i < 6000 && wrong < 10; ++i) {
    const Real10 value{random() | uint64_t{1} << 63, static_cast<uint16_t>(16383 - 100 + random() % 200)};
    wrong += CheckReal10(value);
  }
}

TEST(ExactDigits, RandomReal8AndReal4AtEveryDigitCount) {
  std::mt19937_64 random(17);
  int wrong = 0;
  for (int i = 0; i < 6000 && wrong < 10; ++i) {
    uint64_t bits = random();
    if (i % 16 == 0) bits &= 0x800FFFFFFFFFFFFF;  // subnormal
    const double value = std::bit_cast<double>(bits);
    if (!std::isfinite(value) || value == 0) continue;
    wrong += CheckReal8(value);
    const float single = std::bit_cast<float>(static_cast<uint32_t>(bits >> (i % 16 == 0 ? 0 : 32)));
    if (!std::isfinite(single) || single == 0) continue;
    for (int d = 1; d <= 19; ++d) {
      const Digits expected = Reference(std::abs(double{single}), d);
      const Digits actual = Normalized(ExactDigits(single, d), d);
      if (actual != expected) {
        ++wrong;
        ADD_FAILURE() << std::bit_cast<uint32_t>(single) << " at " << d << ": " << Show(actual)
                      << ", printf " << Show(expected);
      }
    }
  }
}

TEST(ExactDigits, Integers) {
  std::mt19937_64 random(18);
  const int64_t fixed[] = {1, -1, 9, 10, 99, 100, 999999999999999999, 1000000000000000000,
                           INT64_MAX, INT64_MIN, INT64_MIN + 1, 9223372036854775807 / 10};
  auto check = [](int64_t n) {
    for (int d = 1; d <= 19; ++d) {
      const long double magnitude = n < 0 ? -static_cast<long double>(n) : static_cast<long double>(n);
      EXPECT_EQ(Normalized(ExactDigits(n, d), d), Reference(magnitude, d)) << n << " at " << d;
      const int32_t small = static_cast<int32_t>(n);
      if (small == 0) continue;
      const long double smallMagnitude = std::abs(static_cast<long double>(small));
      EXPECT_EQ(Normalized(ExactDigits(small, d), d), Reference(smallMagnitude, d)) << small;
    }
  };
  for (int64_t n : fixed) check(n);
  for (int i = 0; i < 2000; ++i) {
    const int64_t n = static_cast<int64_t>(random() >> (random() % 64));
    if (n != 0) check(i % 2 ? -n : n);
  }
  for (int32_t n : {INT32_MIN, INT32_MAX, INT32_MIN + 1}) {
    for (int d = 1; d <= 19; ++d) {
      EXPECT_EQ(Normalized(ExactDigits(n, d), d), Reference(std::abs(static_cast<long double>(n)), d));
    }
  }
}

// The ends of every type, the powers of ten and their neighbours.
TEST(ExactDigits, ExtremesOfEveryType) {
  const Real10 real10[] = {
      {0xFFFFFFFFFFFFFFFF, 0x7FFE},  // largest
      {0x8000000000000000, 0x7FFE},
      {0x8000000000000000, 0x0001},  // smallest normal
      {0xFFFFFFFFFFFFFFFF, 0x0001},
      {0x0000000000000001, 0x0000},  // smallest denormal
      {0x7FFFFFFFFFFFFFFF, 0x0000},  // largest denormal
      {0x8000000000000000, 0x0000},  // pseudo-denormals
      {0xFFFFFFFFFFFFFFFF, 0x0000},
      {0x8000000000000001, 0x8000},
      {0x0000000000000003, 0x0000},
      {0x8000000000000000, 0x3FFF},  // 1
  };
  for (const Real10& value : real10) CheckReal10(value);
  for (double value : {std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                       std::numeric_limits<double>::denorm_min(), 2.2250738585072009e-308, 1.0}) {
    CheckReal8(value);
  }
  for (float value : {std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                      std::numeric_limits<float>::denorm_min(), 1.1754942e-38f}) {
    for (int d = 1; d <= 19; ++d) {
      EXPECT_EQ(Normalized(ExactDigits(value, d), d), Reference(double{value}, d)) << value;
    }
  }
  // The REAL10 nearest to each power of ten and the next two on either side, over the range.
  for (int k = -4950; k <= 4932; k += (k > -30 && k < 30) ? 1 : 7) {
    char text[32];
    std::snprintf(text, sizeof text, "1e%d", k);
    const Real10 nearest = Real10Of(std::strtold(text, nullptr));
    for (int n = -2; n <= 2; ++n) CheckReal10(StepsAway(nearest, n));
  }
}

// Values within a few units of the last place of a halfway point of d digits, for every d and
// across the exponent range: the REAL10 nearest to (n + 1/2) x 10^(k - d + 1) and its neighbours.
TEST(ExactDigits, NearHalfwayAtEveryDigitCount) {
  std::mt19937_64 random(19);
  for (int d = 1; d <= 19; ++d) {
    for (int i = 0; i < 120; ++i) {
      const uint64_t n = PowerOf10(d - 1) + random() % (PowerOf10(d) - PowerOf10(d - 1));
      const int k = i < 40 ? int(random() % 60) - 30 : int(random() % 9880) - 4945;
      char text[64];
      std::snprintf(text, sizeof text, "%" PRIu64 "5e%d", n, k - d);
      const Real10 nearest = Real10Of(std::strtold(text, nullptr));
      if ((nearest.signExponent & 0x7FFF) == 0 || (nearest.signExponent & 0x7FFF) >= 0x7FFF) continue;
      for (int step = -2; step <= 2; ++step) {
        const Real10 value = StepsAway(nearest, step);
        for (int digits : {d, d - 1, d + 1}) {
          if (digits < 1 || digits > 19) continue;
          EXPECT_EQ(Normalized(ExactDigits(value, digits), digits),
                    Reference(MagnitudeOf(value), digits))
              << Hex(value) << " at " << digits;
        }
      }
    }
  }
}

// Exact ties: values that lie on a halfway point, which occur for decimal exponents within 28 of
// the digits' place: q x 2^-g (odd q, a halfway point where its decimal expansion ends) and
// (2n + 1) x 5^(j+1) x 2^j = (n + 1/2) x 10^(j+1), at every digit count.
TEST(ExactDigits, ExactTiesRoundToEven) {
  std::mt19937_64 random(20);
  int ties = 0;
  auto check = [&ties](const Real10& value) {
    const Binary binary = BinaryOf(value);
    for (int d = 1; d <= 19; ++d) {
      const ExactDecimal actual = ExactDigits(value, d);
      EXPECT_EQ(Normalized(actual, d), Reference(MagnitudeOf(value), d)) << Hex(value) << " at " << d;
      const int scale = d - 1 - actual.exponent;
      ties += ExactSide(binary, scale, actual.digits) == 0 || ExactSide(binary, scale, actual.digits - 1) == 0;
    }
  };
  for (int i = 0; i < 3000; ++i) {
    const int g = 1 + int(random() % 40);
    const uint64_t q = (random() >> (random() % 60)) | 1;
    const int lead = std::countl_zero(q);
    check(Real10{q << lead, static_cast<uint16_t>(16383 + 63 - lead - g)});
    const int j = int(random() % 28);
    UInt128 whole = (random() >> (random() % 64)) | 1;
    for (int f = 0; f <= j && (whole >> 64) == 0; ++f) whole *= 5;
    if (whole >> 64) continue;
    const uint64_t w = static_cast<uint64_t>(whole);
    const int wlead = std::countl_zero(w);
    check(Real10{w << wlead, static_cast<uint16_t>(16383 + 63 - wlead + j)});
  }
  EXPECT_GT(ties, 1000);
}

// --- the fallback -------------------------------------------------------------------------------

// Values whose scaled value lies within a few 2^-64 of a halfway point where the table entry is
// not exact, so that the fast path cannot decide them: the REAL10 nearest to 1.5 x 10^k (one digit)
// for large |k|, and to n.5 x 10^k at two and three digits.
TEST(Fallback, DecidesTheCasesTheProductLeavesOpen) {
  struct Lead {
    const char* mantissa;
    int digits;
    uint64_t floor;  // of the scaled value
  };
  const Lead leads[] = {{"1.5", 1, 1}, {"2.5", 1, 2}, {"9.5", 1, 9}, {"1.25", 2, 12}, {"9.95", 2, 99}};
  const uint64_t before = ExactFallbackCount;
  int cases = 0;
  for (int k = -4930; k <= 4930; k += 3) {
    if (k > -60 && k < 30) continue;  // there the entries are exact, or the values ties
    for (const Lead& lead : leads) {
      char text[32];
      std::snprintf(text, sizeof text, "%se%d", lead.mantissa, k);
      const Real10 value = Real10Of(std::strtold(text, nullptr));
      const Binary binary = BinaryOf(value);
      const ExactDecimal result = DecimalOf(binary, lead.digits);
      EXPECT_EQ(Normalized(result, lead.digits), Reference(MagnitudeOf(value), lead.digits)) << text;
      // The fallback on its own, at the floor of the scaled value and at the integers beside it.
      const int scale = lead.digits - 1 - result.exponent;
      for (uint64_t integer : {lead.floor - 1, lead.floor, lead.floor + 1}) {
        ASSERT_EQ(CompareWithHalfway(binary, scale, integer), ExactSide(binary, scale, integer))
            << text << " against " << integer << ".5";
      }
      ++cases;
    }
  }
  const uint64_t throughDecimalOf = ExactFallbackCount - before - 3 * uint64_t(cases);
  std::printf("fallback ran for %" PRIu64 " of %d values\n", throughDecimalOf, cases);
  EXPECT_GT(throughDecimalOf, uint64_t(cases / 4));
}

// The fallback over random values of the whole range at their own scale, and on exact ties.
TEST(Fallback, AgreesWithGmpOnRandomValuesAndTies) {
  std::mt19937_64 random(21);
  for (int i = 0; i < 3000; ++i) {
    Real10 value{random() | uint64_t{1} << 63, static_cast<uint16_t>(1 + random() % 0x7FFD)};
    const int d = 1 + int(random() % 19);
    const Binary binary = BinaryOf(value);
    const ExactDecimal result = DecimalOf(binary, d);
    const int scale = d - 1 - result.exponent;
    for (uint64_t integer : {result.digits - 1, result.digits}) {
      ASSERT_EQ(CompareWithHalfway(binary, scale, integer), ExactSide(binary, scale, integer))
          << Hex(value) << " at " << d;
    }
  }
  // 2.5 at one digit, 0.125 at two, 1.5 x 2^70 at ... exactly on the halfway point.
  EXPECT_EQ(CompareWithHalfway(BinaryOf(2.5), 0, 2), 0);
  EXPECT_EQ(CompareWithHalfway(BinaryOf(0.125), 2, 12), 0);
  EXPECT_EQ(CompareWithHalfway(BinaryOf(int64_t{125}), -1, 12), 0);
  EXPECT_EQ(CompareWithHalfway(BinaryOf(int64_t{125}), -1, 11), 1);
  EXPECT_EQ(CompareWithHalfway(BinaryOf(int64_t{125}), -1, 13), -1);
}

// Random inputs never need the fallback.
TEST(Fallback, RandomInputsDoNotReachIt) {
  std::mt19937_64 random(22);
  const uint64_t before = ExactFallbackCount;
  for (int i = 0; i < 200000; ++i) {
    const Real10 value{random() | uint64_t{1} << 63, static_cast<uint16_t>(1 + random() % 0x7FFD)};
    ExactDigits(value, 1 + i % 19);
  }
  EXPECT_EQ(ExactFallbackCount, before);
}

// --- machine code -------------------------------------------------------------------------------

// The library's listing, member by member ("NAME.o:" starts each one).
std::string Listing(const char* tool, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), tool);
  arguments.push_back(STREXACT_LIBRARY);
  const ProgramResult result = RunProgram(arguments);
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  return result.output;
}

std::string Member(const std::string& listing, const std::string& name) {
  const size_t start = listing.find("\n" + name + ":");
  if (start == std::string::npos) return {};
  const size_t end = listing.find(".o:", start + name.size() + 2);
  return listing.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The conversion uses neither the floating-point units nor a division instruction, anywhere in
// its object file, fallback included.
TEST(ExactCoreCode, HasNoDivisionAndNoFloatingPointInstruction) {
  const std::string core = Member(Listing(FLOATBENCH_OBJDUMP, {"-dC", "-M", "intel", "--no-show-raw-insn"}),
                                  "exact_core.cpp.o");
  // The fast path is inlined into ExactDigits; the rounding near one half and the fallback stay out of line.
  for (const char* routine : {"<floatbench::ExactDigits(", "<floatbench::detail::DecimalNearHalf(",
                              "<floatbench::detail::CompareWithHalfway("}) {
    EXPECT_NE(core.find(routine), std::string::npos) << routine;
  }
  const std::regex instruction(R"(^\s+[0-9a-f]+:\s+((?:(?:rep[a-z]*|lock|data16|cs|ds|notrack|bnd)\s+)*)([a-z0-9]+))");
  const std::regex forbidden(
      R"(^(i?div|f[a-z0-9]*|v?cvt[a-z0-9]*|v?(add|sub|mul|div|sqrt|min|max|round|rcp|rsqrt|cmp[a-z]*|u?comi|hadd|hsub|addsub|dp|fn?m(add|sub)[0-9]*)(ss|sd|ps|pd))$)");
  std::istringstream lines(core);
  int instructions = 0;
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (!std::regex_search(line, match, instruction)) continue;
    ++instructions;
    EXPECT_FALSE(std::regex_match(match[2].str(), forbidden)) << line;
  }
  EXPECT_GT(instructions, 200);
}

// StrExact's typed entries run no x87 instruction (nor any other floating-point one, nor a
// division), in themselves and in every function of the library they call or jump to.
TEST(ExactCoreCode, FastEntriesRunNoX87Instruction) {
  const std::string listing = Listing(FLOATBENCH_OBJDUMP, {"-drC", "-M", "intel", "--no-show-raw-insn"});
  struct Function {
    std::vector<std::string> instructions;
    std::vector<std::string> reached;  // called, jumped to, or named by a relocation
  };
  std::map<std::string, Function> functions;
  const std::regex header(R"(^[0-9a-f]+ <(.+)>:$)");
  const std::regex instruction(R"(^\s+[0-9a-f]+:\s+((?:(?:rep[a-z]*|lock|data16|cs|ds|notrack|bnd)\s+)*)([a-z0-9]+)(.*)$)");
  const std::regex target(R"(<([^<>+]+)(?:\+0x[0-9a-f]+)?>)");
  const std::regex relocation(R"(^\s+[0-9a-f]+: R_(?:X86_64|386)_(?:PLT32|PC32)\s+(.+?)(?:-0x[0-9a-f]+)?$)");
  Function* current = nullptr;
  bool targetFromListing = false;  // the last instruction's target, as objdump names it
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_match(line, match, header)) {
      current = &functions[match[1].str()];
    } else if (current == nullptr) {
      continue;
    } else if (std::regex_match(line, match, relocation)) {
      // Where a relocation fills the target in, objdump's name for it is that of the unrelocated
      // address: the relocation's symbol replaces it.
      if (targetFromListing) current->reached.pop_back();
      current->reached.push_back(match[1].str());
      targetFromListing = false;
    } else if (std::regex_search(line, match, instruction)) {
      current->instructions.push_back(match[2].str());
      const std::string operands = match[3].str();
      std::smatch named;
      targetFromListing = (match[2] == "call" || match[2].str()[0] == 'j') && std::regex_search(operands, named, target);
      if (targetFromListing) current->reached.push_back(named[1].str());
    }
  }
  const std::regex forbidden(
      R"(^(i?div|f[a-z0-9]*|v?cvt[a-z0-9]*|v?(add|sub|mul|div|sqrt|min|max|round|rcp|rsqrt|cmp[a-z]*|u?comi|hadd|hsub|addsub|dp|fn?m(add|sub)[0-9]*)(ss|sd|ps|pd))$)");
  std::vector<std::string> pending;
  for (const auto& [name, function] : functions) {
    if (name.starts_with("floatbench::StrExactReal") && name.find("[clone") == std::string::npos)
      pending.push_back(name);
  }
  EXPECT_EQ(pending.size(), 3u);
  std::set<std::string> seen(pending.begin(), pending.end());
  while (!pending.empty()) {
    const std::string name = pending.back();
    pending.pop_back();
    const std::string cold = name + " [clone .cold]";  // the part the compiler moved out of line
    if (functions.count(cold) != 0 && seen.insert(cold).second) pending.push_back(cold);
    for (const std::string& mnemonic : functions[name].instructions)
      EXPECT_FALSE(std::regex_match(mnemonic, forbidden)) << mnemonic << " in " << name;
    for (const std::string& next : functions[name].reached) {
      if (functions.count(next) != 0 && seen.insert(next).second) pending.push_back(next);
    }
  }
  const auto reached = [&seen](const char* prefix) {
    return std::any_of(seen.begin(), seen.end(), [prefix](const std::string& name) { return name.starts_with(prefix); });
  };
  // The core's fast path is inlined into each entry; its rounding near one half is reached from it.
  EXPECT_TRUE(reached("floatbench::detail::DecimalNearHalf(")) << "the exact core is not among the functions checked";
  EXPECT_TRUE(reached("floatbench::detail::CompareWithHalfway(")) << "the fallback is not among the functions checked";
}

// Nor does the rest of the library divide: StrExact's frame and layout around the core (the x87
// operand list, shared with Str, has its own divide operator).
TEST(ExactCoreCode, NoIntegerDivisionInTheLibrary) {
  const std::string listing = Listing(FLOATBENCH_OBJDUMP, {"-d", "-M", "intel", "--no-show-raw-insn"});
  EXPECT_NE(listing.find("<_ZN10floatbench8StrExactEPKcj>:"), std::string::npos);
  const std::regex division(R"(^\s+[0-9a-f]+:\s+i?div\s)");
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) EXPECT_FALSE(std::regex_search(line, division)) << line;
}

// Nothing in the library allocates: it calls no allocator (sanitizer builds add their own
// runtime's calls, which are not the library's).
TEST(ExactCoreCode, CallsNoAllocator) {
  const std::string undefined = Listing(FLOATBENCH_NM, {"-u", "-C"});
  EXPECT_NE(undefined.find("exact_core.cpp.o:"), std::string::npos) << undefined;
  const std::regex allocator(
      R"(^\s*U (malloc|calloc|realloc|free|aligned_alloc|posix_memalign|operator new.*|operator delete.*)$)");
  std::istringstream lines(undefined);
  for (std::string line; std::getline(lines, line);) EXPECT_FALSE(std::regex_match(line, allocator)) << line;
}

}  // namespace
