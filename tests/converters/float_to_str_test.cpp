// FloatToStr: its texts, an independent model of its digits, and the caller's x87 state.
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

std::string Text(Real8 value) {
  char buffer[18 + 8];
  std::memset(buffer, '#', sizeof buffer);
  FloatToStr(value, buffer);
  EXPECT_EQ(std::memchr(buffer, '\0', 18) != nullptr, true) << "no terminator within 18 bytes";
  for (size_t i = 18; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], '#') << "wrote past 18 bytes";
  return buffer;
}

// ---------------------------------------------------------------------------------------------
// FloatToStr texts

struct TextRow {
  double value;
  const char* text;
};

const TextRow ExampleRows[] = {
    {FromBits(0x400921FB54442D18), "3.141593"},   // pi
    {FromBits(0x3FF71547652B82FE), "1.442695"},   // log2(e)
    {FromBits(0x400A934F0979A371), "3.321928"},   // log2(10)
    {FromBits(0x3FD34413509F79FF), "0.30103"},    // log10(2)
    {FromBits(0x3FE62E42FEFA39EF), "0.6931472"},  // ln(2)
    {0.0, "0"},
    {1.0, "1"},
    {8.0, "8"},
    {100.0, "100"},
    {-123.0, "-123"},
    {123456789012345.0, "123456789012345"},
    {4503599627370495.0, "4503599627370495"},
    {4503599627370496.0, "4.503600e+015"},
    {1e16, "1.000000e+016"},
    {12345678.0, "12345678"},
    {12345678.5, "1.234568e+007"},
    {1234567.5, "1234568"},
    {1234568.5, "1234568"},
    {0.1, "0.1"},
    {0.5, "0.5"},
    {-2.5, "-2.5"},
    {1e-7, "1.000000e-007"},
    {0.01, "1.000000e-002"},
    {0.001234, "1.234000e-003"},
    {9.99999999, "10"},
    {0.0999999999, "0.1"},
    {9999999.5, "1.000000e+007"},
    {99999.995, "100000"},
    {FromBits(1), "4.940656e-324"},  // smallest subnormal
    {FromBits(0x7FEFFFFFFFFFFFFF), "1.797693e+308"},
    // Beyond the examples: both layouts at their edges, the largest subnormal, and a value whose
    // last digit depends on the factor 10^241 being formed by rounded products.
    {9999999.0, "9999999"},
    {1e7, "10000000"},
    {0.25, "0.25"},
    {123.456, "123.456"},
    {999999.96, "1000000"},
    {0.099999994, "9.999999e-002"},
    {FromBits(0x000FFFFFFFFFFFFF), "2.225074e-308"},
    {6.8898155e-235, "6.889816e-235"},
    {-1e300, "-1.000000e+300"},
};

TEST(FloatToStr, ExampleTexts) {
  for (const TextRow& row : ExampleRows) EXPECT_EQ(Text(row.value), row.text) << row.text;
}

TEST(FloatToStr, ValuesWithoutDigits) {
  const struct {
    uint64_t bits;
    const char* text;
  } rows[] = {
      {0x8000000000000000, "-0"},
      {0x7FF0000000000000, "1.#INF"},
      {0xFFF0000000000000, "-1.#INF"},
      {0x7FF8000000000000, "1.#QNAN"},
      {0xFFF8000000000000, "-1.#QNAN"},
      {0x7FFFFFFFFFFFFFFF, "1.#QNAN"},
      {0x7FF0000000000001, "1.#SNAN"},
      {0xFFF7FFFFFFFFFFFF, "-1.#SNAN"},
  };
  for (const auto& row : rows) {
    LoadControlWord(0x0F7F);
    EXPECT_EQ(Text(Real8(row.bits)), row.text);
    EXPECT_EQ(ControlWord(), 0x0F7F) << row.text;
    LoadControlWord(DefaultControlWord);
  }
}

// A REAL8 variable of the caller's, as MyPI_R8 is the report's.
double CallersReal8;

// A signalling NaN reaches the routine with its bits: nothing on the way loads it into the x87
// unit, whose load would set the quiet bit.
TEST(FloatToStr, SignallingNaNArrivesWithItsBits) {
  const uint64_t bits = 0x7FF0000000000001;
  std::memcpy(&CallersReal8, &bits, sizeof bits);
  char buffer[18];
  FloatToStr(CallersReal8, buffer);
  EXPECT_STREQ(buffer, "1.#SNAN");
}

