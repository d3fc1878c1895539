/*
 * Checks the conversion of doubles and 32-bit integers to text, together with the power tables,
 * the scaling by powers of ten and the splitting into decimal digits. Texts are compared with
 * fixed rows, or read back into seven digits and an exponent and held against an integer model of
 * the 53-bit roundings and against the C library's %.6e. The x87 control word is state that
 * outlives a call, so code here that loads one puts the default back before the next row. Buffers
 * are filled with # beforehand, so that a stray or missing write shows.
 */
#include "converters/converters.h"
#include "converters/converters_internal.h"

#include <gtest/gtest.h>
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

namespace {

// In x87 terms: 53-bit precision, rounding to nearest with ties to even, and exceptions masked.
constexpr uint16_t ConversionControl = 0x027F;

// Runs the body under a control word and puts the default back afterwards.
template <typename Body>
auto UnderControl(uint16_t control, Body body) {
  // The body must return a value, since its result is held while the default word is reloaded. A
  // body with nothing to give returns a dummy 0.
  LoadControlWord(control);
  auto result = body();
  LoadControlWord(DefaultControlWord);
  return result;
}

std::string Text(double value) {
  // Eighteen bytes hold the longest text, a sign, 16 digits and the terminator, as in
  // -4503599627370495. The eight bytes after them are a guard that must keep its # filling.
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

// Whole numbers below 2^52 appear in full. Other values get seven significant digits: fixed
// notation without trailing zeros if the first digit's exponent is -1 to 6, else exponent notation
// with the zeros kept. The layout is chosen after rounding, so 0.0999999999 becomes 0.1 and not
// 9.99...e-002. 1234567.5 and 1234568.5 both give 1234568, because ties go to the even digit.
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

// The sign bit is printed even for zero and NaN. The top fraction bit tells a quiet NaN from a
// signalling one, and the remaining payload bits do not change the text.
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
    // 64-bit precision with truncation, a word unlike the default, so that a changed or unrestored
    // control word is noticed on these short paths too.
    LoadControlWord(0x0F7F);
    EXPECT_EQ(Text(FromBits(row.bits)), row.text);
    EXPECT_EQ(ControlWord(), 0x0F7F) << row.text;
    LoadControlWord(DefaultControlWord);
  }
}

// Whole numbers below 2^52 print in full, whatever their size.
TEST(FloatToStr, WholeNumbersInFull) {
  // The fixed seed makes a failing value come up again on the next run.
  std::mt19937_64 random(4);
  for (int i = 0; i < 200000; ++i) {
    // The shift is 12 to 63, which leaves 52 bits down to a single one, so short numbers are tried
    // as often as long ones.
    const uint64_t whole = random() >> (12 + random() % 52);  // below 2^52, every length
    char expected[24];
    *std::to_chars(expected, expected + sizeof expected, whole).ptr = '\0';
    ASSERT_EQ(Text(static_cast<double>(whole)), expected);
    // Negating 0.0 gives negative zero, whose text keeps the sign.
    ASSERT_EQ(Text(-static_cast<double>(whole)), whole == 0 ? "-0" : std::string("-") + expected);
  }
}

// ---------------------------------------------------------------------------------------------
// An independent model of the digits: integer arithmetic that rounds every product and quotient
// to 53 bits, ties to even, with an unbounded exponent, then rounds to an integer ties to even.

struct Soft {
  unsigned __int128 significand;  // value = significand * 2^exponent
  int exponent;
};

// Cuts a longer significand to its top 53 bits and moves the exponent up to match. For 2^54 + 6
// the length is 55 and the shift 2: kept is 2^52 + 1, rest equals half, and the odd kept goes up
// to 2^52 + 2. For 2^54 + 2 kept is 2^52, already even, and stays.
Soft Round53(unsigned __int128 significand, int exponent) {
  const uint64_t upper = static_cast<uint64_t>(significand >> 64);
  const int length = upper != 0 ? 64 + std::bit_width(upper) : std::bit_width(static_cast<uint64_t>(significand));
  if (length <= 53) return {significand, exponent};
  const int shift = length - 53;
  unsigned __int128 kept = significand >> shift;
  const unsigned __int128 rest = significand & ((static_cast<unsigned __int128>(1) << shift) - 1);
  const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
  // A carry may turn kept into 2^53, one bit longer than the rest. The value is still exact, so it
  // needs no renormalizing.
  if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  return {kept, exponent + shift};
}

