// The reader of a person's value texts, called directly: each type's forms, limits and refusals.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "values/value_reader.h"

using namespace floatbench;

namespace {

constexpr ValueType Real10Type = ValueType::Real10, Real8Type = ValueType::Real8,
                    Real4Type = ValueType::Real4, Int32Type = ValueType::Int32,
                    Int64Type = ValueType::Int64, UInt64Type = ValueType::UInt64;

// The bits of the value's member of the type, as one word (REAL10: the exponent word above the
// significand's low 48 bits does not fit, so REAL10 cases compare the Real10 itself).
uint64_t BitsOfMember(ValueType type, const Value& value) {
  switch (type) {
    case ValueType::Real8: return std::bit_cast<uint64_t>(value.real8);
    case ValueType::Real4: return std::bit_cast<uint32_t>(value.real4);
    case ValueType::Int32: return static_cast<uint32_t>(value.int32);
    case ValueType::Int64: return static_cast<uint64_t>(value.int64);
    default: return value.uint64;
  }
}

const char* Read(const std::string& text, ValueType type, Value& value) {
  return ParseValue(text.data(), text.size(), type, value);
}

TEST(ValueReader, TakesEachFormOfEachType) {
  struct Case {
    const char* text;
    ValueType type;
    uint64_t bits;
  };
  const Case cases[] = {
      // Decimals, each rounded to the nearest value of its own type (no double rounding).
      {"0.1", Real8Type, 0x3FB999999999999A},
      {"0.1", Real4Type, 0x3DCCCCCD},
      {"-1.5e-5", Real8Type, 0xBEEF75104D551D69},
      {"+2", Real8Type, 0x4000000000000000},
      {".5", Real8Type, 0x3FE0000000000000},
      {"5.", Real8Type, 0x4014000000000000},
      {"1E2", Real8Type, 0x4059000000000000},
      {"-0", Real8Type, 0x8000000000000000},
      {"9007199254740993", Real8Type, 0x4340000000000000},          // a tie: to even, 2^53
      {"9007199254740993.000001", Real8Type, 0x4340000000000001},   // past it: up
      {"1.000000059604644775400625", Real4Type, 0x3F800001},        // REAL8 would give 1
      {"1.7976931348623157e308", Real8Type, 0x7FEFFFFFFFFFFFFF},    // the largest finite
      {"4.9406564584124654e-324", Real8Type, 0x0000000000000001},   // the smallest subnormal
      {"1e-400", Real8Type, 0x0000000000000000},                    // below it: zero
      // Infinities and the default quiet NaN, spelt as printf writes them and people type
      // them: any case, an optional sign, "infinity" in full.
      {"inf", Real8Type, 0x7FF0000000000000},
      {"-inf", Real4Type, 0xFF800000},
      {"nan", Real8Type, 0x7FF8000000000000},
      {"nan", Real4Type, 0x7FC00000},
      {"INF", Real8Type, 0x7FF0000000000000},
      {"+Inf", Real8Type, 0x7FF0000000000000},
      {"Infinity", Real8Type, 0x7FF0000000000000},
      {"-INFINITY", Real8Type, 0xFFF0000000000000},
      {"-infinity", Real4Type, 0xFF800000},
      {"NaN", Real8Type, 0x7FF8000000000000},
      {"-nan", Real8Type, 0xFFF8000000000000},
      {"+NAN", Real8Type, 0x7FF8000000000000},
      {"-NaN", Real4Type, 0xFFC00000},
      // Exact bit patterns, either case.
      {"0x400921FB54442D18", Real8Type, 0x400921FB54442D18},
      {"0X7ff0000000000001", Real8Type, 0x7FF0000000000001},
      {"0x3DCCCCCD", Real4Type, 0x3DCCCCCD},
      // Integers: decimal within the range, or the two's-complement bits in 1 to 8 or 16 digits.
      {"-2147483648", Int32Type, 0x80000000},
      {"2147483647", Int32Type, 0x7FFFFFFF},
      {"+7", Int32Type, 7},
      {"-0", Int32Type, 0},
      {"0xFFFFFFFF", Int32Type, 0xFFFFFFFF},
      {"0x7b", Int32Type, 123},
      {"-9223372036854775808", Int64Type, 0x8000000000000000},
      {"9223372036854775807", Int64Type, 0x7FFFFFFFFFFFFFFF},
      {"0xFFFFFFFFFFFFFFFB", Int64Type, 0xFFFFFFFFFFFFFFFB},
      {"18446744073709551615", UInt64Type, 0xFFFFFFFFFFFFFFFF},
      {"-0", UInt64Type, 0},
      {"0x1", UInt64Type, 1},
  };
  for (const Case& c : cases) {
    Value value{};
    EXPECT_EQ(Read(c.text, c.type, value), nullptr) << c.text;
    EXPECT_EQ(BitsOfMember(c.type, value), c.bits) << c.text;
  }
}

TEST(ValueReader, TakesReal10sExactly) {
  struct Case {
    const char* text;
    Real10 real10;
  };
  const Case cases[] = {
      {"0.1", {0xCCCCCCCCCCCCCCCD, 0x3FFB}},
      {"3.14159265358979323846", {0xC90FDAA22168C235, 0x4000}},
      {"18446744073709551617", {0x8000000000000000, 0x403F}},  // 2^64 + 1, a tie: to even
      {"inf", {0x8000000000000000, 0x7FFF}},
      {"-inf", {0x8000000000000000, 0xFFFF}},
      {"nan", {0xC000000000000000, 0x7FFF}},  // the quiet NaN: the bit below the integer bit
      {"-NaN", {0xC000000000000000, 0xFFFF}},
      {"Infinity", {0x8000000000000000, 0x7FFF}},
      {"0x4000C90FDAA22168C235", {0xC90FDAA22168C235, 0x4000}},
      {"0x3FFBcccccccccccccccd", {0xCCCCCCCCCCCCCCCD, 0x3FFB}},
      {"0x00000000000000000001", {0x0000000000000001, 0x0000}},
  };
  for (const Case& c : cases) {
    Value value{};
    EXPECT_EQ(Read(c.text, Real10Type, value), nullptr) << c.text;
    EXPECT_EQ(value.real10.significand, c.real10.significand) << c.text;
    EXPECT_EQ(value.real10.signExponent, c.real10.signExponent) << c.text;
  }
}

TEST(ValueReader, RefusesWithTheReasonAndLeavesTheValueAlone) {
  const std::string NotANumber = "not a number (a decimal number, inf, infinity, nan or 0x bits)";
  const std::string NotAnInteger = "not an integer (decimal digits, or 0x and hex digits)";
  struct Case {
    std::string text;
    ValueType type;
    std::string problem;
  };
  const Case cases[] = {
      {"", Real8Type, "empty"},
      {"", Int32Type, "empty"},
      {std::string(4097, '1'), Real8Type, "longer than 4096 characters"},
      {"1,5", Real8Type, NotANumber},
      {" 1", Real8Type, NotANumber},
      {"1 ", Real8Type, NotANumber},
      {"infinite", Real8Type, NotANumber},
      {"in", Real8Type, NotANumber},
      {"+-inf", Real8Type, NotANumber},
      {"--nan", Real8Type, NotANumber},
      {"nan(1)", Real8Type, NotANumber},
      {"NaNs", Real8Type, NotANumber},
      {"inf ", Real8Type, NotANumber},
      {"\xC9NF", Real8Type, NotANumber},  // a byte that is 'I' with bit 7 set
      {".", Real8Type, NotANumber},
      {"-", Real8Type, NotANumber},
      {"1e", Real8Type, NotANumber},
      {"1e+", Real8Type, NotANumber},
      {"1.5.2", Real8Type, NotANumber},
      {"0x1p3", Real8Type, "a REAL8 bit pattern is 0x and exactly 16 hex digits"},
      {"0x", Real8Type, "a REAL8 bit pattern is 0x and exactly 16 hex digits"},
      {"0x400921FB54442D1G", Real8Type, "a REAL8 bit pattern is 0x and exactly 16 hex digits"},
      {"0x3DCCCCCD", Real8Type, "a REAL8 bit pattern is 0x and exactly 16 hex digits"},
      {"0x400921FB54442D18", Real4Type, "a REAL4 bit pattern is 0x and exactly 8 hex digits"},
      {"0x400921FB54442D18", Real10Type, "a REAL10 bit pattern is 0x and exactly 20 hex digits"},
      {"1e309", Real8Type, "beyond the range of REAL8"},
      {"-1.8e308", Real8Type, "beyond the range of REAL8"},
      {"1.7976931348623159e308", Real8Type, "beyond the range of REAL8"},  // rounds up to inf
      {"3.5e38", Real4Type, "beyond the range of REAL4"},
      {"1e5000", Real10Type, "beyond the range of REAL10"},
      {"1" + std::string(4095, '0'), Real8Type, "beyond the range of REAL8"},
      {"2147483648", Int32Type, "out of the range of int32 (-2147483648 to 2147483647)"},
      {"-2147483649", Int32Type, "out of the range of int32 (-2147483648 to 2147483647)"},
      {"0x100000000", Int32Type, "an int32 in hex is 0x and 1 to 8 hex digits"},
      {"0x", Int32Type, "an int32 in hex is 0x and 1 to 8 hex digits"},
      {"9223372036854775808", Int64Type,
       "out of the range of int64 (-9223372036854775808 to 9223372036854775807)"},
      {"0x1FFFFFFFFFFFFFFFF", Int64Type, "an int64 in hex is 0x and 1 to 16 hex digits"},
      {"-1", UInt64Type, "out of the range of uint64 (0 to 18446744073709551615)"},
      {"18446744073709551616", UInt64Type, "out of the range of uint64 (0 to 18446744073709551615)"},
      {"99999999999999999999999", UInt64Type, "out of the range of uint64 (0 to 18446744073709551615)"},
      {"1.5", Int32Type, NotAnInteger},
      {"inf", Int32Type, NotAnInteger},
      {"-NaN", Int64Type, NotAnInteger},
      {"-", Int32Type, NotAnInteger},
      {"12a", Int64Type, NotAnInteger},
      {" 7", UInt64Type, NotAnInteger},
  };
  for (const Case& c : cases) {
    Value value;
    std::memset(&value, 0xA5, sizeof value);
    Value untouched;
    std::memset(&untouched, 0xA5, sizeof untouched);
    const char* problem = Read(c.text, c.type, value);
    ASSERT_NE(problem, nullptr) << c.text.substr(0, 40);
    EXPECT_EQ(problem, c.problem) << c.text.substr(0, 40);
    EXPECT_EQ(std::memcmp(&value, &untouched, sizeof value), 0) << c.text.substr(0, 40);
  }
}

// Every byte in every place of a bit pattern (and of an integer's hex digits, 1 to 16 of them)
// against the C++ library's strict hex reader: a hex digit of either case gives its value,
// anything else refuses the pattern.
TEST(ValueReader, EveryByteInEveryPlaceOfTheHexDigits) {
  struct Case {
    ValueType type;
    std::size_t digits;
    const char* problem;
  };
  std::vector<Case> cases = {
      {Real10Type, 20, "a REAL10 bit pattern is 0x and exactly 20 hex digits"},
      {Real8Type, 16, "a REAL8 bit pattern is 0x and exactly 16 hex digits"},
      {Real4Type, 8, "a REAL4 bit pattern is 0x and exactly 8 hex digits"},
  };
  for (std::size_t digits = 1; digits <= 16; ++digits)
    cases.push_back({UInt64Type, digits, "a uint64 in hex is 0x and 1 to 16 hex digits"});
  const std::string base = "0123456789abcDEF7e5A";
  for (const Case& c : cases) {
    for (std::size_t place = 0; place < c.digits; ++place) {
      for (int byte = 0; byte < 256; ++byte) {
        std::string digits = base.substr(0, c.digits);
        digits[place] = static_cast<char>(byte);
        // REAL10: the sign and exponent word, then the significand.
        const std::size_t high = c.digits > 16 ? c.digits - 16 : 0;
        uint64_t highBits = 0, lowBits = 0;
        const char* text = digits.data();
        const auto [highEnd, highError] = std::from_chars(text, text + high, highBits, 16);
        const auto [lowEnd, lowError] = std::from_chars(text + high, text + c.digits, lowBits, 16);
        const bool hex = (high == 0 || (highError == std::errc{} && highEnd == text + high)) &&
                         lowError == std::errc{} && lowEnd == text + c.digits;
        Value value{};
        const char* problem = Read("0x" + digits, c.type, value);
        const std::string shown = "0x" + digits + " at " + std::to_string(place);
        if (!hex) {
          EXPECT_STREQ(problem, c.problem) << shown;
          continue;
        }
        ASSERT_EQ(problem, nullptr) << shown;
        if (c.type == Real10Type) {
          EXPECT_EQ(value.real10.signExponent, highBits) << shown;
          EXPECT_EQ(value.real10.significand, lowBits) << shown;
        } else {
          EXPECT_EQ(BitsOfMember(c.type, value), lowBits) << shown;
        }
      }
    }
  }
}

TEST(ValueReader, ReadsOnlyTheBytesItIsGiven) {
  // No terminator needed: what lies after the length is not read (a line of the input buffer).
  const char text[] = {'1', '2', 'x', '9'};
  Value value{};
  EXPECT_EQ(ParseValue(text, 2, Int32Type, value), nullptr);
  EXPECT_EQ(value.int32, 12);
  EXPECT_EQ(ParseValue(text, 2, Real8Type, value), nullptr);
  EXPECT_EQ(value.real8, 12.0);
  // The longest text taken: 4096 bytes.
  const std::string longest = "0." + std::string(4093, '0') + "1";
  EXPECT_EQ(Read(longest, Real8Type, value), nullptr);
  EXPECT_EQ(value.real8, 0.0);
}

}  // namespace