// Whole numbers below 2^52 print in full, whatever their size.
TEST(FloatToStr, WholeNumbersInFull) {
  std::mt19937_64 random(4);
  for (int i = 0; i < 200000; ++i) {
    const uint64_t whole = random() >> (12 + random() % 52);  // below 2^52, every length
    char expected[24];
    *std::to_chars(expected, expected + sizeof expected, whole).ptr = '\0';
    ASSERT_EQ(Text(static_cast<double>(whole)), expected);
    ASSERT_EQ(Text(-static_cast<double>(whole)), whole == 0 ? "-0" : std::string("-") + expected);
  }
}

// ---------------------------------------------------------------------------------------------
// An independent model of the digits: integer arithmetic that rounds every product and quotient
// to 53 bits, ties to even, with an unbounded exponent, then rounds to an integer ties to even.

struct Soft {
  UInt128 significand;  // value = significand * 2^exponent
  int exponent;
};

Soft Round53(UInt128 significand, int exponent) {
  const uint64_t upper = static_cast<uint64_t>(significand >> 64);
  const int length = upper != 0 ? 64 + std::bit_width(upper) : std::bit_width(static_cast<uint64_t>(significand));
  if (length <= 53) return {significand, exponent};
  const int shift = length - 53;
  UInt128 kept = significand >> shift;
  const UInt128 rest = significand & ((static_cast<UInt128>(1) << shift) - 1);
  const UInt128 half = static_cast<UInt128>(1) << (shift - 1);
  if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  return {kept, exponent + shift};
}

// The same value with exactly the given number of significant bits (none lost on the way).
Soft Normalized(Soft value, int bits) {
  while (value.significand < (static_cast<UInt128>(1) << (bits - 1))) {
    value.significand <<= 1;
    --value.exponent;
  }
  return value;
}

Soft Multiply(Soft a, Soft b) {
  return Round53(a.significand * b.significand, a.exponent + b.exponent);
}

Soft Divide(Soft a, Soft b) {  // a of at most 53 bits, b of at most 64
  a = Normalized(a, 53);
  b = Normalized(b, 64);
  const UInt128 numerator = a.significand << 74;
  const UInt128 quotient = numerator / b.significand;  // 63 or 64 bits
  const bool inexact = numerator % b.significand != 0;           // a sticky bit below them
  return Round53(quotient << 1 | (inexact ? 1 : 0), a.exponent - 74 - b.exponent - 1);
}

Soft FromEntry(const Real10& entry) {
  return {entry.significand, entry.signExponent - 16383 - 63};
}

Soft FromDouble(double value) {  // positive, finite
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const uint64_t field = bits >> 52;
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  if (field == 0) return {fraction, -1074};
  return {fraction | uint64_t{1} << 52, static_cast<int>(field) - 1075};
}

bool Less(Soft value, uint64_t integer) {
  return value.exponent >= 0 ? (value.significand << value.exponent) < integer
                             : value.significand < (static_cast<UInt128>(integer) << -value.exponent);
}

struct Digits {
  uint32_t digits;  // seven digits, 10^6 to 10^7 - 1
  int exponent;     // of the first digit
};

// The general path: value = digits * 10^(exponent - 6).
Digits ModelDigits(double value, bool roundFirstFactor = true) {
  const Soft x = FromDouble(value);
  const int binaryExponent = x.exponent + std::bit_width(static_cast<uint64_t>(x.significand)) - 1;
  int exponent = static_cast<int>(std::nearbyint(binaryExponent * 0.30102999566398119521));
  const int power = 6 - exponent;
  const int magnitude = power < 0 ? -power : power;
  const int indices[3] = {magnitude & 15, magnitude >> 4 & 15, magnitude >> 8 & 31};
  const Real10* tables[3] = {Pow10Low.data(), Pow10Mid.data(), Pow10High.data()};
  Soft factor{1, 0};
  bool first = true;
  for (int t = 0; t < 3; ++t) {
    if (indices[t] == 0) continue;
    const Soft entry = FromEntry(tables[t][indices[t] - 1]);
    factor = first && !roundFirstFactor ? entry : Multiply(factor, entry);
    first = false;
  }
  Soft y = power < 0 ? Divide(x, factor) : Multiply(x, factor);
  if (Less(y, 1000000)) {
    y = Multiply(y, Soft{10, 0});
    --exponent;
  }
  // Round to an integer, ties to even; y lies below 10^7, so its exponent is negative.
  const int shift = -y.exponent;
  uint64_t integer = static_cast<uint64_t>(y.significand >> shift);
  const UInt128 rest = y.significand & ((static_cast<UInt128>(1) << shift) - 1);
  const UInt128 half = static_cast<UInt128>(1) << (shift - 1);
  if (rest > half || (rest == half && (integer & 1) != 0)) ++integer;
  if (integer == 10000000) {
    integer = 1000000;
    ++exponent;
  }
  return {static_cast<uint32_t>(integer), exponent};
}

