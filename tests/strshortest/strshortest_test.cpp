// StrShortest against std::to_chars's shortest digits (REAL8, REAL4) and against the definition
// in exact rational arithmetic (REAL10): fewest digits that read back, the closest of those, ties
// to even; Str$'s layout for the digit count; StrExact's special texts.
#include "strshortest/strshortest.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>

#include "common/int128.h"
#include "strshortest/strshortest_internal.h"
#include "tests/support/program_runner.h"

using namespace floatbench;
using namespace floatbench::detail;

namespace {

uint64_t Next(uint64_t& state) {  // splitmix64
  uint64_t z = (state += 0x9E3779B97F4A7C15u);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

std::string Hex(uint64_t bits) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%" PRIX64, bits);
  return text;
}

// Str$'s layout of the significant digits `digits` whose first stands for 10^e, written from the
// rule: fixed for 0 < e < d, "0." and zeros for e = -3 .. -1, otherwise one digit, the point, the
// rest ("0" for none) and the exponent of at least two digits unless e = 0.
std::string Laid(const std::string& digits, int e) {
  const int d = static_cast<int>(digits.size());
  if (e > 0 && e < d) return digits.substr(0, e + 1) + "." + (e + 1 < d ? digits.substr(e + 1) : "0");
  if (e >= -3 && e <= -1) return "0." + std::string(-1 - e, '0') + digits;
  std::string text = digits.substr(0, 1) + "." + (d > 1 ? digits.substr(1) : "0");
  if (e != 0) {
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", e < 0 ? '-' : '+', std::abs(e));
    text += exponent;
  }
  return text;
}

// The text std::to_chars's shortest digits get in that layout.
template <typename T>
std::string Expected(T value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
  *result.ptr = 0;
  const char* at = text;
  std::string sign;
  if (*at == '-') {
    sign = "-";
    ++at;
  }
  std::string digits;
  for (; *at != 'e'; ++at) {
    if (*at != '.') digits += *at;
  }
  return sign + Laid(digits, std::atoi(at + 1));
}

void CheckReal8(uint64_t bits) {
  const double value = std::bit_cast<double>(bits);
  ASSERT_EQ(std::string(StrShortestReal8(value)), Expected(value)) << Hex(bits);
}

void CheckReal4(uint32_t bits) {
  const float value = std::bit_cast<float>(bits);
  ASSERT_EQ(std::string(StrShortestReal4(value)), Expected(value)) << Hex(bits);
}

TEST(StrShortest, Real8AsToCharsShortest) {
  for (uint64_t bits : {uint64_t{1}, uint64_t{2}, uint64_t{3}, uint64_t{0x000FFFFFFFFFFFFF},
                        uint64_t{0x0010000000000000}, uint64_t{0x0010000000000001}, uint64_t{0x0020000000000000},
                        uint64_t{0x7FEFFFFFFFFFFFFF}, uint64_t{0x7FE0000000000000}, uint64_t{0x3FF0000000000000},
                        uint64_t{0x400921FB54442D18}, uint64_t{0x3FB999999999999A}, uint64_t{0x44B52D02C7E14AF6},
                        uint64_t{0x4340000000000000}, uint64_t{0x433FFFFFFFFFFFFF}, uint64_t{0x3E112E0BE826D695}}) {
    CheckReal8(bits);
    CheckReal8(bits | 0x8000000000000000);
  }
  // Every power of two (the lower neighbour closer) and of ten, with their neighbours.
  for (uint64_t field = 1; field < 0x7FF; ++field) {
    for (uint64_t fraction : {uint64_t{0}, uint64_t{1}, uint64_t{0xFFFFFFFFFFFFF}}) CheckReal8(field << 52 | fraction);
  }
  double power = 1e-323;
  for (int k = -323; k <= 308; ++k, power *= 10) {
    const uint64_t bits = std::bit_cast<uint64_t>(power);
    for (uint64_t near : {bits - 1, bits, bits + 1}) CheckReal8(near);
  }
  // Every binade, the subnormals' included, with random significands: each has its own scale.
  uint64_t binades = 88;
  for (uint64_t field = 0; field < 0x7FF; ++field) {
    for (int i = 0; i < 200; ++i) CheckReal8(field << 52 | (Next(binades) & 0x800FFFFFFFFFFFFF));
  }
  uint64_t state = 8;
  for (int i = 0; i < 1000000; ++i) {
    const uint64_t bits = Next(state);
    if (((bits >> 52) & 0x7FF) == 0x7FF) continue;
    CheckReal8(bits);
    CheckReal8(bits & 0x800FFFFFFFFFFFFF);  // subnormals
    CheckReal8(Next(state) % 1000000 << 32 | 0x4000000000000000);  // short decimals' neighbourhood
  }
}

TEST(StrShortest, Real4AsToCharsShortest) {
  for (uint32_t field = 0; field < 0xFF; ++field) {
    for (uint32_t fraction : {0u, 1u, 2u, 0x7FFFFFu, 0x400000u}) {
      if (field == 0 && fraction == 0) continue;
      CheckReal4(field << 23 | fraction);
      CheckReal4(field << 23 | fraction | 0x80000000u);
    }
  }
  uint64_t state = 4;
  for (int i = 0; i < 1000000; ++i) {
    const auto bits = static_cast<uint32_t>(Next(state));
    if (((bits >> 23) & 0xFF) == 0xFF || (bits & 0x7FFFFFFF) == 0) continue;
    CheckReal4(bits);
  }
}

// --- REAL10 against the definition ---------------------------------------------------------------

struct Rational {
  mpq_t q;
  Rational() { mpq_init(q); }
  ~Rational() { mpq_clear(q); }
  Rational(const Rational&) = delete;
};

// n x 2^twos into `out`.
void SetScaled(mpq_t out, const char* decimalInteger, int twos, int tens) {
  mpz_t n;
  mpz_init_set_str(n, decimalInteger, 10);
  mpq_set_z(out, n);
  mpz_clear(n);
  if (twos >= 0) mpq_mul_2exp(out, out, static_cast<mp_bitcnt_t>(twos));
  else mpq_div_2exp(out, out, static_cast<mp_bitcnt_t>(-twos));
  mpz_t power;
  mpz_init(power);
  mpz_ui_pow_ui(power, 10, static_cast<unsigned long>(std::abs(tens)));
  mpq_t factor;
  mpq_init(factor);
  mpq_set_z(factor, power);
  if (tens >= 0) mpq_mul(out, out, factor);
  else mpq_div(out, out, factor);
  mpq_clear(factor);
  mpz_clear(power);
}

// A text of StrShortest read back as its significant digits n (no leading or trailing zero) and
// the power of ten of the last: the value n x 10^tens.
void ReadText(const std::string& text, std::string& n, int& tens) {
  std::string mantissa = text;
  tens = 0;
  const size_t e = text.find('e');
  if (e != std::string::npos) {
    mantissa = text.substr(0, e);
    tens = std::atoi(text.c_str() + e + 1);
  }
  if (mantissa[0] == '-') mantissa.erase(0, 1);
  const size_t point = mantissa.find('.');
  tens -= static_cast<int>(mantissa.size() - point - 1);
  mantissa.erase(point, 1);
  n = mantissa.substr(mantissa.find_first_not_of('0'));
  for (; n.size() > 1 && n.back() == '0'; n.pop_back()) ++tens;
}

// The shortest text's three promises for v = c x 2^q (c > 0): its value lies in the rounding
// interval; no decimal of fewer digits does (the nearest multiples of ten units on either side lie
// outside); no other decimal of as many digits inside it is closer (a tie goes to the even one).
void ExpectShortest(uint64_t c, int q, bool lowerCloser, const std::string& text) {
  std::string digits;
  int tens = 0;
  ReadText(text, digits, tens);
  Rational v, low, high, d, unit, candidate, distance, best;
  SetScaled(v.q, std::to_string(c).c_str(), q, 0);
  auto text128 = [](UInt128 x) {  // 4c - 1 may pass 2^64
    std::string s;
    do s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(x % 10)));
    while ((x /= 10) != 0);
    return s;
  };
  const UInt128 wide = c;
  SetScaled(low.q, text128(lowerCloser ? 4 * wide - 1 : 2 * wide - 1).c_str(), lowerCloser ? q - 2 : q - 1, 0);
  SetScaled(high.q, text128(2 * wide + 1).c_str(), q - 1, 0);
  const bool inclusive = (c & 1) == 0;
  auto inside = [&](const mpq_t x) {
    const int below = mpq_cmp(low.q, x);
    const int above = mpq_cmp(x, high.q);
    return (below < 0 || (below == 0 && inclusive)) && (above < 0 || (above == 0 && inclusive));
  };
  SetScaled(d.q, digits.c_str(), 0, tens);
  EXPECT_TRUE(inside(d.q)) << text << " does not read back";
  // Fewer digits: the multiples of 10^(tens + 1) next to v.
  SetScaled(unit.q, "1", 0, tens + 1);
  mpq_div(candidate.q, v.q, unit.q);
  mpz_t floor;
  mpz_init(floor);
  mpz_fdiv_q(floor, mpq_numref(candidate.q), mpq_denref(candidate.q));
  for (int step = 0; step < 2; ++step) {
    mpq_set_z(candidate.q, floor);
    mpq_mul(candidate.q, candidate.q, unit.q);
    EXPECT_FALSE(inside(candidate.q)) << text << " has a shorter neighbour inside";
    mpz_add_ui(floor, floor, 1);
  }
  mpz_clear(floor);
  // As many digits, one unit either way.
  mpq_sub(best.q, d.q, v.q);
  mpq_abs(best.q, best.q);
  const bool even = (digits.back() - '0') % 2 == 0;
  for (int direction : {-1, 1}) {
    mpz_t n;
    mpz_init_set_str(n, digits.c_str(), 10);
    if (direction < 0) mpz_sub_ui(n, n, 1);
    else mpz_add_ui(n, n, 1);
    char* neighbour = mpz_get_str(nullptr, 10, n);
    SetScaled(candidate.q, neighbour, 0, tens);
    if (inside(candidate.q)) {
      mpq_sub(distance.q, candidate.q, v.q);
      mpq_abs(distance.q, distance.q);
      const int closer = mpq_cmp(distance.q, best.q);
      EXPECT_TRUE(closer > 0 || (closer == 0 && even)) << text << ": " << neighbour << " is closer";
    }
    std::free(neighbour);
    mpz_clear(n);
  }
}