// The same value with exactly the given number of significant bits (none lost on the way).
Soft Normalized(Soft value, int bits) {
  // The significand must not be zero, or the loop would never reach its bound. A significand
  // already longer than asked is left as it is.
  while (value.significand < (static_cast<unsigned __int128>(1) << (bits - 1))) {
    value.significand <<= 1;
    --value.exponent;
  }
  return value;
}

// Both significands have at most 64 bits, so the product fits 128 bits exactly and is rounded just
// once.
Soft Multiply(Soft a, Soft b) {
  return Round53(a.significand * b.significand, a.exponent + b.exponent);
}

Soft Divide(Soft a, Soft b) {  // a of at most 53 bits, b of at most 64
  a = Normalized(a, 53);
  b = Normalized(b, 64);
  // With a in 2^52 to 2^53, the numerator stays below 2^127. Dividing by b in 2^63 to 2^64 then
  // leaves at least 62 bits before the last one, well over the 53 that are kept.
  const unsigned __int128 numerator = a.significand << 74;
  const unsigned __int128 quotient = numerator / b.significand;  // 63 or 64 bits
  const bool inexact = numerator % b.significand != 0;           // a sticky bit below them
  // The remainder is folded into one extra low bit, so a quotient just above a tie is not taken
  // for the tie itself. The final -1 in the exponent pays for that extra bit.
  return Round53(quotient << 1 | (inexact ? 1 : 0), a.exponent - 74 - b.exponent - 1);
}

Soft FromEntry(const Real10& entry) {
  // Takes off the exponent bias, and 63 more because the significand is read as an integer with
  // its top bit at position 63. For 10 the significand is 10 * 2^60 and the exponent 3 - 63 = -60.
  // Entries are positive, so the sign bit is clear.
  return {entry.significand, entry.signExponent - 16383 - 63};
}

Soft FromDouble(double value) {  // positive, finite
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const uint64_t field = bits >> 52;
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  // Subnormals have no implicit leading bit and share one fixed exponent.
  if (field == 0) return {fraction, -1074};
  // 1075 is the bias 1023 plus the 52 fraction bits. For 1.0 the field is 1023, giving 2^52 *
  // 2^-52.
  return {fraction | uint64_t{1} << 52, static_cast<int>(field) - 1075};
}

// Shifts whichever side makes both integers, so the comparison is exact. The shifted side must fit
// 128 bits, which holds for the scaled values near 10^6 that are passed here.
bool Less(Soft value, uint64_t integer) {
  return value.exponent >= 0 ? (value.significand << value.exponent) < integer
                             : value.significand < (static_cast<unsigned __int128>(integer) << -value.exponent);
}

// For example, 3.141593 is held as 3141593 with exponent 0, and 0.5 as 5000000 with exponent -1.
struct Digits {
  uint32_t digits;  // seven digits, 10^6 to 10^7 - 1
  int exponent;     // of the first digit
};

