// StrExact as a caller sees it: Str's interface, texts and layouts, with the digits of glibc's
// correctly rounded printf, and the x87 state a caller hands it back.
#include "strexact/strexact.h"

#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "strfmt/strfmt.h"
#include "tests/support/values.h"
#include "tests/support/x87_control.h"
#include "tests/support/x87_stack.h"

using namespace floatbench;

namespace {

const Real10 Pi{0xC90FDAA22168C235, 0x4000};
const Real10 Ln2{0xB17217F7D1CF79AC, 0x3FFE};
const Real10 Log10Two{0x9A209A84FBCFF799, 0x3FFD};

// Every call goes through here: after it, all slots must be zero and the control word the
// caller's.
std::string Call(const char* format, uint32_t descriptor) {
  const uint16_t before = ControlWord();
  const std::string text = StrExact(format, descriptor);
  EXPECT_EQ(ControlWord(), before);
  for (int k = 0; k < ArgSlotCount; ++k) EXPECT_EQ(ArgSlots[k], 0u) << "slot " << k;
  return text;
}

template <typename T>
std::string Exact(const T& value, const char* format) {
  ArgSlots[0] = ListOf(value).slot;
  return Call(format, ListOf(value).descriptor);
}

// The format of d digits: "%1f" .. "%9f", "%Af" .. "%Jf".
std::string FormatOf(int d) { return std::string("%") + char(d <= 9 ? '0' + d : 'A' + d - 10) + "f"; }

std::string Hex(const Real10& value) {
  char text[32];
  std::snprintf(text, sizeof text, "%04X:%016" PRIX64, value.signExponent, value.significand);
  return text;
}

long double LongDoubleOf(const Real10& value) {
  long double extended = 0;
  std::memcpy(&extended, &value, sizeof value);
  return extended;
}

// --- the reference and the layout rule ----------------------------------------------------------

// A number's decimal digits: the d correctly rounded ones (a carry written as 10^(d-1) with the
// exponent raised), and the power of ten of the first one.
struct Decimal {
  bool negative;
  std::string digits;
  int exponent;
  bool operator==(const Decimal&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Decimal& x) {
    return out << (x.negative ? "-" : "") << x.digits << "e" << x.exponent;
  }
};

Decimal FromScientific(const char* text) {
  Decimal x{*text == '-', "", 0};
  const char* at = text + x.negative;
  for (; *at != 'e'; ++at) {
    if (*at != '.') x.digits += *at;
  }
  x.exponent = std::atoi(at + 1);
  return x;
}

// printf's correctly rounded digits of the value as Str's operand evaluation leaves it: a REAL10
// (a pseudo-denormal read as the normal number it equals, as the x87 unit reads it).
Decimal Reference(Real10 value, int d) {
  if ((value.signExponent & 0x7FFF) == 0 && (value.significand >> 63) != 0) value.signExponent |= 1;
  char text[64];
  std::snprintf(text, sizeof text, "%.*Le", d - 1, LongDoubleOf(value));
  return FromScientific(text);
}

// floor(log10 |v|): the exponent of 40 digits, more than any REAL10 can round up into a power.
int DecimalExponent(const Real10& value) { return Reference(value, 40).exponent; }

// Reads a number text of Str's layouts back into sign, d digits (without the leading zeros of the
// "0." layout; the zero a carry adds or a lone point is followed by dropped) and exponent.
Decimal ReadNumberText(const std::string& text, int d) {
  Decimal x{!text.empty() && text[0] == '-', "", 0};
  size_t at = x.negative;
  int point = -1;
  int leadingZeros = 0;
  for (; at < text.size() && text[at] != 'e'; ++at) {
    if (text[at] == '.') {
      point = int(x.digits.size() + leadingZeros);
    } else if (text[at] == '0' && x.digits.empty()) {
      ++leadingZeros;
    } else {
      x.digits += text[at];
    }
  }
  if (point < 0) point = int(x.digits.size() + leadingZeros);
  x.exponent = point - leadingZeros - 1 + (at < text.size() ? std::atoi(text.c_str() + at + 1) : 0);
  if (int(x.digits.size()) > d && x.digits.find_first_not_of('0', d) == std::string::npos) x.digits.resize(d);
  if (int(x.digits.size()) < d) x.digits.append(d - x.digits.size(), '0');
  return x;
}

// Str's layout, written afresh from its rule: the layout class from the exponent e of the first
// digit (fixed for 0 < e < d, "0." for -3 <= e <= -1, one digit and an exponent otherwise), then
// a carry adds a digit and raises e, and "0." with e = 0 becomes the exponent layout.
std::string Layout(const Decimal& correct, int d, int exponentOfValue) {
  std::string digits = correct.digits;
  int e = exponentOfValue;
  const bool carried = correct.exponent > exponentOfValue;
  enum { Fixed, Small, Exponent } layout = e > 0 && e < d ? Fixed : e >= -3 && e <= -1 ? Small : Exponent;
  if (carried) {
    digits += '0';
    ++e;
    if (layout == Small && e == 0) layout = Exponent;
  }
  std::string text = correct.negative ? "-" : "";
  if (layout == Fixed) {
    text += digits.substr(0, e + 1) + "." + digits.substr(e + 1);
  } else if (layout == Small) {
    text += "0." + std::string(-1 - e, '0') + digits;
  } else {
    text += digits.substr(0, 1) + "." + digits.substr(1);
  }
  if (text.back() == '.') text += '0';
  if (layout == Exponent && e != 0) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "e%c%02d", e < 0 ? '-' : '+', std::abs(e));
    text += suffix;
  }
  return text;
}