void CheckReal10(const Real10& value) {
  const int field = BiasedExponent(value);
  const uint64_t c = value.significand;
  if (field == Real10ExponentMask || c == 0 || (field != 0 && (c & Real10IntegerBit) == 0)) return;
  const int q = field == 0 ? -16445 : field - 16446;
  const std::string text = StrShortestReal10(value);
  const std::string hex = Hex(value.signExponent) + ":" + Hex(c);
  ASSERT_EQ(text[0] == '-', IsNegative(value)) << hex;
  SCOPED_TRACE(hex);
  ExpectShortest(c, q, c == Real10IntegerBit && field > 1, text);
  std::string digits;
  int tens = 0;
  ReadText(text, digits, tens);
  ASSERT_EQ(text.substr(IsNegative(value)), Laid(digits, tens + static_cast<int>(digits.size()) - 1));
}

TEST(StrShortest, Real10IsTheShortestClosestThatReadsBack) {
  EXPECT_EQ(std::string(StrShortestReal10(Real10{0x8000000000000000, 0x0010})), "1.10169395793497080013e-4927");
  EXPECT_EQ(std::string(StrShortestReal10(Real10{0xC90FDAA22168C235, 0x4000})), "3.1415926535897932385");
  const Real10 edges[] = {
      {1, 0}, {2, 0}, {3, 0}, {0x7FFFFFFFFFFFFFFF, 0}, {0x8000000000000000, 0}, {0x8000000000000000, 1},
      {0x8000000000000001, 1}, {0x8000000000000000, 2}, {0xFFFFFFFFFFFFFFFF, 0x7FFE}, {0x8000000000000000, 0x7FFE},
      {0x8000000000000000, 0x3FFF}, {0xA000000000000000, 0x4002}, {0xCCCCCCCCCCCCCCCD, 0x3FFB},
  };
  for (const Real10& value : edges) {
    CheckReal10(value);
    CheckReal10(MakeReal10(true, BiasedExponent(value), value.significand));
  }
  uint64_t state = 10;
  for (int i = 0; i < 3000; ++i) {  // every binade's smallest significand: the lower neighbour closer
    const auto field = static_cast<int>(1 + Next(state) % 0x7FFE);
    CheckReal10(MakeReal10(false, field, Real10IntegerBit));
  }
  for (int i = 0; i < 20000; ++i) {
    const uint64_t bits = Next(state);
    CheckReal10(Real10{bits | Real10IntegerBit, static_cast<uint16_t>(1 + Next(state) % 0x7FFE)});
    CheckReal10(Real10{bits | Real10IntegerBit, static_cast<uint16_t>(Real10Bias - 80 + Next(state) % 160)});
    CheckReal10(Real10{bits >> (bits & 63), 0});
  }
}

