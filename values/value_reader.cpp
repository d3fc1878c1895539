// The value reader of the `convert` command: each type's texts, by hand where the C
// library's readers would take more, by strtold/strtod/strtof for the rounding.
#include "values/value_reader.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace floatbench {

namespace {

struct TypeFacts {
  const char* beyondRange;   // a decimal that rounds to infinity
  const char* badPattern;    // "0x" with the wrong digit count
  int patternDigits;         // reals: exactly this many; integers: at most this many
  uint64_t positiveMax;      // integers: largest magnitude of a positive value
  uint64_t negativeMax;      // integers: largest magnitude of a negative value
  const char* outOfRange;
};

// Indexed by ValueType.
constexpr TypeFacts Facts[] = {
    {"beyond the range of REAL10", "a REAL10 bit pattern is 0x and exactly 20 hex digits", 20,
     0, 0, nullptr},
    {"beyond the range of REAL8", "a REAL8 bit pattern is 0x and exactly 16 hex digits", 16, 0,
     0, nullptr},
    {"beyond the range of REAL4", "a REAL4 bit pattern is 0x and exactly 8 hex digits", 8, 0, 0,
     nullptr},
    {nullptr, "an int32 in hex is 0x and 1 to 8 hex digits", 8, 0x7FFFFFFF, 0x80000000,
     "out of the range of int32 (-2147483648 to 2147483647)"},
    {nullptr, "an int64 in hex is 0x and 1 to 16 hex digits", 16, 0x7FFFFFFFFFFFFFFF,
     0x8000000000000000, "out of the range of int64 (-9223372036854775808 to 9223372036854775807)"},
    {nullptr, "a uint64 in hex is 0x and 1 to 16 hex digits", 16, UINT64_MAX, 0,
     "out of the range of uint64 (0 to 18446744073709551615)"},
};

constexpr const char* NotANumber = "not a number (a decimal number, inf, infinity, nan or 0x bits)";
constexpr const char* NotAnInteger = "not an integer (decimal digits, or 0x and hex digits)";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Each byte's value as a hex digit; NotHex (with bits above the digit's four) for the others.
constexpr uint8_t NotHex = 0xF0;

struct HexTable {
  uint8_t value[256];
};

constexpr HexTable MakeHexTable() {
  HexTable table{};
  for (int c = 0; c < 256; ++c)
    table.value[c] = c >= '0' && c <= '9'   ? static_cast<uint8_t>(c - '0')
                     : c >= 'a' && c <= 'f' ? static_cast<uint8_t>(c - 'a' + 10)
                     : c >= 'A' && c <= 'F' ? static_cast<uint8_t>(c - 'A' + 10)
                                            : NotHex;
  return table;
}

constexpr HexTable HexValues = MakeHexTable();

// Whether text[0..length) is the lower-case word in any case.
bool EqualsIgnoringCase(const char* text, std::size_t length, const char* word) {
  if (length != std::strlen(word)) return false;
  for (std::size_t i = 0; i < length; ++i)
    if ((text[i] | 0x20) != word[i]) return false;
  return true;
}

// The hex digits of text[0..length) as one number (length <= 16); false if one is no hex digit
// (bits then undefined). Without a branch per digit, as the digits of a bit pattern are as good
// as random, and four digits at a time, each shifted to its place on its own, so that only one
// step in four waits for the one before.
bool ReadHex(const char* text, std::size_t length, uint64_t& bits) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  const uint8_t* value = HexValues.value;
  unsigned seen = 0;
  uint64_t number = 0;
  std::size_t i = 0;
  for (; i < length % 4; ++i) {  // the digits before the groups of four
    seen |= value[bytes[i]];
    number = number << 4 | value[bytes[i]];
  }
  for (; i < length; i += 4) {
    const unsigned a = value[bytes[i]], b = value[bytes[i + 1]], c = value[bytes[i + 2]],
                   d = value[bytes[i + 3]];
    seen |= a | b | c | d;
    number = number << 16 | (a << 12 | b << 8 | c << 4 | d);
  }
  bits = number;
  return (seen & NotHex) == 0;
}