// One REAL10 at one digit count: StrExact's text is the layout rule applied to printf's digits
// and the exact exponent; where Str's digits are right too (and the value lies where Str scales
// in one step), the two texts are the same bytes. Carries excepted: a value right below 10^k that
// rounds up to it carries in StrExact, whose exponent is k - 1, while Str's estimate is often k
// there ("1.00e-29" and "1.0e-29" for the REAL10 below 1e-29 at two digits). Returns whether
// Str's digits were right.
bool CheckAgainstStr(const Real10& value, int d, bool insideStrsTable) {
  const std::string format = FormatOf(d);
  const std::string exact = Exact(value, format.c_str());
  const Decimal correct = Reference(value, d);
  const int exponent = DecimalExponent(value);
  EXPECT_EQ(exact, Layout(correct, d, exponent)) << Hex(value) << " " << format;
  const std::string str = StrOf(value, format.c_str());
  const bool strRight = ReadNumberText(str, d) == correct;
  if (strRight && insideStrsTable && correct.exponent == exponent) {
    EXPECT_EQ(exact, str) << Hex(value) << " " << format;
  }
  return strRight;
}

// --- texts --------------------------------------------------------------------------------------

TEST(StrExact, DriverTextsWithEveryDigitRight) {
  struct Row {
    const Real10& value;
    const char* format;
    const char* text;
  };
  const Row rows[] = {
      {Pi, "%If\\ncrt\\t", "3.14159265358979324\r\ncrt\t"},
      {Log10Two, "%If\\ncrt\\t", "0.301029995663981195\r\ncrt\t"},
      // 0.69314718055994530942...: Str writes ...095, its table entry for 10^19 being 10^19 + 1.
      {Ln2, "%Jf\\ncrt\\t", "0.6931471805599453094\r\ncrt\t"},
      {Pi, "%7f", "3.141593"},
      {Pi, "\\t%7f", "\t3.141593"},
  };
  for (const Row& row : rows) EXPECT_EQ(Exact(row.value, row.format), row.text) << row.format;
  EXPECT_EQ(Exact(3.141592653589793, "%Ff"), "3.14159265358979");
}