TEST(StrShortest, LayoutsAndSpecialTexts) {
  EXPECT_EQ(std::string(StrShortestReal8(0.1)), "0.1");
  EXPECT_EQ(std::string(StrShortestReal8(0.001)), "0.001");
  EXPECT_EQ(std::string(StrShortestReal8(0.0001)), "1.0e-04");
  EXPECT_EQ(std::string(StrShortestReal8(1.5)), "1.5");
  EXPECT_EQ(std::string(StrShortestReal8(123.0)), "123.0");
  EXPECT_EQ(std::string(StrShortestReal8(1234.5678)), "1234.5678");
  EXPECT_EQ(std::string(StrShortestReal8(1e23)), "1.0e+23");
  EXPECT_EQ(std::string(StrShortestReal8(-5e-324)), "-5.0e-324");
  // The point after the 17th and the 16th digit, and 17 digits after "0.00".
  for (double value : {12345678901234568.0, 1234567890123456.8, 1234567890123456.0, 0.0012345678901234567}) {
    CheckReal8(std::bit_cast<uint64_t>(value));
  }
  EXPECT_EQ(std::string(StrShortestReal4(0.1f)), "0.1");
  EXPECT_EQ(std::string(StrShortestReal4(16777216.0f)), "16777216.0");
  EXPECT_EQ(std::string(StrShortestReal4(3e10f)), "3.0e+10");
  struct Row {
    uint64_t bits;
    const char* text;
  };
  for (const Row& row : {Row{0, "0.0"}, Row{0x8000000000000000, "-0.0"}, Row{0x7FF0000000000000, "1.#INF"},
                         Row{0xFFF0000000000000, "-1.#INF"}, Row{0x7FF8000000000000, "1.#QNAN"},
                         Row{0x7FF0000000000001, "1.#QNAN"}, Row{0xFFF0000000000001, "-1.#QNAN"}}) {
    EXPECT_EQ(std::string(StrShortestReal8(Real8(row.bits))), row.text) << Hex(row.bits);
  }
  for (const Row& row : {Row{0, "0.0"}, Row{0x80000000, "-0.0"}, Row{0x7F800000, "1.#INF"},
                         Row{0x7F800001, "1.#QNAN"}, Row{0xFFC00000, "-1.#QNAN"}}) {
    EXPECT_EQ(std::string(StrShortestReal4(Real4(static_cast<uint32_t>(row.bits)))), row.text) << Hex(row.bits);
  }
  struct Row10 {
    Real10 value;
    const char* text;
  };
  for (const Row10& row : {Row10{{0, 0}, "0.0"}, Row10{{0, 0x8000}, "-0.0"}, Row10{{Real10IntegerBit, 0x7FFF}, "1.#INF"},
                           Row10{{0xC000000000000000, 0x7FFF}, "1.#QNAN"}, Row10{{0x8000000000000001, 0x7FFF}, "1.#SNAN"},
                           Row10{{0x4000000000000000, 0x3FFF}, "-1.#QNAN"}}) {
    EXPECT_EQ(std::string(StrShortestReal10(row.value)), row.text);
  }
}