// The general path: value = digits * 10^(exponent - 6).
Digits ModelDigits(double value, bool roundFirstFactor = true) {
  const Soft x = FromDouble(value);
  const int binaryExponent = x.exponent + std::bit_width(static_cast<uint64_t>(x.significand)) - 1;
  // Estimates the decimal exponent as the binary one times log10(2). The estimate can be one too
  // high but not too low, so y lands between about 10^5.5 and 10^6.8 and a single correction is
  // enough. For 0.5 the binary exponent -1 gives 0, y is 500000, and the correction makes it
  // 5000000 with exponent -1.
  int exponent = static_cast<int>(std::nearbyint(binaryExponent * 0.30102999566398119521));
  const int power = 6 - exponent;
  const int magnitude = power < 0 ? -power : power;
  // Splits the power into 4, 4 and 5 bits, one index for each table. The smallest subnormal needs
  // 10^329, and 329 = 9 + 4 * 16 + 1 * 256 selects 10^9, 10^64 and 10^256.
  const int indices[3] = {magnitude & 15, magnitude >> 4 & 15, magnitude >> 8 & 31};
  const Real10* tables[3] = {Pow10Low.data(), Pow10Mid.data(), Pow10High.data()};
  Soft factor{1, 0};
  bool first = true;
  for (int t = 0; t < 3; ++t) {
    // Index 0 stands for the factor 1, which the tables do not hold; hence also the -1 in the
    // lookup.
    if (indices[t] == 0) continue;
    const Soft entry = FromEntry(tables[t][indices[t] - 1]);
    // The first product is 1 times the entry, which still cuts its 64 bits to 53. With the flag
    // off that one rounding is left out, so a test can show that it matters.
    factor = first && !roundFirstFactor ? entry : Multiply(factor, entry);
    first = false;
  }
  // The tables hold positive powers only, so a large value is divided by one. Multiplying by a
  // rounded reciprocal would add an error.
  Soft y = power < 0 ? Divide(x, factor) : Multiply(x, factor);
  if (Less(y, 1000000)) {
    // This product is rounded as well, so its place after the main scaling is part of the result.
    y = Multiply(y, Soft{10, 0});
    --exponent;
  }
  // Round to an integer, ties to even; y lies below 10^7, so its exponent is negative.
  const int shift = -y.exponent;
  uint64_t integer = static_cast<uint64_t>(y.significand >> shift);
  const unsigned __int128 rest = y.significand & ((static_cast<unsigned __int128>(1) << shift) - 1);
  const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
  if (rest > half || (rest == half && (integer & 1) != 0)) ++integer;
  // Rounding can reach eight digits. 9.99999999 scales to 9999999.99, which rounds to 10000000 and
  // becomes 1000000 with the exponent raised from 0 to 1, hence the text 10.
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
    // The exponent part has a fixed width: e, a sign and three digits, as in e+015.
    EXPECT_EQ(text.size() - e, 5u) << text;
    EXPECT_EQ(text[at + 1], '.') << text;
    // Joins the digit before the point to the six after it.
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
      // This also fails the plain text 0, for which find_first_not_of returns npos. Callers filter
      // zero out first.
      EXPECT_EQ(zeros, 0u) << text;  // fixed notation starts at 0.1
      read.exponent = -1;
      digits = fraction;
    } else {
      EXPECT_NE(whole[0], '0') << text;
      // The digits before the point give the exponent: 123.456 has three, so 2, and its digits
      // 123456 are padded below to 1234560.
      read.exponent = static_cast<int>(whole.size()) - 1;
      digits = whole + fraction;
    }
    EXPECT_LE(digits.size(), 7u) << text;
    // Puts back the trailing zeros that fixed notation drops, so the number compares with the
    // model's seven digits.
    digits.resize(7, '0');
  }
  read.digits = static_cast<uint32_t>(std::stoul(digits));
  return read;
}

// Every magnitude (subnormals included) and, densely, the fixed-notation range.
std::vector<double> RandomInputs() {
  std::vector<double> inputs;
  std::mt19937_64 random(41);
  // Bit patterns below 0x7FF0000000000000 are the non-negative finite doubles, so taking them
  // evenly spreads the values over the exponents.
  for (int i = 0; i < 150000; ++i) inputs.push_back(FromBits(random() % 0x7FF0000000000000));
  // A 53-bit integer times 2^-57 to 2^-30 stays below 2^23, about 8.4 million, which puts most of
  // these values in the range from 0.1 to 10^7.
  for (int i = 0; i < 50000; ++i)
    inputs.push_back(std::ldexp(static_cast<double>(random() >> 11), -57 + static_cast<int>(random() % 28)));
  return inputs;
}

// Within a few units in the last place of a tie of the seventh digit, in every decade.
std::vector<double> NearTieInputs() {
  std::vector<double> inputs;
  std::mt19937_64 random(42);
  for (int i = 0; i < 150000; ++i) {
    // A seven-digit integer plus one half is an exact tie. The power of ten and the product are
    // rounded, so the scaled input falls on the tie or close to either side, where one wrong
    // rounding changes the digit.
    const double tie = static_cast<double>(1000000 + random() % 9000000) + 0.5;
    inputs.push_back(tie * std::pow(10.0, static_cast<int>(random() % 600) - 310));
  }
  return inputs;
}

// The input lists hold no negative values, so testing the positive range is enough. From 2^52 on,
// whole numbers take the digit path again.
bool HasDigitPath(double value) {  // not zero, and not a whole number printed in full
  return value != 0 && !std::isinf(value) &&
         !(value >= 1 && value < 4503599627370496.0 && value == std::floor(value));
}