TEST(StrExact, FormatsAndLiteralTexts) {
  struct Row {
    const char* format;
    const char* text;
  };
  const Row rows[] = {
      {FormatPlain, "3.141593"}, {FormatInteger, "3"},   {"%1f", "3.0"},
      {"%9f", "3.14159265"},     {"%:f", "3.14"},        {"%Kf", "3.141593f"},
      {"%0f", "3.141593f"},      {"x%%y", "x3.141593y"}, {"a\\xb%f", "a\\xb3.141593"},
      {"\\n%f\\nabc\\\\n", "\r\n3.141593\r\nabc\\\r\n"}, {"%i", "3"}, {"%if", "3f"},
      {"%7i", "3.141593"},       {"abc", "abc3.141593"}, {"abc%", "abc3.141593"},
      {"abc%C", "abc3.14159265359"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Exact(Pi, row.format), row.text) << (row.format ? row.format : "plain");
    // Str's frame: the same texts from both wherever the digits agree.
    EXPECT_EQ(Exact(Pi, row.format), StrOf(Pi, row.format)) << (row.format ? row.format : "plain");
  }
}

TEST(StrExact, LiteralTextsThatDoNotFitNeverOverrunResultBuf) {
  const std::string longText(400, 'x');
  const std::string leading = longText + "%f";
  const std::string trailing = "%f" + longText;
  std::memset(ResultBuf, '#', sizeof ResultBuf);
  const Real10 largest{0xFFFFFFFFFFFFFFFF, 0xFFFE};
  const std::string cut = Exact(largest, (leading + "\\n").c_str());
  EXPECT_EQ(cut, std::string(ResultBufSize - 1 - NumberTextMax, 'x') + "-1.189731e+4932\r\n");
  EXPECT_EQ(cut, StrOf(largest, (leading + "\\n").c_str()));
  EXPECT_EQ(Exact(largest, trailing.c_str()).size(), ResultBufSize - 1);
  for (size_t i = ResultBufSize; i < sizeof ResultBuf; ++i) EXPECT_EQ(ResultBuf[i], '#') << i;
}

TEST(StrExact, RoundsTiesToEvenWhereStrRoundsHalfUp) {
  struct Row {
    double value;
    const char* format;
    const char* text;
    const char* str;  // Str's half-up text
  };
  const Row rows[] = {
      {2.5, "%1f", "2.0", "3.0"},
      {3.5, "%1f", "4.0", "4.0"},
      {0.125, "%2f", "0.12", "0.13"},
      {0.375, "%2f", "0.38", "0.38"},
      {125, "%2f", "1.2e+02", "1.3e+02"},
      {-1250, "%2f", "-1.2e+03", "-1.3e+03"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Exact(row.value, row.format), row.text) << row.value;
    EXPECT_EQ(std::string(StrOf(row.value, row.format)), row.str) << row.value;
  }
}