// [+-]digits[.digits][(e|E)[+-]digits] with at least one digit before the exponent, nothing
// else: the C runtime's readers would also take hex floats, "infinity", blanks and more.
bool IsDecimal(const char* text, std::size_t length) {
  std::size_t i = 0;
  if (i < length && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  for (; i < length && IsDigit(text[i]); ++i) ++digits;
  if (i < length && text[i] == '.')
    for (++i; i < length && IsDigit(text[i]); ++i) ++digits;
  if (digits == 0) return false;
  if (i < length && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < length && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    for (; i < length && IsDigit(text[i]); ++i) ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  return i == length;
}

// "inf", "infinity" or "nan" in any case after an optional sign, as printf writes them and
// people type them; false for anything else.
bool ReadSpecialWord(const char* text, std::size_t length, bool& negative, bool& nan) {
  negative = length > 0 && text[0] == '-';
  const std::size_t sign = length > 0 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  const char* word = text + sign;
  const std::size_t wordLength = length - sign;
  nan = EqualsIgnoringCase(word, wordLength, "nan");
  return nan || EqualsIgnoringCase(word, wordLength, "inf") ||
         EqualsIgnoringCase(word, wordLength, "infinity");
}

const char* ParseReal(const char* text, std::size_t length, ValueType type, Value& value) {
  const TypeFacts& facts = Facts[static_cast<int>(type)];
  bool negative = false, nan = false;
  if (ReadSpecialWord(text, length, negative, nan)) {
    switch (type) {
      case ValueType::Real10:
        // The quiet NaN's significand has the bit below the integer bit set as well.
        value.real10 = MakeReal10(negative, Real10ExponentMask,
                                  Real10IntegerBit | (nan ? Real10IntegerBit >> 1 : 0));
        break;
      case ValueType::Real8:
        value.real8 = std::copysign(nan ? std::nan("") : HUGE_VAL, negative ? -1.0 : 1.0);
        break;
      default:
        value.real4 = std::copysign(nan ? std::nanf("") : HUGE_VALF, negative ? -1.0f : 1.0f);
        break;
    }
    return nullptr;
  }
  if (length >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    const std::size_t digits = length - 2;
    if (digits != static_cast<std::size_t>(facts.patternDigits)) return facts.badPattern;
    uint64_t high = 0, low = 0;
    const std::size_t lowDigits = digits > 16 ? 16 : digits;
    if (!ReadHex(text + 2, digits - lowDigits, high) ||
        !ReadHex(text + 2 + digits - lowDigits, lowDigits, low))
      return facts.badPattern;
    switch (type) {
      case ValueType::Real10:
        value.real10 = Real10{low, static_cast<uint16_t>(high)};
        break;
      case ValueType::Real8:
        std::memcpy(&value.real8, &low, sizeof value.real8);
        break;
      default: {
        const uint32_t bits = static_cast<uint32_t>(low);
        std::memcpy(&value.real4, &bits, sizeof value.real4);
        break;
      }
    }
    return nullptr;
  }
  if (!IsDecimal(text, length)) return NotANumber;
  char terminated[ValueTextMax + 1];
  std::memcpy(terminated, text, length);
  terminated[length] = '\0';
  // Each reader rounds correctly to its own type: no double rounding through a wider one.
  switch (type) {
    case ValueType::Real10: {
      const long double real = std::strtold(terminated, nullptr);
      if (std::isinf(real)) return facts.beyondRange;
      std::memcpy(&value.real10, &real, sizeof value.real10);  // the x87 layout's ten bytes
      break;
    }
    case ValueType::Real8: {
      const double real = std::strtod(terminated, nullptr);
      if (std::isinf(real)) return facts.beyondRange;
      value.real8 = real;
      break;
    }
    default: {
      const float real = std::strtof(terminated, nullptr);
      if (std::isinf(real)) return facts.beyondRange;
      value.real4 = real;
      break;
    }
  }
  return nullptr;
}

const char* ParseInteger(const char* text, std::size_t length, ValueType type, Value& value) {
  const TypeFacts& facts = Facts[static_cast<int>(type)];
  uint64_t bits = 0;
  if (length >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    const std::size_t digits = length - 2;
    if (digits == 0 || digits > static_cast<std::size_t>(facts.patternDigits) ||
        !ReadHex(text + 2, digits, bits))
      return facts.badPattern;
  } else {
    std::size_t i = 0;
    const bool negative = i < length && text[i] == '-';
    if (i < length && (text[i] == '+' || text[i] == '-')) ++i;
    if (i == length) return NotAnInteger;
    uint64_t magnitude = 0;
    bool tooLarge = false;
    for (; i < length; ++i) {
      if (!IsDigit(text[i])) return NotAnInteger;
      const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
      if (magnitude > (UINT64_MAX - digit) / 10) tooLarge = true;
      magnitude = magnitude * 10 + digit;
    }
    if (tooLarge || magnitude > (negative ? facts.negativeMax : facts.positiveMax))
      return facts.outOfRange;
    bits = negative ? 0 - magnitude : magnitude;
  }
  switch (type) {
    case ValueType::Int32:
      value.int32 = static_cast<int32_t>(static_cast<uint32_t>(bits));
      break;
    case ValueType::Int64:
      value.int64 = static_cast<int64_t>(bits);
      break;
    default:
      value.uint64 = bits;
      break;
  }
  return nullptr;
}

}  // namespace

const char* ParseValue(const char* text, std::size_t length, ValueType type, Value& value) {
  if (length == 0) return "empty";
  if (length > ValueTextMax) return "longer than 4096 characters";
  if (type == ValueType::Real10 || type == ValueType::Real8 || type == ValueType::Real4)
    return ParseReal(text, length, type, value);
  return ParseInteger(text, length, type, value);
}

}  // namespace floatbench