// --- the REAL8 and REAL4 tables ------------------------------------------------------------------

// ceil(10^p x 2^twos), exactly.
void ScaledPowerRoundedUp(mpz_t out, int p, int twos) {
  mpz_t numerator, denominator;
  mpz_init_set_ui(numerator, 1);
  mpz_init_set_ui(denominator, 1);
  mpz_ui_pow_ui(p >= 0 ? numerator : denominator, 10, static_cast<unsigned long>(std::abs(p)));
  if (twos >= 0) mpz_mul_2exp(numerator, numerator, static_cast<mp_bitcnt_t>(twos));
  else mpz_mul_2exp(denominator, denominator, static_cast<mp_bitcnt_t>(-twos));
  mpz_cdiv_q(out, numerator, denominator);
  mpz_clear(numerator);
  mpz_clear(denominator);
}

// floor(log2 10^p), exactly: the bit length of 10^p less one, or minus that of 10^-p (for p < 0,
// 10^-p is no power of two).
int Log2Floor(int p) {
  mpz_t power;
  mpz_init(power);
  mpz_ui_pow_ui(power, 10, static_cast<unsigned long>(std::abs(p)));
  const int bits = static_cast<int>(mpz_sizeinbase(power, 2));
  mpz_clear(power);
  return p >= 0 ? bits - 1 : -bits;
}