TEST(StrExact, SpecialValues) {
  struct Row {
    Real10 value;
    const char* format;
    const char* text;
  };
  const Row rows[] = {
      {{0, 0x0000}, "%f", "0.0"},
      {{0, 0x8000}, "%f", "-0.0"},
      {{0, 0x0000}, "%i", "0"},
      {{0, 0x8000}, "%i", "-0"},
      {{0x8000000000000000, 0x7FFF}, "%f", "1.#INF"},
      {{0x8000000000000000, 0xFFFF}, "%f", "-1.#INF"},
      {{0x8000000000000000, 0xFFFF}, "%i", "-1.#INF"},
      {{0xC000000000000000, 0x7FFF}, "%f", "1.#QNAN"},
      {{0xC000000000000000, 0xFFFF}, "%f", "-1.#QNAN"},  // the indefinite
      {{0xFFFFFFFFFFFFFFFF, 0x7FFF}, "%i", "1.#QNAN"},
      {{0x8000000000000001, 0x7FFF}, "%f", "1.#SNAN"},
      {{0xBFFFFFFFFFFFFFFF, 0xFFFF}, "%Jf", "-1.#SNAN"},
      // Encodings the unit refuses: pseudo-infinity, pseudo-NaN, unnormals of either sign.
      {{0x0000000000000000, 0x7FFF}, "%f", "-1.#QNAN"},
      {{0x4000000000000001, 0x7FFF}, "%f", "-1.#QNAN"},
      {{0x4000000000000000, 0x4000}, "%f", "-1.#QNAN"},
      {{0x0000000000000000, 0x3FFF}, "%i", "-1.#QNAN"},
      {{0x7FFFFFFFFFFFFFFF, 0xC000}, "%f", "-1.#QNAN"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Exact(row.value, row.format), row.text) << Hex(row.value);
    EXPECT_EQ(Exact(row.value, "<%f>"), std::string("<") + Exact(row.value, "%f") + ">");
  }
  // REAL8 and REAL4 NaNs arrive quiet: the unit quiets a signalling one as it loads it.
  EXPECT_EQ(Exact(FromBits(0x7FF0000000000001), "%f"), "1.#QNAN");
  EXPECT_EQ(Exact(FromBits(0xFFF8000000000000), "%f"), "-1.#QNAN");
  EXPECT_EQ(Exact(std::bit_cast<float>(0xFF800001u), "%f"), "-1.#QNAN");
  EXPECT_EQ(Exact(FromBits(0xFFF0000000000000), "%f"), "-1.#INF");
  EXPECT_EQ(Exact(-0.0, "%Jf"), "-0.0");
  EXPECT_EQ(Exact(-0.0f, "%i"), "-0");
}

// The arithmetic of an operand list runs on the unit: an operand the unit refuses comes out of
// it as the indefinite, as it does when StrExact writes that operand itself.
TEST(StrExact, RefusedEncodingsThroughArithmeticAreTheIndefinite) {
  const Real10 unnormal{0x4000000000000000, 0x4000};
  ArgSlots[0] = reinterpret_cast<uintptr_t>(&unnormal);
  ArgSlots[1] = reinterpret_cast<uintptr_t>(&Pi);
  EXPECT_EQ(Call("%f", 0x18 | (0x19 << 6)), "-1.#QNAN");
  const Real10 signalling{0x8000000000000001, 0x7FFF};
  ArgSlots[0] = reinterpret_cast<uintptr_t>(&signalling);
  ArgSlots[1] = reinterpret_cast<uintptr_t>(&Pi);
  EXPECT_EQ(Call("%f", 0x18 | (0x1B << 6)), "1.#QNAN");  // quieted by the multiplication
}

TEST(StrExact, CarriesKeepStrsLayout) {
  struct Row {
    const char* value;
    const char* format;
    const char* text;
  };
  const Row rows[] = {
      {"9.9999999", "%f", "1.0000000e+01"},   {"99.999999", "%f", "100.00000"},
      {"9999999.9", "%f", "10000000.0"},      {"9.9999999e-5", "%f", "1.0000000e-04"},
      {"9.99999999e-4", "%f", "1.0000000e-03"}, {"0.99999999", "%f", "1.0000000"},
      {"0.099999999", "%f", "0.10000000"},    {"0.0099999999", "%f", "0.010000000"},
      {"9.5", "%1f", "1.0e+01"},
  };
  for (const Row& row : rows) EXPECT_EQ(Exact(NearestReal10(row.value), row.format), row.text) << row.value;
}

TEST(StrExact, IntegerMode) {
  struct Row {
    const char* value;
    const char* text;
  };
  const Row rows[] = {
      {"123.456", "123"},
      {"-7.9", "-7"},
      {"-0.5", "-0"},
      {"9.2e18", "9200000000000000000"},
      {"18446744073709551615", "18446744073709551615"},
      {"18446744073709551616", "1.844674407370955162e+19"},
      {"3e-4950", "0"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Exact(NearestReal10(row.value), "%i"), row.text) << row.value;
    EXPECT_EQ(Exact(NearestReal10(row.value), FormatInteger), row.text) << row.value;
  }
}