// Reads a FloatToStr text back as seven digits and the exponent of the first one, checking on
// the way that the layout is the one the exponent calls for.
Digits ReadDigits(const std::string& text) {
  Digits read{0, 0};
  size_t at = text[0] == '-' ? 1 : 0;
  const size_t e = text.find('e');
  std::string digits;
  if (e != std::string::npos) {
    EXPECT_EQ(text.size() - e, 5u) << text;
    EXPECT_EQ(text[at + 1], '.') << text;
    digits = text.substr(at, 1) + text.substr(at + 2, e - at - 2);
    EXPECT_EQ(digits.size(), 7u) << text;
    read.exponent = std::atoi(text.c_str() + e + 1);
    EXPECT_TRUE(read.exponent < -1 || read.exponent > 6) << text;
  } else {
    const size_t point = text.find('.');
    const std::string whole = text.substr(at, point == std::string::npos ? std::string::npos : point - at);
    const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    EXPECT_TRUE(fraction.empty() || fraction.back() != '0') << text;
    if (whole == "0") {
      const size_t zeros = fraction.find_first_not_of('0');
      EXPECT_EQ(zeros, 0u) << text;  // fixed notation starts at 0.1
      read.exponent = -1;
      digits = fraction;
    } else {
      EXPECT_NE(whole[0], '0') << text;
      read.exponent = static_cast<int>(whole.size()) - 1;
      digits = whole + fraction;
    }
    EXPECT_LE(digits.size(), 7u) << text;
    digits.resize(7, '0');
  }
  read.digits = static_cast<uint32_t>(std::stoul(digits));
  return read;
}

// Every magnitude (subnormals included) and, densely, the fixed-notation range.
std::vector<double> RandomInputs() {
  std::vector<double> inputs;
  std::mt19937_64 random(41);
  for (int i = 0; i < 150000; ++i) inputs.push_back(FromBits(random() % 0x7FF0000000000000));
  for (int i = 0; i < 50000; ++i)
    inputs.push_back(std::ldexp(static_cast<double>(random() >> 11), -57 + static_cast<int>(random() % 28)));
  return inputs;
}

// Within a few units in the last place of a tie of the seventh digit, in every decade.
std::vector<double> NearTieInputs() {
  std::vector<double> inputs;
  std::mt19937_64 random(42);
  for (int i = 0; i < 150000; ++i) {
    const double tie = static_cast<double>(1000000 + random() % 9000000) + 0.5;
    inputs.push_back(tie * std::pow(10.0, static_cast<int>(random() % 600) - 310));
  }
  return inputs;
}

bool HasDigitPath(double value) {  // not zero, and not a whole number printed in full
  return value != 0 && !std::isinf(value) &&
         !(value >= 1 && value < 4503599627370496.0 && value == std::floor(value));
}

TEST(FloatToStr, DigitsAreThoseOfTheRoundedScaling) {
  int checked = 0;
  for (const auto& inputs : {RandomInputs(), NearTieInputs()}) {
    for (const double value : inputs) {
      if (!HasDigitPath(value)) continue;
      const std::string text = Text(value);
      const Digits read = ReadDigits(text);
      const Digits model = ModelDigits(value);
      ASSERT_EQ(read.digits, model.digits) << text << " for " << std::hexfloat << value;
      ASSERT_EQ(read.exponent, model.exponent) << text << " for " << std::hexfloat << value;
      ++checked;
    }
  }
  EXPECT_GT(checked, 340000);
}