// Demands the model's digits exactly, not within a tolerance, so a change in the order or
// precision of the scaling steps shows up here.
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
  // Of 350000 inputs few may be skipped, which guards against a filter that quietly leaves nothing
  // to compare.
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
      // The C library writes d.dddddde+dd, so the six decimals start at index 2 and the signed
      // exponent at index 9.
      const int correctExponent = std::atoi(correct + 9);
      ASSERT_LE(std::abs(read.exponent - correctExponent), 1) << correct;
      // Brings both numbers to the lower exponent before subtracting. 9.999999e5 against
      // 1.000000e6 becomes 9999999 against 10000000, a difference of 1. When the exponents differ,
      // one unit of the larger number's last digit counts as 10 on this scale.
      const int low = std::min(read.exponent, correctExponent);
      const int64_t a = int64_t{read.digits} * (read.exponent > low ? 10 : 1);
      const int64_t b = int64_t{correctDigits} * (correctExponent > low ? 10 : 1);
      const int64_t unit = read.exponent != correctExponent ? 10 : 1;
      ASSERT_LE(std::llabs(a - b), unit) << correct << " for " << std::hexfloat << value;
      differing += a != b;
      ++checked;
    }
    if (!nearTies) {
      // Away from ties fewer than one value in a thousand may differ. Near ties differences are
      // expected, so no share is checked there.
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
  // Checks the model both ways first, which proves that this input really tells the two methods
  // apart.
  EXPECT_EQ(rounded.digits, 6889816u);
  EXPECT_EQ(unrounded.digits, 6889815u);
  EXPECT_EQ(Text(6.8898155e-235), "6.889816e-235");
}

// ---------------------------------------------------------------------------------------------
// The caller's x87 state

// What the routine called under the caller's stack converts, and where.
double StackedValue;
char StackedText[18];

// Takes no arguments, so the value and the text pass through the two globals: the value is set
// before the call and the text read after it.
void FloatToStrOfStackedValue() { FloatToStr(StackedValue, StackedText); }