// The extremes of every type through the typed entries, against printf's digits.
TEST(StrExact, ExtremesOfEveryType) {
  const Real10 real10[] = {
      {0xFFFFFFFFFFFFFFFF, 0x7FFE}, {0x8000000000000000, 0x0001}, {0x0000000000000001, 0x0000},
      {0x7FFFFFFFFFFFFFFF, 0x0000}, {0x8000000000000000, 0x0000}, {0xFFFFFFFFFFFFFFFF, 0x8000},
  };
  for (const Real10& value : real10) {
    for (int d = 1; d <= 19; ++d) {
      EXPECT_EQ(ReadNumberText(Exact(value, FormatOf(d).c_str()), d), Reference(value, d))
          << Hex(value) << " at " << d;
    }
  }
  EXPECT_EQ(Exact(Real10{0x0000000000000001, 0x0000}, "%Jf"), "3.645199531882474603e-4951");
  EXPECT_EQ(Exact(Real10{0x8000000000000000, 0x0000}, "%Jf"), "3.362103143112093506e-4932");
  EXPECT_EQ(Exact(Real10{0xFFFFFFFFFFFFFFFF, 0x7FFE}, "%Jf"), "1.189731495357231765e+4932");
  EXPECT_EQ(Exact(std::numeric_limits<double>::denorm_min(), "%Jf"), "4.940656458412465442e-324");
  EXPECT_EQ(Exact(std::numeric_limits<double>::max(), "%Hf"), "1.7976931348623157e+308");
  EXPECT_EQ(Exact(std::numeric_limits<float>::denorm_min(), "%9f"), "1.40129846e-45");
  EXPECT_EQ(Exact(std::numeric_limits<float>::max(), "%9f"), "3.40282347e+38");
  EXPECT_EQ(Exact(std::numeric_limits<int64_t>::min(), "%Jf"), "-9223372036854775808.0");
  EXPECT_EQ(Exact(std::numeric_limits<int64_t>::min(), "%i"), "-9223372036854775808");
  EXPECT_EQ(Exact(std::numeric_limits<int32_t>::min(), "%i"), "-2147483648");
  EXPECT_EQ(Exact(std::numeric_limits<int32_t>::max(), "%3f"), "2.15e+09");
}

// --- against Str and printf over many values ----------------------------------------------------

// Uniform REAL10 patterns where Str scales in one step (its table, 10^-140 to 10^140 here): same
// texts as Str wherever Str's digits are right, and the layout rule on printf's digits always.
TEST(StrExact, SameTextsAsStrWhereStrsDigitsAreRight) {
  std::mt19937_64 random(31);
  int strWrong = 0;
  int checks = 0;
  for (int i = 0; i < 3000; ++i) {
    Real10 value{random() | uint64_t{1} << 63, static_cast<uint16_t>(16383 - 460 + random() % 920)};
    if (i % 2) value.signExponent |= 0x8000;
    for (int d = 1; d <= 19; ++d, ++checks) strWrong += !CheckAgainstStr(value, d, true);
  }
  // Str is wrong on some of them at 17 to 19 digits, which this comparison must have met.
  EXPECT_GT(strWrong, checks / 100);
  EXPECT_LT(strWrong, checks / 5);
}

// The whole REAL10 range, denormals and pseudo-denormals too: the layout rule on printf's digits.
TEST(StrExact, LayoutRuleOnPrintfsDigitsOverTheWholeRange) {
  std::mt19937_64 random(32);
  for (int i = 0; i < 1500; ++i) {
    Real10 value{random() | uint64_t{1} << 63, static_cast<uint16_t>(1 + random() % 0x7FFE)};
    if (i % 8 == 0) value = {random() >> (random() % 64) | (i % 16 == 0 ? uint64_t{1} << 63 : 1), 0};
    if (i % 2) value.signExponent |= 0x8000;
    for (int d = 1; d <= 19; ++d) CheckAgainstStr(value, d, false);
  }
  // Short decimals and values next to halfway points and powers of ten, where the layout classes
  // and the carries change.
  for (int k = -30; k <= 30; ++k) {
    for (const char* lead : {"1", "9.9999999999999999999", "1.25", "9.5", "4.4999999999999999999"}) {
      char text[48];
      std::snprintf(text, sizeof text, "%se%d", lead, k);
      for (int d = 1; d <= 19; ++d) CheckAgainstStr(NearestReal10(text), d, k > -100 && k < 100);
    }
  }
}