// Against a correctly rounded conversion the seventh digit is at most one unit off; away from
// ties it is rarely off at all.
TEST(FloatToStr, WithinOneUnitOfCorrectRounding) {
  for (const bool nearTies : {false, true}) {
    int checked = 0;
    int differing = 0;
    for (const double value : nearTies ? NearTieInputs() : RandomInputs()) {
      if (!HasDigitPath(value)) continue;
      const Digits read = ReadDigits(Text(value));
      char correct[32];
      std::snprintf(correct, sizeof correct, "%.6e", value);
      const uint32_t correctDigits = static_cast<uint32_t>(correct[0] - '0') * 1000000 +
                                     static_cast<uint32_t>(std::atoi(std::string(correct + 2, 6).c_str()));
      const int correctExponent = std::atoi(correct + 9);
      ASSERT_LE(std::abs(read.exponent - correctExponent), 1) << correct;
      const int low = std::min(read.exponent, correctExponent);
      const int64_t a = int64_t{read.digits} * (read.exponent > low ? 10 : 1);
      const int64_t b = int64_t{correctDigits} * (correctExponent > low ? 10 : 1);
      const int64_t unit = read.exponent != correctExponent ? 10 : 1;
      ASSERT_LE(std::llabs(a - b), unit) << correct << " for " << std::hexfloat << value;
      differing += a != b;
      ++checked;
    }
    if (!nearTies) {
      EXPECT_LT(differing, checked / 1000);
    }
  }
}

// 6.8898155e-235 (just below ...55 exactly) is scaled by 10^240, the factor formed as 1 times
// the entry and so rounded to 53 bits; the scaled value is then a tie, which goes to even.
// Taking the entry unrounded as the factor would give ...815.
TEST(FloatToStr, FirstFactorIsRoundedLikeEveryProduct) {
  const Digits rounded = ModelDigits(6.8898155e-235, true);
  const Digits unrounded = ModelDigits(6.8898155e-235, false);
  EXPECT_EQ(rounded.digits, 6889816u);
  EXPECT_EQ(unrounded.digits, 6889815u);
  EXPECT_EQ(Text(6.8898155e-235), "6.889816e-235");
}

// ---------------------------------------------------------------------------------------------
// The caller's x87 state

// What the routine called under the caller's stack converts, and where.
double StackedValue;
char StackedText[18];

void FloatToStrOfStackedValue() { FloatToStr(StackedValue, StackedText); }

TEST(FloatToStr, LeavesTheCallersStackAndControlWord) {
  const uint16_t callerControls[] = {0x037F, 0x027F, 0x007F, 0x077F, 0x0B7F, 0x0F7F, 0x0E7F};
  const TextRow rows[] = {
      {FromBits(0x400921FB54442D18), "3.141593"},  {12345678.0, "12345678"},
      {FromBits(1), "4.940656e-324"},              {1e300, "1.000000e+300"},
      {1234567.5, "1234568"},                      {-0.0, "-0"},
      {FromBits(0x7FF8000000000000), "1.#QNAN"},   {0.0, "0"},
  };
  FloatToStr(1.0, StackedText);  // once with an empty stack first
  for (const uint16_t control : callerControls) {
    for (const int depth : {0, 5, 6}) {
      for (const TextRow& row : rows) {
        SCOPED_TRACE(std::string(row.text) + ", control " + std::to_string(control) +
                     ", depth " + std::to_string(depth));
        StackedValue = row.value;
        const FxSaveArea area = CallWithX87Stack(control, depth, FloatToStrOfStackedValue);
        EXPECT_STREQ(StackedText, row.text);
        ExpectCallersStack(area, control, depth, depth);
      }
    }
  }
}

TEST(FloatToStr, SameTextsUnderEveryCallerControlWord) {
  for (const uint16_t control : {0x007F, 0x077F, 0x0B7F, 0x0F7F}) {
    for (const TextRow& row : ExampleRows) {
      LoadControlWord(control);
      const std::string text = Text(row.value);
      const uint16_t after = ControlWord();
      LoadControlWord(DefaultControlWord);
      EXPECT_EQ(text, row.text) << "control " << control;
      EXPECT_EQ(after, control) << row.text;
    }
  }
}

}  // namespace