std::string HexOf(const mpz_t x) {
  char* text = mpz_get_str(nullptr, 16, x);
  std::string result = text;
  free(text);
  return result;
}

// Every entry from its rule: ceil(10^p x 2^(127 - B(p))) and ceil(10^p x 2^(63 - B(p))), with
// B(p) = floor(log2 10^p), in [2^127, 2^128) and [2^63, 2^64).
TEST(StrShortestTables, EntriesAreTheirRule) {
  mpz_t expected;
  mpz_init(expected);
  for (int p = WordPowerMin; p <= WordPowerMax; ++p) {
    const int binade = Log2Floor(p);
    ScaledPowerRoundedUp(expected, p, 127 - binade);
    const Power128& entry = ShortestWordPowers.entry[p - WordPowerMin];
    char got[40];
    std::snprintf(got, sizeof got, "%016" PRIx64 "%016" PRIx64, entry.high, entry.low);
    EXPECT_EQ(got, HexOf(expected)) << "10^" << p;
    EXPECT_EQ(mpz_sizeinbase(expected, 2), 128u) << "10^" << p;
    if (p < Word4PowerMin || p > Word4PowerMax) continue;
    ScaledPowerRoundedUp(expected, p, 63 - binade);
    std::snprintf(got, sizeof got, "%016" PRIx64, ShortestWord4Powers.entry[p - Word4PowerMin]);
    EXPECT_EQ(got, HexOf(expected)) << "10^" << p << " in 64 bits";
  }
  mpz_clear(expected);
}