// Every typed entry and operand kind against printf's digits of the value it loads.
TEST(StrExact, TypedEntriesGiveTheDigitsOfTheirValue) {
  std::mt19937_64 random(33);
  for (int i = 0; i < 1500; ++i) {
    const int d = 1 + i % 19;
    const std::string format = FormatOf(d);
    const uint64_t bits = random();
    const double real8 = FromBits(bits);
    if (std::isfinite(real8) && real8 != 0) {
      EXPECT_EQ(ReadNumberText(StrExactOf(real8, format.c_str()), d), Reference(Real10Of(real8), d))
          << bits;
    }
    const float real4 = std::bit_cast<float>(static_cast<uint32_t>(bits));
    if (std::isfinite(real4) && real4 != 0) {
      EXPECT_EQ(ReadNumberText(StrExactOf(real4, format.c_str()), d), Reference(Real10Of(real4), d))
          << static_cast<uint32_t>(bits);
    }
    const int64_t int64 = static_cast<int64_t>(bits) >> (bits % 64);
    if (int64 != 0) {
      EXPECT_EQ(ReadNumberText(StrExactOf(int64, format.c_str()), d), Reference(Real10Of(int64), d))
          << int64;
    }
    const int32_t int32 = static_cast<int32_t>(bits >> 32) >> (bits % 32);
    if (int32 != 0) {
      EXPECT_EQ(ReadNumberText(StrExactOf(int32, format.c_str()), d), Reference(Real10Of(int32), d))
          << int32;
    }
  }
}

// The values right next to a halfway point go through the exact fallback, and the counter that
// commands report says how often: the REAL10 nearest to 1.5 x 10^k lies within 2^-63 of 1.5 at
// one digit for most k (but not all), while an ordinary value never needs it.
TEST(StrExact, CountsItsFallbackRuns) {
  uint64_t before = ExactFallbackCount;
  for (int i = 0; i < 1000; ++i) StrExactOf(Pi, "%Jf");
  EXPECT_EQ(ExactFallbackCount, before);
  before = ExactFallbackCount;
  for (int k = 30; k < 60; ++k) {
    char text[16];
    std::snprintf(text, sizeof text, "1.5e%d", k);
    const Real10 value = NearestReal10(text);
    EXPECT_EQ(ReadNumberText(Exact(value, "%1f"), 1), Reference(value, 1)) << text;
  }
  EXPECT_GE(ExactFallbackCount - before, 20u);
  EXPECT_LT(ExactFallbackCount - before, 30u);
}

// --- the operand list and the caller's x87 state -------------------------------------------------

