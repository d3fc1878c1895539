#include "strfmt/strfmt.h"
#include "strfmt/strfmt_internal.h"

#include <gtest/gtest.h>

#include "common/int128.h"
#include "powers128/powers128.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/values.h"
#include "tests/support/x87_control.h"
#include "tests/support/x87_stack.h"

using namespace floatbench;
using namespace floatbench::detail;

namespace {


const Real10 Pi{0xC90FDAA22168C235, 0x4000};
const Real10 Log2E{0xB8AA3B295C17F0BC, 0x3FFF};
const Real10 Log2Ten{0xD49A784BCD1B8AFE, 0x4000};
const Real10 Log10Two{0x9A209A84FBCFF799, 0x3FFD};
const Real10 Ln2{0xB17217F7D1CF79AC, 0x3FFE};
const double PiR8 = 3.141592653589793;  // 0x400921FB54442D18

// Every call goes through here: after it, all slots must be zero and the control word the
// caller's.
std::string Call(const char* format, uint32_t descriptor) {
  const uint16_t before = ControlWord();
  const std::string text = Str(format, descriptor);
  EXPECT_EQ(ControlWord(), before);
  for (int k = 0; k < ArgSlotCount; ++k) EXPECT_EQ(ArgSlots[k], 0u) << "slot " << k;
  return text;
}

std::string Convert(const Real10& value, const char* format) {
  ArgSlots[0] = reinterpret_cast<uintptr_t>(&value);
  return Call(format, 0x18);
}

std::string ConvertR8(const double& value, const char* format) {
  ArgSlots[0] = reinterpret_cast<uintptr_t>(&value);
  return Call(format, 0x10);
}

// Independent model of the table build: exact 128-bit product of the significands, truncated
// to 64 bits (round down for positive values), exponent adjusted.
Real10 ModelMultiply(const Real10& a, const Real10& b) {
  const UInt128 product = static_cast<UInt128>(a.significand) * b.significand;
  const bool top = (product >> 127) != 0;
  const uint64_t significand = static_cast<uint64_t>(top ? product >> 64 : product >> 63);
  const int exponent = a.signExponent + b.signExponent - 16383 + (top ? 1 : 0);
  return Real10{significand, static_cast<uint16_t>(exponent)};
}

void BuildByFirstCall() { Call("%f", 0); }

TEST(PowerTable, Checkpoints) {
  BuildByFirstCall();
  struct Row {
    int power;
    uint16_t signExponent;
    uint64_t significand;
  };
  const Row rows[] = {
      {-143, 0x3E23, 0xF9BD690A1B68637B}, {-142, 0x3E27, 0x9C1661A651213E2C},
      {-141, 0x3E2A, 0xC31BFA0FE5698DB7}, {-140, 0x3E2D, 0xF3E2F893DEC3F127},
      {-100, 0x3EB2, 0xDFF9772470297EC3}, {-18, 0x3FC3, 0x9392EE8E921D5D08},
      {-1, 0x3FFB, 0xCCCCCCCCCCCCCCCD},   {0, 0x3FFF, 0x8000000000000000},
      {1, 0x4002, 0xA000000000000002},    {2, 0x4005, 0xC800000000000002},
      {6, 0x4012, 0xF424000000000004},    {7, 0x4016, 0x9896800000000002},
      {14, 0x402D, 0xB5E620F480000001},   {15, 0x4030, 0xE35FA931A0000001},
      {17, 0x4037, 0xB1A2BC2EC5000002},   {18, 0x403A, 0xDE0B6B3A76400002},
      {19, 0x403E, 0x8AC7230489E80001},   {25, 0x4052, 0x84595161401484A0},
      {27, 0x4058, 0xCECB8F27F4200F3C},   {100, 0x414B, 0x924D692CA61BE75A},
      {154, 0x41FE, 0xBEEEFB584AFF8608},  {155, 0x4201, 0xEEAABA2E5DBF678A},
  };
  for (const Row& row : rows) {
    const Real10& entry = PowerTable[155 - row.power];
    EXPECT_EQ(entry.signExponent, row.signExponent) << "10^" << row.power;
    EXPECT_EQ(entry.significand, row.significand) << "10^" << row.power;
  }
}

TEST(PowerTable, EqualsTheExactIntegerModelOfTheChain) {
  BuildByFirstCall();
  const Real10 ten{0xA000000000000000, 0x4002};
  const Real10 tenPlus{0xA000000000000002, 0x4002};
  const uint32_t pattern = 0xFFFFFE7F;
  Real10 a{0xC7CABA6E7C5382C9, 0x3E20};
  int countdown = 3, cursor = 31, bSteps = 0;
  for (int power = -143; power <= 155; ++power) {
    if (--countdown >= 0) {
      a = ModelMultiply(a, ten);
    } else {
      a = ModelMultiply(a, tenPlus);
      countdown = ((pattern >> cursor) & 1) ? 4 : 2;
      cursor = (cursor + 31) % 32;
      ++bSteps;
    }
    EXPECT_EQ(PowerTable[155 - power], a) << "10^" << power;
  }
  EXPECT_EQ(bSteps, 61);
}

TEST(PowerTable, SecondBuildGivesTheSameEntries) {
  BuildByFirstCall();
  Real10 first[PowerTableSize];
  std::memcpy(first, PowerTable, sizeof first);
  std::memset(PowerTable, 0, sizeof PowerTable);
  EXPECT_EQ(Convert(Pi, "%7f"), "3.141593");  // rebuilds, then converts with it
  EXPECT_EQ(std::memcmp(first, PowerTable, sizeof first), 0);
}

TEST(Str, DriverTexts) {
  struct Row {
    const Real10& value;
    const char* format;
    const char* text;
  };
  const Row rows[] = {
      {Pi, "%If\\ncrt\\t", "3.14159265358979324\r\ncrt\t"},
      {Log2E, "%If\\ncrt\\t", "1.44269504088896341\r\ncrt\t"},
      {Log2Ten, "%If\\ncrt\\t", "3.32192809488736235\r\ncrt\t"},
      {Log10Two, "%If\\ncrt\\t", "0.301029995663981195\r\ncrt\t"},
      {Ln2, "%Jf\\ncrt\\t", "0.6931471805599453095\r\ncrt\t"},
      {Pi, "%7f", "3.141593"},
      {Pi, "\\t%7f", "\t3.141593"},
  };
  for (const Row& row : rows) EXPECT_EQ(Convert(row.value, row.format), row.text) << row.format;
  EXPECT_EQ(ConvertR8(PiR8, "%Ff"), "3.14159265358979");
}

TEST(Str, FormatsWithPi) {
  struct Row {
    const char* format;
    const char* text;
  };
  const Row rows[] = {
      {FormatPlain, "3.141593"},
      {FormatInteger, "3"},
      {"%7f", "3.141593"},
      {"\\t%7f", "\t3.141593"},
      {"%f\\n\\t", "3.141593\r\n\t"},
      {"%1f", "3.0"},
      {"%9f", "3.14159265"},
      {"%:f", "3.14"},
      {"%@f", "3.14159265"},  // 0x40: count 9
      {"%If", "3.14159265358979324"},
      {"%Kf", "3.141593f"},
      {"%7", "3.141593"},     // a count and no conversion
      {"%7g", "3.141593"},    // a count and another conversion
      {"%7f ", "3.141593 "},  // a count, 'f' and a trailing text
      {"", "3.141593"},       // nothing: read no byte past its zero
      {"%", "3.141593"},
      {"%0f", "3.141593f"},
      {"x%%y", "x3.141593y"},
      {"a\\xb%f", "a\\xb3.141593"},
      {"\\n%f\\nabc\\\\n", "\r\n3.141593\r\nabc\\\r\n"},
      {"%7i", "3.141593"},
      {"%i%", "3%"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(Convert(Pi, row.format), row.text) << (row.format > FormatInteger ? row.format : "");
}

TEST(Str, FormatsWithOtherValues) {
  struct Row {
    const char* value;
    const char* format;
    const char* text;
  };
  const Row rows[] = {
      {"3.14159", "abc\\tdef%3fxyz\\n", "abc\tdef3.14xyz\r\n"},
      {"123.456", "%i", "123"},
      {"123.456", "%if", "123f"},
      {"123.456", "%7i", "123.4560"},
      {"-0.5", "%i\\t", "-0\t"},
      {"0", "%i", "0"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(Convert(NearestReal10(row.value), row.format), row.text) << row.value << " " << row.format;
  const Real10 zero{0, 0};
  EXPECT_EQ(Convert(zero, FormatInteger), "0");
  EXPECT_EQ(ResultBuf[1], '\0');
}

// Formats without '%', or that end inside the specifier: the leading text and the number (with
// the count given so far), and nothing read past the format's zero.
TEST(Str, IncompleteFormats) {
  struct Row {
    const char* format;
    const char* text;
  };
  const Row rows[] = {
      {"abc", "abc3.141593"}, {"abc\\", "abc\\3.141593"}, {"%", "3.141593"},
      {"ab%", "ab3.141593"},  {"ab%3", "ab3.14"},         {"ab%i", "ab3"},
      {"", "3.141593"},
  };
  for (const Row& row : rows) {
    // The format is placed at the end of a page-like block followed by bytes that would
    // show if they were read as format text.
    char storage[64];
    std::memset(storage, 'Z', sizeof storage);
    std::strcpy(storage, row.format);
    EXPECT_EQ(Convert(Pi, storage), row.text) << row.format;
    EXPECT_TRUE(StrFormatFits(storage)) << row.format;
  }
}

TEST(Str, TellsWhichCharacterItSkipsAsTheConversion) {
  struct Row {
    const char* format;
    int skipped;  // offset of the skipped character, -1 for none
  };
  const Row rows[] = {
      {"%f", 1},   {"%7f", 2},     {"%Jx", 2},  {"%.3f", 1}, {"%10f", 2},   {"%%", 1},
      {"ab\\t%If\\n", 6}, {"x%:y", 3}, {"%i", -1}, {"%7i", 2}, {"%", -1}, {"%3", -1},
      {"abc", -1}, {"", -1},
  };
  for (const Row& row : rows) {
    const char* skipped = StrConversionCharacter(row.format);
    EXPECT_EQ(skipped == nullptr ? -1 : static_cast<int>(skipped - row.format), row.skipped) << row.format;
  }
  EXPECT_EQ(StrConversionCharacter(FormatPlain), nullptr);
  EXPECT_EQ(StrConversionCharacter(FormatInteger), nullptr);
}

TEST(Str, LiteralTextsThatDoNotFitAreCutAndNeverOverrunResultBuf) {
  const std::size_t leadingRoom = ResultBufSize - 1 - NumberTextMax;
  std::string longest(leadingRoom, 'a');
  std::string fits = longest + "%f";
  EXPECT_TRUE(StrFormatFits(fits.c_str()));
  EXPECT_EQ(Convert(Pi, fits.c_str()), longest + "3.141593");

  std::string tooLong = longest + "b%f";
  EXPECT_FALSE(StrFormatFits(tooLong.c_str()));
  EXPECT_EQ(Convert(Pi, tooLong.c_str()), longest + "3.141593");

  // An escape that would need two bytes where one is left is dropped with all after it.
  std::string escape = std::string(leadingRoom - 1, 'a') + "\\nb%f";
  EXPECT_FALSE(StrFormatFits(escape.c_str()));
  EXPECT_EQ(Convert(Pi, escape.c_str()), std::string(leadingRoom - 1, 'a') + "3.141593");

  // Trailing text: cut where ResultBuf ends, the zero in its last byte.
  std::string trailing = "%f" + std::string(400, 't');
  EXPECT_FALSE(StrFormatFits(trailing.c_str()));
  ResultBuf[ResultBufSize] = 'S';  // the slack bytes are never written
  const std::string text = Convert(Pi, trailing.c_str());
  EXPECT_EQ(text, "3.141593" + std::string(ResultBufSize - 1 - 8, 't'));
  EXPECT_EQ(ResultBuf[ResultBufSize - 1], '\0');
  EXPECT_EQ(ResultBuf[ResultBufSize], 'S');

  // Room for the longest number text whatever the literal texts: both halves at the limit.
  std::string both = std::string(100, 'a') + "%Jf" + std::string(leadingRoom - 100, 'b');
  EXPECT_TRUE(StrFormatFits(both.c_str()));
  std::string bothPlusOne = both + "\\t";
  EXPECT_FALSE(StrFormatFits(bothPlusOne.c_str()));
  const Real10 longestNumber{0x8000000000000001, 0x8000 | 0x0001};  // about -3.4e-4932
  const std::string longestText = Convert(longestNumber, both.c_str());
  // 27 characters; beyond the table's range the 17th to 19th digits may be off (true value
  // -3.3621031431120935066e-4932).
  ASSERT_EQ(longestText.size(), 100 + 27 + (leadingRoom - 100));
  EXPECT_EQ(longestText.substr(0, 117), std::string(100, 'a') + "-3.36210314311209");
  EXPECT_EQ(longestText.substr(121), "e-4932" + std::string(leadingRoom - 100, 'b'));
  EXPECT_TRUE(StrFormatFits(FormatPlain));
  EXPECT_TRUE(StrFormatFits(FormatInteger));
}

TEST(Str, Operands) {
  const float tenth4 = 0.1f;
  ArgSlots[0] = reinterpret_cast<uintptr_t>(&tenth4);
  EXPECT_EQ(Call("%If", 0x08), "0.100000001490116119");

  const int64_t big = 1234567890123456789;
  ArgSlots[0] = reinterpret_cast<uintptr_t>(&big);
  EXPECT_EQ(Call("%Jf", 0x30), "1234567890123456789.0");
  const int64_t minusFive = -5;
  ArgSlots[0] = reinterpret_cast<uintptr_t>(&minusFive);
  EXPECT_EQ(Call(FormatInteger, 0x30), "-5");

  ArgSlots[0] = static_cast<uint32_t>(-12345);
  EXPECT_EQ(Call(FormatInteger, 0), "-12345");
  ArgSlots[0] = static_cast<uint32_t>(-12345);
  EXPECT_EQ(Call("%f", 0), "-12345.00");

  struct Pair {
    int32_t below, top;
    uint32_t descriptor;
    const char* format;
    const char* text;
  };
  const Pair pairs[] = {
      {1, 3, 0x100, "%If", "0.333333333333333333"},
      {2, 3, 0x100, "%If", "0.666666666666666667"},
      {1, 3, 0x080, "%f", "-2.000000"},
      {1, 3, 0x040, "%f", "4.000000"},
      {7, 3, 0x0C0, "%f", "21.00000"},
      {-7, 2, 0x100, "%f", "-3.500000"},
  };
  for (const Pair& pair : pairs) {
    ArgSlots[0] = static_cast<uint32_t>(pair.below);
    ArgSlots[1] = static_cast<uint32_t>(pair.top);
    EXPECT_EQ(Call(pair.format, pair.descriptor), pair.text) << pair.descriptor;
  }

  ArgSlots[0] = reinterpret_cast<uintptr_t>(&Pi);
  ArgSlots[1] = 1;
  EXPECT_EQ(Call(FormatPlain, 0x818), "-3.141593");

  const double tenth = 0.1, fifth = 0.2;
  ArgSlots[0] = reinterpret_cast<uintptr_t>(&tenth);
  ArgSlots[1] = reinterpret_cast<uintptr_t>(&fifth);
  EXPECT_EQ(Call("%Hf", 0x450), "0.30000000000000002");

  EXPECT_EQ(Call("%f", 0x18), "0.0");  // empty list
}

// Lists that do not reduce to one value on the x87 stack: the documented reading.
TEST(Str, IrregularLists) {
  // Operand 0's operator is not read: 0x1C is REAL10 with "divide".
  ArgSlots[0] = reinterpret_cast<uintptr_t>(&Pi);
  EXPECT_EQ(Call("%f", 0x1C), "3.141593");
  // A later operand without an operator replaces the result so far: 5, then 7 (kind 0, op 5).
  ArgSlots[0] = 5;
  ArgSlots[1] = 7;
  EXPECT_EQ(Call("%f", 0x05 << 6), "7.000000");
  // A load-nothing operand negates the result so far; its operator is not read.
  ArgSlots[0] = 5;
  ArgSlots[1] = 1;
  EXPECT_EQ(Call("%f", 0x3C << 6), "-5.000000");
  // A list that starts with one negates zero.
  ArgSlots[0] = 1;
  EXPECT_EQ(Call("%f", 0x20), "0.0");
  // Five operands: ((((1 + 2) * 3) - 4) / 2) = 2.5; the sixth slot is never read.
  ArgSlots[0] = 1;
  ArgSlots[1] = 2;
  ArgSlots[2] = 3;
  ArgSlots[3] = 4;
  ArgSlots[4] = 2;
  EXPECT_EQ(Call("%f", (0x01 << 6) | (0x03 << 12) | (0x02 << 18) | (0x04 << 24)), "2.500000");
}

TEST(Str, ValueTable) {
  struct Row {
    const char* value;
    const char* format;
    const char* text;
  };
  const Row rows[] = {
      {"0", "%f", "0.0"},
      {"-3", "%f", "-3.000000"},
      {"0.5", "%f", "0.5000000"},
      {"0.3", "%f", "0.3000000"},
      {"0.03", "%f", "0.03000000"},
      {"0.001", "%f", "0.001000000"},
      {"0.0012345", "%f", "0.001234500"},
      {"0.00012345", "%f", "1.234500e-04"},
      {"1", "%f", "1.000000"},
      {"4.2", "%f", "4.200000"},
      {"10", "%f", "10.00000"},
      {"100", "%f", "100.0000"},
      {"123456.789", "%f", "123456.8"},
      {"1234567.89", "%f", "1234568.0"},
      {"1000000", "%f", "1000000.0"},
      {"10000000", "%f", "1.000000e+07"},
      {"12345678.9", "%f", "1.234568e+07"},
      {"9.9999999", "%f", "1.0000000e+01"},
      {"99.999999", "%f", "100.00000"},
      {"9999999.9", "%f", "10000000.0"},
      {"9.9999999e-5", "%f", "1.0000000e-04"},
      {"9.99999999e-4", "%f", "1.0000000e-03"},
      {"1e-5", "%f", "1.000000e-05"},
      {"1.5e-7", "%f", "1.500000e-07"},
      {"-1.23456e-12", "%f", "-1.234560e-12"},
      {"1.23456e123", "%f", "1.234560e+123"},
      {"1e100", "%f", "1.000000e+100"},
      {"1e-100", "%f", "1.000000e-100"},
      {"1e149", "%f", "1.000000e+149"},
      {"1e-149", "%f", "1.000000e-149"},
      {"3.14159", "%1f", "3.0"},
      {"1e20", "%1f", "1.0e+20"},
      {"4.2e-7", "%1f", "4.0e-07"},
      {"9.5", "%1f", "1.0e+01"},  // t = 10 exactly: the carry
      {"1e18", "%Jf", "1000000000000000000.0"},
      {"-1e18", "%Jf", "-1000000000000000000.0"},
      {"9.2e18", "%Jf", "9200000000000000000.0"},
      {"123.456", "%i", "123"},
      {"-7.9", "%i", "-7"},
      {"-0.5", "%i", "-0"},
      {"9.2e18", "%i", "9200000000000000000"},
      {"0", "%i", "0"},
      {"-0", "%f", "0.0"},
      {"nan", "%f", "0.0"},
      {"-nan", "%i", "0"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(Convert(NearestReal10(row.value), row.format), row.text) << row.value << " " << row.format;
}

// The estimate is one too high just below a power of ten; the digits are those of the value
// scaled one power higher, in the layout of the lowered exponent, not a '9' put in front of one
// digit too few (which would write 0.999999999999999889 as "9.99999999999999989e-01", a text
// nearer to 1 than to the value).
TEST(Str, TooHighEstimateInTheExponentLayoutGivesTheTrueDigits) {
  std::memset(ResultBuf, '#', ResultBufSize);
  EXPECT_EQ(ConvertR8(0.9999999999999999, "%If"), "0.999999999999999889");
  EXPECT_EQ(ConvertR8(9.999999999999999e-5, "%If"), "9.99999999999999912e-05");
  EXPECT_EQ(ConvertR8(9.999999999999999e22, "%If"), "9.99999999999999916e+22");
}

// Where Str mends its own steps: carries into a new layout, the digits that reach 2^63, integer
// mode beyond 2^63, values beyond the table. Each value's true digits are given in the comment.
TEST(Str, MendedTexts) {
  struct Row {
    const char* value;
    const char* format;
    const char* text;
  };
  const Row rows[] = {
      // Carry in the "0." layout: 1, 0.1, 0.01 in their own layouts.
      {"0.99999999", "%f", "1.0000000"},
      {"0.099999999", "%f", "0.10000000"},
      {"0.0099999999", "%f", "0.010000000"},
      {"-0.99999999", "%3f", "-1.000"},
      // 19 digits from 2^63 on: 9.5 * (10^18 + 1/8) rounded down is 9500000000000000001.
      {"9.5", "%Jf", "9.500000000000000001"},
      {"-9.5", "%Jf", "-9.500000000000000001"},
      {"9.3e18", "%Jf", "9300000000000000000.0"},
      // Integer mode from 2^63 on; from 2^64 the "%Jf" text.
      {"9223372036854775808", "%i", "9223372036854775808"},
      {"18446744073709551615", "%i", "18446744073709551615"},
      {"-1.5e19", "%i", "-15000000000000000000"},
      {"1e30", "%i", "1.000000000000000000e+30"},
      // Beyond the table's range: 1e-4950 is the denormal 3 * 2^-16445 = 1.0935...e-4950.
      {"1e150", "%f", "1.000000e+150"},
      {"1e-150", "%f", "1.000000e-150"},
      {"1e308", "%f", "1.000000e+308"},
      {"4.9406564584124654e-324", "%f", "4.940656e-324"},
      {"1e4000", "%f", "1.000000e+4000"},
      {"-1e-4000", "%f", "-1.000000e-4000"},
      {"1e-4950", "%f", "1.093560e-4950"},
      {"1.18973149535723176502e4932", "%F", "1.18973149535723e+4932"},
      {"9.99999999e200", "%f", "1.000000e+201"},
      {"inf", "%f", "1.#INF"},
      {"-inf", "%f", "-1.#INF"},
      {"inf", "%i", "1.#INF"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(Convert(NearestReal10(row.value), row.format), row.text) << row.value << " " << row.format;
}

TEST(Str, TooHighEstimateOutsideTheExponentLayoutIsScaledAgain) {
  struct Row {
    double value;
    const char* format;
    const char* text;  // true digits: 99.99999999999998578..., 0.09999999999999999167...,
  };                   // 9.99999999999999999e-4: 0.000999999999999999912...
  const Row rows[] = {
      {99.99999999999999, "%If", "99.9999999999999858"},
      {0.09999999999999999, "%If", "0.0999999999999999917"},
      {0.0009999999999999998, "%Hf", "9.9999999999999980e-04"},
      {9.999999999999999, "%Jf", "9.999999999999998224"},
  };
  for (const Row& row : rows) {
    std::memset(ResultBuf, '#', ResultBufSize);  // a stale byte would show
    EXPECT_EQ(ConvertR8(row.value, row.format), row.text) << row.format;
  }
}

TEST(Str, ControlWordOfOtherCallersComesBack) {
  const uint16_t original = ControlWord();
  const uint16_t words[] = {0x037F, 0x077F, 0x0B7F, 0x0F7F, 0x027F, 0x007F, 0x0C7F};
  for (uint16_t word : words) {
    LoadControlWord(word);
    const std::string text = Convert(Pi, "%If");
    const uint16_t after = ControlWord();
    LoadControlWord(original);
    EXPECT_EQ(after, word);
    // Round down is already the working mode of a round-to-nearest caller.
    if ((word & 0x0C00) == 0x0400 || (word & 0x0C00) == 0) {
      EXPECT_EQ(text, "3.14159265358979324");
    }
  }
}

const Real10* StackedOperand;  // what the routine called under the caller's stack converts

void StrOfStackedOperand() {
  if (StackedOperand) ArgSlots[0] = reinterpret_cast<uintptr_t>(StackedOperand);
  Str("%f", 0x18);
}

TEST(Str, KeepsTheCallersRegisterStack) {
  BuildByFirstCall();
  const Real10 value = NearestReal10("123.456");
  struct Row {
    int pushed;
    bool withOperand;
    const char* text;
    int kept;  // values 1001.. still in ST(0).. afterwards
  };
  const Row rows[] = {
      {7, true, "123.4560", 6},
      {7, false, "0.0", 6},
      {6, false, "0.0", 6},
      {6, true, "123.4560", 6},
      {2, true, "123.4560", 2},
  };
  for (const Row& row : rows) {
    StackedOperand = row.withOperand ? &value : nullptr;
    const FxSaveArea area = CallWithX87Stack(0x037F, row.pushed, StrOfStackedOperand);
    EXPECT_EQ(std::string(ResultBuf), row.text);
    EXPECT_EQ(ArgSlots[0], 0u);
    ExpectCallersStack(area, 0x037F, row.pushed, row.kept);
  }
}

}  // namespace

namespace {

// The decade test that spares Str the logarithm must give the logarithm's exponent everywhere,
// above all next to the powers of ten and the table's entries, where the two could part.
bool SameExponent(const Real10& v) {
  const int fast = ExponentOf(v);
  const int reference = EstimateExponent(v);
  if (fast != reference)
    ADD_FAILURE() << std::hex << v.signExponent << ':' << v.significand << std::dec << " gives "
                  << fast << ", the logarithm " << reference;
  return fast == reference;
}

// Steps a normal REAL10 by `units` in the last place, across binades.
Real10 Step(Real10 v, int64_t units) {
  UInt128 key = (static_cast<UInt128>(v.signExponent) << 63) | (v.significand & 0x7FFFFFFFFFFFFFFF);
  key += units;
  return Real10{static_cast<uint64_t>(key & 0x7FFFFFFFFFFFFFFF) | 0x8000000000000000,
                static_cast<uint16_t>(key >> 63)};
}

// Both sides of `centre`, from one unit to 2^40 units away, across the decade test's margin.
int MismatchesAround(const Real10& centre) {
  constexpr int64_t One = 1;
  int mismatches = 0;
  for (int64_t units : {int64_t{0}, One, int64_t{2}, int64_t{3}, int64_t{7}, int64_t{8}, int64_t{64},
                        int64_t{1000}, (One << 23) - 1, One << 23, (One << 24) - 1, One << 24,
                        (One << 24) + 1, One << 25, One << 40}) {
    mismatches += !SameExponent(Step(centre, units));
    mismatches += !SameExponent(Step(centre, -units));
  }
  return mismatches;
}

uint64_t NextRandom(uint64_t& state) {
  state = state * 6364136223846793005 + 1442695040888963407;
  return state;
}

// Runs body() under Str's working control word, after a call that builds the table.
template <typename Body>
void UnderWorkingControlWord(Body body) {
  const Real10 one{0x8000000000000000, 0x3FFF};
  ArgSlots[0] = reinterpret_cast<uintptr_t>(&one);
  Str("%f", 0x18);
  const uint16_t caller = ControlWord();
  LoadControlWord(static_cast<uint16_t>(caller | 0x0700));
  body();
  LoadControlWord(caller);
}

TEST(ExponentEstimate, DecadeTestAgreesWithTheLogarithm) {
  UnderWorkingControlWord([] {
    int mismatches = 0;
    for (int p = -143; p <= 155; ++p) {
      char decimal[16];
      std::snprintf(decimal, sizeof decimal, "1e%d", p);
      for (const Real10& centre : {PowerTable[155 - p], NearestReal10(decimal)}) mismatches += MismatchesAround(centre);
    }
    uint64_t state = 0x9E3779B97F4A7C15;
    for (int i = 0; i < 2000000 && mismatches <= 20; ++i) {
      const uint64_t significand = (NextRandom(state) >> 1) | 0x8000000000000000;
      const auto exponent = static_cast<uint16_t>(0x3FFF - 520 + (NextRandom(state) >> 33) % 1060);
      mismatches += !SameExponent(Real10{significand, exponent});
    }
    EXPECT_EQ(mismatches, 0);
  });
}

// Over the whole REAL10 range, where the logarithm's product is large enough for its rounding to
// matter: around every power of ten from the smallest denormals to the largest normals (the
// power's leading 64 bits, denormals shifted into place), and seeded values of every exponent
// field, denormals and pseudo-denormals included.
TEST(ExponentEstimate, DecadeTestAgreesWithTheLogarithmOverTheWholeRange) {
  UnderWorkingControlWord([] {
    int mismatches = 0;
    for (int p = PowerMin; p <= 4932 && mismatches <= 20; ++p) {
      const int field = BinadeOfPowerOfTen(p) + Real10Bias;
      const uint64_t leading = PowerOfTen(p).high;
      if (field >= 1) {
        mismatches += MismatchesAround(Real10{leading, static_cast<uint16_t>(field)});
        continue;
      }
      if (1 - field >= 64) continue;  // below the smallest denormal
      const uint64_t denormal = leading >> (1 - field);
      for (uint64_t near : {denormal - 1, denormal, denormal + 1}) {
        if (near != 0) mismatches += !SameExponent(Real10{near, 0});
      }
    }
    uint64_t state = 0x2545F4914F6CDD1D;
    for (int i = 0; i < 2000000 && mismatches <= 20; ++i) {
      const uint64_t bits = NextRandom(state);
      const auto field = static_cast<uint16_t>((NextRandom(state) >> 33) % 0x7FFF);
      const uint64_t significand = field == 0 ? bits >> (bits & 63) : bits | 0x8000000000000000;
      if (significand != 0) mismatches += !SameExponent(Real10{significand, field});
    }
    EXPECT_EQ(mismatches, 0);
  });
}

}  // namespace