TEST(FloatToStr, LeavesTheCallersStackAndControlWord) {
  // The words mix 64, 53 and 24-bit precision (0x037F, 0x027F, 0x007F) with rounding down, up and
  // toward zero (0x077F, 0x0B7F, 0x0F7F); the last, 0x0E7F, is 53 bits with truncation.
  const uint16_t callerControls[] = {0x037F, 0x027F, 0x007F, 0x077F, 0x0B7F, 0x0F7F, 0x0E7F};
  const TextRow rows[] = {
      {FromBits(0x400921FB54442D18), "3.141593"},  {12345678.0, "12345678"},
      {FromBits(1), "4.940656e-324"},              {1e300, "1.000000e+300"},
      {1234567.5, "1234568"},                      {-0.0, "-0"},
      {FromBits(0x7FF8000000000000), "1.#QNAN"},   {0.0, "0"},
  };
  FloatToStr(1.0, StackedText);  // once with an empty stack first
  for (const uint16_t control : callerControls) {
    // The x87 stack has eight registers, so the greater depths test how little room the conversion
    // can work in.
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
  // 0x007F would cut products to 24 bits and the others change the rounding, so equal texts show
  // that the caller's settings do not reach the digits.
  for (const uint16_t control : {0x007F, 0x077F, 0x0B7F, 0x0F7F}) {
    for (const TextRow& row : ExampleRows) {
      LoadControlWord(control);
      const std::string text = Text(row.value);
      const uint16_t after = ControlWord();
      // Reloaded before the expectations, so the test library does not run under the row's word.
      LoadControlWord(DefaultControlWord);
      EXPECT_EQ(text, row.text) << "control " << control;
      EXPECT_EQ(after, control) << row.text;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The power tables, ScaleByPow10 and UnpackBcd

// The C library's strtold rounds correctly to the 64-bit significand.
Real10 NearestPowerOfTen(int power) {
  char text[16];
  std::snprintf(text, sizeof text, "1e%d", power);
  // The largest power asked for is 18 * 256 = 4608, within the range of an 80-bit long double, and
  // its text fits the 16 bytes.
  return Real10Of(std::strtold(text, nullptr));
}

TEST(PowerTables, EachEntryIsThePowerRoundedToNearest) {
  const struct {
    const Real10* entries;
    int count;
    // Entry k - 1 holds 10^(k * step): powers 1 to 15, then 16 to 240 by 16, then 256 to 4608 by
    // 256.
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

TEST(PowerTables, ExactUpTo10To16) {
  unsigned __int128 power = 1;
  for (int k = 1; k <= 16; ++k) {
    power *= 10;
    const Real10 entry = k <= 15 ? Pow10Low[k - 1] : Pow10Mid[0];
    // Gives the power of two that scales the integer significand. For 10^16 it is 53 - 63 = -10,
    // so the value is the significand shifted right by 10.
    const int shift = entry.signExponent - 16383 - 63;
    ASSERT_LT(shift, 64);
    const unsigned __int128 value = shift >= 0 ? static_cast<unsigned __int128>(entry.significand) << shift
                                               : entry.significand >> -shift;
    EXPECT_TRUE(value == power) << "10^" << k;
    if (shift < 0) {
      // The right shift above drops these bits, so they are checked separately; otherwise a wrong
      // tail would go unseen.
      EXPECT_EQ(entry.significand & ((uint64_t{1} << -shift) - 1), 0u) << "10^" << k;
    }
  }
  // The telling rows: the largest entry and one whose rounding went up.
  EXPECT_EQ(Pow10High[17].signExponent, 16383 + 15307);
  EXPECT_EQ(Pow10Mid[1].significand, 0x9DC5ADA82B70B59Eu);  // 10^32 rounded up from ...B59D
}

TEST(ScaleByPow10, TheFactorOfEachTableEntry) {
  const Real10 one = Real10Of(1.0L);
  const struct {
    const Real10* entries;
    int count;
    int step;
  } tables[] = {{Pow10Low.data(), 15, 1}, {Pow10Mid.data(), 15, 16}, {Pow10High.data(), 18, 256}};
  for (const auto& table : tables) {
    for (int k = 1; k <= table.count; ++k) {
      // Each of these powers uses a single table entry, and 1 times that entry must come back with
      // all 64 bits intact.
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
    // The row's word is in force only during the scaling; the expected value is formed under the
    // default one.
    const Real10 scaled = UnderControl(row.control, [&] { return ScaleByPow10(Real10Of(row.value), row.power); });
    // 4863 = 15 + 15 * 16 + 18 * 256 takes the last entry of each table, the largest power they
    // can form together. Its rounded significand is not compared, just the exponent.
    if (row.power == 4863) {
      EXPECT_EQ(scaled.signExponent, 16383 + 16154);  // 10^4863 lies between 2^16154 and 2^16155
      continue;
    }
    Real10 expected = Real10Of(row.expected);
    if (row.control == 0x0F7F) expected.significand -= 1;  // 0.1L rounds up to nearest
    EXPECT_TRUE(scaled == expected) << static_cast<double>(row.value) << " power " << row.power;
  }
}

TEST(UnpackBcd, EighteenDigitsRoundedByTheControlWord) {
  // 2.5 and 3.5 become 2 and 4 because ties go to even, 2.7 truncates to 2, and 2.2 rounds up to
  // 3. 999999999999999999 needs 60 bits and still comes out whole under the 53-bit word.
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
    // Clears the digits of the previous row, so a position left unwritten cannot pass by chance.
    std::memset(BcdDigits, '#', sizeof BcdDigits);
    UnderControl(row.control, [&] {
      UnpackBcd(Real10Of(row.value));
      return 0;
    });
    // The array has no terminator, so its size is given. Leading zeros belong to the result.
    EXPECT_EQ(std::string(BcdDigits, sizeof BcdDigits), row.digits);
  }
}

// ---------------------------------------------------------------------------------------------
// dwtoa

std::string IntegerText(int32_t value) {
  // Twelve bytes hold the longest text, -2147483648 with its terminator. The four after them are a
  // guard.
  char buffer[12 + 4];
  std::memset(buffer, '#', sizeof buffer);
  dwtoa(value, buffer);
  for (size_t i = 12; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], '#') << "wrote past 12 bytes";
  return buffer;
}

// The last row is the one value whose negation does not fit 32 signed bits, so it tests how the
// sign is taken off.
TEST(dwtoa, Boundaries) {
  const struct {
    int32_t value;
    const char* text;
  } rows[] = {
      {0, "0"},
      {7, "7"},
      {10, "10"},
      {-1, "-1"},
      {9, "9"},
      {-10, "-10"},
      {12345678, "12345678"},
      {1000000000, "1000000000"},
      {2147483647, "2147483647"},
      {-2147483647, "-2147483647"},
      {-2147483647 - 1, "-2147483648"},
  };
  for (const auto& row : rows) EXPECT_EQ(IntegerText(row.value), row.text);
}

// Cycle figures are 64-bit; their low 32 bits are printed, read as signed.
TEST(dwtoa, LowHalfOfA64BitFigure) {
  const struct {
    int64_t figure;
    const char* text;
  } rows[] = {
      {int64_t{1} << 31, "-2147483648"},
      {(int64_t{1} << 32) - 1, "-1"},
      {(int64_t{1} << 32) + 5, "5"},
      {(int64_t{1} << 31) - 1, "2147483647"},
      {336, "336"},
  };
  // The unsigned cast keeps the low 32 bits and the signed one reinterprets them: 2^32 + 5 becomes
  // 5, and 2^32 - 1 becomes -1.
  for (const auto& row : rows)
    EXPECT_EQ(IntegerText(static_cast<int32_t>(static_cast<uint32_t>(row.figure))), row.text);
}

TEST(dwtoa, AgreesWithToCharsOverASweep) {
  auto check = [](int32_t value) {
    char expected[12];
    *std::to_chars(expected, expected + sizeof expected, value).ptr = '\0';
    char buffer[12];
    dwtoa(value, buffer);
    return std::strcmp(buffer, expected) == 0;
  };
  int count = 0;
  for (int32_t value = -200000; value <= 200000; ++value, ++count) ASSERT_TRUE(check(value)) << value;
  // 3600000 steps of 1193 cover 4294800000 of the 2^32 patterns, so the sweep runs from the least
  // value to near the greatest without wrapping round.
  for (uint32_t bits = 0x80000000u, i = 0; i < 3600000; ++i, bits += 1193u, ++count)
    ASSERT_TRUE(check(static_cast<int32_t>(bits))) << static_cast<int32_t>(bits);
  // The counter is 64-bit because its last multiplication reaches 10^10. Around 1000 the values
  // are 999, 1000, -1000 and -999.
  for (int64_t power = 1; power <= 1000000000; power *= 10) {  // each length's edges
    for (const int64_t value : {power - 1, power, -power, 1 - power})
      ASSERT_TRUE(check(static_cast<int32_t>(value))) << value;
  }
  // The two sweeps count 400001 + 3600000 = 4000001 values; the edges of each length are not
  // counted.
  EXPECT_GT(count, 4000000);
}

// The quotient by ten comes from a reciprocal multiplication: no division instruction.
TEST(dwtoa, HasNoDivisionInstruction) {
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(length, 0);
  // readlink writes no terminator, which is why one byte was held back.
  self[length] = '\0';
  // Disassembles this running test program, limited to dwtoa by its mangled name, which must
  // change along with the function's signature.
  const ProgramResult listing =
      RunProgram({FLOATBENCH_OBJDUMP, "-d", "--no-show-raw-insn", "--disassemble=_ZN10floatbench5dwtoaEiPc", self});
  ASSERT_EQ(listing.exitCode, 0) << listing.errorOutput;
  const size_t start = listing.output.find("<_ZN10floatbench5dwtoaEiPc>:");
  ASSERT_NE(start, std::string::npos) << listing.output;
  const std::string body = listing.output.substr(start);
  int instructions = 0;
  for (size_t line = body.find('\n'); line != std::string::npos; line = body.find('\n', line + 1)) {
    const std::string text = body.substr(line + 1, body.find('\n', line + 1) - line - 1);
    // Instruction lines have a tab after the address and colon; labels and blank lines do not and
    // are skipped.
    if (text.find(":\t") == std::string::npos) continue;
    ++instructions;
    EXPECT_EQ(text.find("div"), std::string::npos) << text;
  }
  // Without a minimum count, an empty or unrecognized listing would pass the search for div.
  EXPECT_GT(instructions, 10);
  // Matches imul as well as mul, either of which can form the reciprocal product.
  EXPECT_NE(body.find("mul"), std::string::npos) << body;
}

}  // namespace