// Each REAL4 exponent field's row from its rule, q = field - 150: k with 10^k <= 2^q < 10^(k+1),
// the 64-bit entry of 10^-k, the shift h + 32 with h = q + floor(log2 10^-k) + 1 from 1 to 4.
TEST(StrShortestTables, Real4BinadesAreTheirRule) {
  mpq_t value, power;
  mpq_init(value);
  mpq_init(power);
  mpz_t expected;
  mpz_init(expected);
  for (int field = 1; field <= 254; ++field) {
    const int q = field - 150;
    const Real4Binade& row = ShortestReal4Binades.field[field];
    SetScaled(value, "1", q, 0);
    SetScaled(power, "1", 0, row.k);
    EXPECT_LE(mpq_cmp(power, value), 0) << field;
    SetScaled(power, "1", 0, row.k + 1);
    EXPECT_LT(mpq_cmp(value, power), 0) << field;
    const int binade = Log2Floor(-row.k);
    ScaledPowerRoundedUp(expected, -row.k, 63 - binade);
    char got[24];
    std::snprintf(got, sizeof got, "%016" PRIx64, row.power);
    EXPECT_EQ(got, HexOf(expected)) << field;
    EXPECT_EQ(row.shift, q + binade + 1 + 32) << field;
    EXPECT_GE(row.shift, 1 + 32) << field;
    EXPECT_LE(row.shift, 4 + 32) << field;
  }
  mpz_clear(expected);
  mpq_clear(value);
  mpq_clear(power);
}

// k = floor(log10 ((3/4) 2^q)) for every binade of REAL8 and REAL4: 10^k <= 3 x 2^(q-2) < 10^(k+1).
TEST(StrShortestTables, ThreeQuartersExponent) {
  mpq_t value, power;
  mpq_init(value);
  mpq_init(power);
  for (int q = -1074; q <= 971; ++q) {
    const int k = DecimalExponentOfThreeQuarters(q);
    SetScaled(value, "3", q - 2, 0);
    SetScaled(power, "1", 0, k);
    EXPECT_LE(mpq_cmp(power, value), 0) << q;
    SetScaled(power, "1", 0, k + 1);
    EXPECT_LT(mpq_cmp(value, power), 0) << q;
  }
  mpq_clear(value);
  mpq_clear(power);
}

// --- machine code -------------------------------------------------------------------------------

// The library never needs the floating-point units or a division instruction, its exact
// comparisons included.
TEST(StrShortestCode, HasNoDivisionAndNoFloatingPointInstruction) {
  const ProgramResult listing = RunProgram(
      {FLOATBENCH_OBJDUMP, "-dC", "-M", "intel", "--no-show-raw-insn", STRSHORTEST_LIBRARY});
  ASSERT_EQ(listing.exitCode, 0) << listing.errorOutput;
  for (const char* routine : {"<floatbench::StrShortestReal10(", "<floatbench::StrShortestReal8(",
                              "<floatbench::StrShortestReal4(", "<floatbench::detail::ShortestOf("}) {
    EXPECT_NE(listing.output.find(routine), std::string::npos) << routine;
  }
  const std::regex instruction(R"(^\s+[0-9a-f]+:\s+((?:(?:rep[a-z]*|lock|data16|cs|ds|notrack|bnd)\s+)*)([a-z0-9]+))");
  const std::regex forbidden(
      R"(^(i?div|f[a-z0-9]*|v?cvt[a-z0-9]*|v?(add|sub|mul|div|sqrt|min|max|round|rcp|rsqrt|cmp[a-z]*|u?comi|hadd|hsub|addsub|dp|fn?m(add|sub)[0-9]*)(ss|sd|ps|pd))$)");
  std::istringstream lines(listing.output);
  int instructions = 0;
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (!std::regex_search(line, match, instruction)) continue;
    ++instructions;
    EXPECT_FALSE(std::regex_match(match[2].str(), forbidden)) << line;
  }
  EXPECT_GT(instructions, 200);
}

}  // namespace