TEST(StrExact, OperandListsAsStrEvaluatesThem) {
  struct Pair {
    int32_t below, top;
    uint32_t descriptor;
    const char* format;
    const char* text;
  };
  const Pair pairs[] = {
      {1, 3, 0x100, "%If", "0.333333333333333333"},
      {2, 3, 0x100, "%If", "0.666666666666666667"},  // 2/3 rounded down to 64 bits
      {2, 3, 0x100, "%Jf", "0.6666666666666666666"},
      {1, 3, 0x080, "%f", "-2.000000"},
      {7, 3, 0x0C0, "%f", "21.00000"},
      {-7, 2, 0x100, "%f", "-3.500000"},
      {5, 7, 0x05 << 6, "%f", "7.000000"},  // an operand without an operator replaces the value
  };
  for (const Pair& pair : pairs) {
    ArgSlots[0] = static_cast<uint32_t>(pair.below);
    ArgSlots[1] = static_cast<uint32_t>(pair.top);
    EXPECT_EQ(Call(pair.format, pair.descriptor), pair.text) << pair.descriptor;
  }
  const double tenth = 0.1, fifth = 0.2;
  ArgSlots[0] = reinterpret_cast<uintptr_t>(&tenth);
  ArgSlots[1] = reinterpret_cast<uintptr_t>(&fifth);
  EXPECT_EQ(Call("%Hf", 0x450), "0.30000000000000002");
  ArgSlots[0] = reinterpret_cast<uintptr_t>(&Pi);
  ArgSlots[1] = 1;
  EXPECT_EQ(Call(FormatPlain, 0x818), "-3.141593");
  EXPECT_EQ(Call("%f", 0x18), "0.0");  // empty list
  ArgSlots[0] = 1;
  EXPECT_EQ(Call("%f", 0x20), "-0.0");  // a list that starts by negating: zero, negated
  ArgSlots[0] = 1;
  ArgSlots[1] = 2;
  ArgSlots[2] = 3;
  ArgSlots[3] = 4;
  ArgSlots[4] = 2;
  EXPECT_EQ(Call("%f", (0x01 << 6) | (0x03 << 12) | (0x02 << 18) | (0x04 << 24)), "2.500000");
}

TEST(StrExact, ControlWordOfOtherCallersComesBack) {
  const uint16_t original = ControlWord();
  for (uint16_t word : {0x037F, 0x077F, 0x0B7F, 0x0F7F, 0x027F, 0x007F, 0x0C7F}) {
    LoadControlWord(word);
    const std::string text = Exact(Pi, "%If");
    const uint16_t after = ControlWord();
    LoadControlWord(original);
    EXPECT_EQ(after, word);
    EXPECT_EQ(text, "3.14159265358979324");  // no rounding mode reaches the conversion
  }
}

const Real10* StackedOperand;  // what the routine called under the caller's stack converts

void StrExactOfStackedOperand() {
  if (StackedOperand) ArgSlots[0] = reinterpret_cast<uintptr_t>(StackedOperand);
  StrExact("%f", 0x18);
}

const double StackedReal8 = 0.1;
void StrExactOfReal8Sum() {
  ArgSlots[0] = reinterpret_cast<uintptr_t>(&StackedReal8);
  ArgSlots[1] = reinterpret_cast<uintptr_t>(&StackedReal8);
  StrExact("%f", 0x450);
}

// As Str: ST(7) and ST(6) are freed, everything else the caller holds stays.
TEST(StrExact, KeepsTheCallersRegisterStack) {
  const Real10 value = NearestReal10("123.456");
  struct Row {
    int pushed;
    bool withOperand;
    const char* text;
    int kept;  // values 1001.. still in ST(0).. afterwards
  };
  const Row rows[] = {
      {7, true, "123.4560", 6}, {7, false, "0.0", 6}, {6, true, "123.4560", 6},
      {2, true, "123.4560", 2}, {0, true, "123.4560", 0},
  };
  for (const Row& row : rows) {
    StackedOperand = row.withOperand ? &value : nullptr;
    const FxSaveArea area = CallWithX87Stack(0x037F, row.pushed, StrExactOfStackedOperand);
    EXPECT_EQ(std::string(ResultBuf), row.text);
    EXPECT_EQ(ArgSlots[0], 0u);
    ExpectCallersStack(area, 0x037F, row.pushed, row.kept);
  }
  for (uint16_t control : {0x037F, 0x0F7F}) {
    const FxSaveArea area = CallWithX87Stack(control, 6, StrExactOfReal8Sum);
    EXPECT_EQ(std::string(ResultBuf), "0.2000000");
    ExpectCallersStack(area, control, 6, 6);
  }
}

}  // namespace
