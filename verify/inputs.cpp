// The seeded input mix of floatbench verify.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "verify/inputs.h"

#include "values/splitmix64.h"
#include "judge/reference.h"

namespace floatbench::verify {

namespace {

// Turns a seed, a salt and an index into one test operand that lies in the given range. DrawInput
// picks an input class from the index, Draw builds a candidate of that class from a fresh Random,
// and InRange accepts it or sends the loop on to the next attempt. Candidates come from decimal
// text, from whole numbers or straight from bit patterns, and some are then shifted by a few
// units. Each draw advances the shared Random, so adding, dropping or reordering draws changes the
// inputs a seed produces.
constexpr int Real8Bias = 1023, Real4Bias = 127;
constexpr uint64_t Real8SignBit = uint64_t(1) << 63;
constexpr uint32_t Real4SignBit = uint32_t(1) << 31;

// One stream of random numbers per (seed, salt, index, attempt): no stream depends on another
// input's draws, so any partition of the indices draws the same inputs.
struct Random {
  uint64_t state;
  // Each value is mixed in after a full hash of the ones before it, so seed, salt and index cannot
  // simply cancel each other in the xor. The attempt goes in last, and the first Next() scrambles
  // it.
  Random(uint64_t seed, uint32_t salt, uint64_t index, uint32_t attempt)
      : state(SplitMix64(SplitMix64(SplitMix64(seed) ^ salt) ^ index) ^ attempt) {}
  uint64_t Next() { return state = SplitMix64(state); }
  // A whole number from low to high, both included.
  int Between(int low, int high) { return low + int(Next() % uint64_t(high - low + 1)); }
  bool Coin() { return Next() >> 63; }
};

enum InputClass { Uniform, ShortDecimal, NearHalfway, NearPowerOfTen, WholeNumber, Subnormal };

// An input's index modulo MixSlots selects its entry, so the proportions are fixed rather than
// random: of the 20 entries listed, 8 are Uniform, 3 ShortDecimal, 3 NearHalfway and 2 each of the
// rest.
constexpr InputClass SlotClass[MixSlots] = {
    Uniform,     Uniform,        Uniform,        Uniform,        Uniform,      Uniform,     Uniform,
    Uniform,     ShortDecimal,   ShortDecimal,   ShortDecimal,   NearHalfway,  NearHalfway, NearHalfway,
    NearPowerOfTen, NearPowerOfTen, WholeNumber, WholeNumber,    Subnormal,    Subnormal};

constexpr double Log10Of2 = 0.30102999566398120;

bool InSpans(const InputRange& range, int exponent) {
  for (int i = 0; i < range.spanCount; ++i)
    if (exponent >= range.spans[i].low && exponent <= range.spans[i].high) return true;
  return false;
}

// Marks a failed draw with values InRange turns down: a REAL10 zero is neither normal nor
// subnormal there, and a NaN has the all-ones exponent field, which no span of finite exponents
// contains.
VerifyInput Invalid() { return VerifyInput{{0, 0}, std::nan(""), std::nanf("")}; }

VerifyInput FromText(const InputRange& range, const char* text) {
  VerifyInput input{{0, 0}, 0, 0};
  const char* end = text + std::strlen(text);
  std::from_chars_result result{};
  switch (range.operand) {
    case ValueType::Real10:
      input.real10 = Real10FromText(text);
      return input;
    case ValueType::Real8:
      result = std::from_chars(text, end, input.real8);
      break;
    case ValueType::Real4:
      result = std::from_chars(text, end, input.real4);
      break;
    default: break;  // no row of this command takes the others
  }
  // The whole text must be consumed and the value representable; a decimal that overflows or
  // underflows the type becomes Invalid() and leads to another attempt.
  return result.ec == std::errc() && result.ptr == end ? input : Invalid();
}

// Moves the operand by `units` units in its last place (across a binary power, about so;
// among the REAL10 denormals, whose last place is that of the smallest normal octave, exactly).
VerifyInput Offset(const InputRange& range, VerifyInput input, int64_t units) {
  if (range.operand == ValueType::Real4) {
    uint32_t bits;
    std::memcpy(&bits, &input.real4, sizeof bits);
    const uint32_t sign = bits & Real4SignBit, magnitude = bits & ~Real4SignBit;
    // Units count away from zero for either sign, since the sign bit is set aside. A step that
    // would reach or cross zero is refused: magnitude 3 moved by -3 is invalid. Otherwise plain
    // integer addition carries from fraction into exponent, as 0x3F7FFFFF plus 1 gives 0x3F800000,
    // which is 1.0.
    if (units < 0 && magnitude <= uint64_t(-units)) return Invalid();
    bits = sign | uint32_t(magnitude + uint64_t(units));
    std::memcpy(&input.real4, &bits, sizeof bits);
    return input;
  }
  if (range.operand == ValueType::Real10) {
    Real10& value = input.real10;
    const uint64_t moved = value.significand + uint64_t(units);
    const int field = BiasedExponent(value);
    // Exponent fields 0 and 1 share the same unit, so stepping down from field 1 needs no
    // rescaling, only the field that matches the integer bit: 0x8000000000000000 less 1 becomes
    // 0x7FFFFFFFFFFFFFFF with field 0.
    if (field == 0 || (field == 1 && !(moved & Real10IntegerBit))) {
      if (units < 0 && value.significand <= uint64_t(-units)) return Invalid();
      value = MakeReal10(IsNegative(value), moved & Real10IntegerBit ? 1 : 0, moved);
    } else if (units > 0 && moved < value.significand) {
      // The sum wrapped past 2^64, so the significand is halved with the lost carry put back as
      // the integer bit, and the exponent rises by one. 0xFFFFFFFFFFFFFFFF plus 3 wraps to 2 and
      // becomes 0x8000000000000001.
      value.signExponent = uint16_t(value.signExponent + 1);
      value.significand = Real10IntegerBit | (moved >> 1);
    } else if (units < 0 && !(moved & Real10IntegerBit)) {
      // The integer bit was borrowed away, so doubling restores it and the exponent drops by one:
      // 0x8000000000000000 less 1 ends as 0xFFFFFFFFFFFFFFFE.
      value.signExponent = uint16_t(value.signExponent - 1);
      value.significand = moved << 1;
    } else {
      value.significand = moved;
    }
    return input;
  }
  uint64_t bits;
  std::memcpy(&bits, &input.real8, sizeof bits);
  const uint64_t sign = bits & Real8SignBit, magnitude = bits & ~Real8SignBit;
  if (units < 0 && magnitude <= uint64_t(-units)) return Invalid();
  bits = sign | (magnitude + uint64_t(units));
  std::memcpy(&input.real8, &bits, sizeof bits);
  return input;
}

// A whole number drawn uniformly from the spans taken together; over one span, the draw of
// Random::Between.
int DrawFromSpans(Random& random, const ExponentSpan* spans, int count) {
  // Spans are weighted by their size. For -5..-3 and 10..11 the total is 5; a draw of 3 skips the
  // first span's three values and returns 10. At least one non-empty span is required, or the
  // modulo divides by zero.
  uint64_t total = 0;
  for (int i = 0; i < count; ++i) total += uint64_t(spans[i].high - spans[i].low + 1);
  uint64_t drawn = random.Next() % total;
  for (int i = 0;; ++i) {
    const uint64_t size = uint64_t(spans[i].high - spans[i].low + 1);
    if (drawn < size || i == count - 1) return spans[i].low + int(drawn);
    drawn -= size;
  }
}

int DrawExponent(const InputRange& range, Random& random) {
  return DrawFromSpans(random, range.spans, range.spanCount);
}

// A decimal exponent whose power of ten lies in or next to one of the range's spans.
int DrawDecade(const InputRange& range, Random& random) {
  // Room for two spans, so spanCount must not exceed 2. Binary exponents 10..13 give decades 3..4:
  // 10^3 lies just below 2^10, and 10^4 lies between 2^13 and 2^14. floor, unlike a plain cast,
  // also rounds negative exponents downward.
  ExponentSpan decades[2];
  for (int i = 0; i < range.spanCount; ++i)
    decades[i] = {int(std::floor(range.spans[i].low * Log10Of2)),
                  int(std::floor((range.spans[i].high + 1) * Log10Of2))};
  return DrawFromSpans(random, decades, range.spanCount);
}

VerifyInput DrawUniform(const InputRange& range, Random& random) {
  const uint64_t sign = random.Coin();
  const int exponent = DrawExponent(range, random);
  VerifyInput input{{0, 0}, 0, 0};
  if (range.operand == ValueType::Real10) {
    input.real10 = MakeReal10(sign != 0, exponent + Real10Bias, random.Next() | Real10IntegerBit);
  } else if (range.operand == ValueType::Real8) {
    // The shift leaves 52 random fraction bits below the exponent field. The exponent plus bias
    // must stay within 1..2046 for the result to be a normal number.
    const uint64_t bits = sign << 63 | uint64_t(exponent + Real8Bias) << 52 | random.Next() >> 12;
    std::memcpy(&input.real8, &bits, sizeof bits);
  } else {
    const uint32_t bits = uint32_t(sign << 31 | uint64_t(exponent + Real4Bias) << 23 | random.Next() >> 41);
    std::memcpy(&input.real4, &bits, sizeof bits);
  }
  return input;
}

// Classes that do not apply to the range break out of the switch and end in DrawUniform, which
// draws a sign of its own; the one drawn here is then unused.
VerifyInput Draw(InputClass kind, const InputRange& range, Random& random) {
  char text[64];
  const char* sign = random.Coin() ? "-" : "";
  switch (kind) {
    case Uniform:
      break;
    case ShortDecimal: {
      const int digits = random.Between(1, 6);
      uint64_t lowest = 1;
      for (int i = 1; i < digits; ++i) lowest *= 10;
      // Gives exactly `digits` digits with a nonzero first one: for 3 digits, lowest is 100 and
      // the value falls in 100..999.
      const uint64_t value = lowest + random.Next() % (9 * lowest);
      // Beyond the table: the same digits, the first one at a power of ten of the range.
      const int exponent = range.beyond ? DrawDecade(range, random) - (digits - 1) : -random.Between(0, 8);
      std::snprintf(text, sizeof text, "%s%llue%d", sign, static_cast<unsigned long long>(value), exponent);
      return FromText(range, text);
    }
    case NearHalfway: {
      // The digits, then a 5 one place beyond the last: a halfway point, the first digit at 10^k.
      uint64_t lowest = 1;
      for (int i = 1; i < range.digits; ++i) lowest *= 10;
      const uint64_t value = lowest + random.Next() % (9 * lowest);
      const int decade = DrawDecade(range, random);
      // With 3 digits, value 123 and decade 7 the text is 1235e4, or 1.235e7, midway between
      // 1.23e7 and 1.24e7. The arithmetic above fits 64 bits up to 19 digits.
      std::snprintf(text, sizeof text, "%s%llu5e%d", sign, static_cast<unsigned long long>(value),
                    decade - range.digits);
      return Offset(range, FromText(range, text), random.Between(-4, 4));
    }
    case NearPowerOfTen: {
      std::snprintf(text, sizeof text, "%s1e%d", sign, DrawDecade(range, random));
      // One draw per statement: the operands of one operator may be evaluated in either order.
      const int bits = random.Between(0, 12);
      // Drawing the bit count first favours small distances: 0 bits always gives 0 units, while 12
      // bits gives 0 to 4095.
      const int64_t units = int64_t(random.Next() % (uint64_t(1) << bits));
      return Offset(range, FromText(range, text), random.Coin() ? units : -units);
    }
    case WholeNumber: {
      if (range.beyond) break;
      // The widths are the significand sizes of the three types, so each whole number converts
      // without rounding.
      const int bits = random.Between(1, range.operand == ValueType::Real10  ? 64
                                         : range.operand == ValueType::Real8 ? 53
                                                                           : 24);
      // Forces the top bit so the number has exactly `bits` bits: with 5 bits the result is
      // 16..31. Starting at 1 keeps the shift below 64.
      const uint64_t value = (random.Next() >> (64 - bits)) | uint64_t(1) << (bits - 1);
      VerifyInput input{{0, 0}, 0, 0};
      // REAL10 needs its leading one in the integer bit: 5 has 3 bits, so it is shifted left by 61
      // and gets exponent 2.
      if (range.operand == ValueType::Real10) input.real10 = MakeReal10(false, Real10Bias + bits - 1, value << (64 - bits));
      else if (range.operand == ValueType::Real8) input.real8 = double(value);
      else input.real4 = float(value);
      if (*sign) {
        input.real10.signExponent |= Real10SignBit;
        input.real8 = -input.real8;
        input.real4 = -input.real4;
      }
      return input;
    }
    case Subnormal: {
      if (!range.subnormals) break;
      if (range.operand == ValueType::Real10) {
        const uint64_t significand = random.Next() >> 1;
        // The random shift spreads the values over all subnormal magnitudes instead of crowding
        // them near the top. A zero result is replaced by 1, as InRange would reject it.
        const uint64_t shifted = significand >> random.Between(0, 62);
        return VerifyInput{MakeReal10(*sign != '\0', 0, shifted == 0 ? 1 : shifted), 0, 0};
      }
      if (range.operand == ValueType::Real4) {
        const uint64_t significand = random.Next() >> 41;
        uint32_t bits = uint32_t(significand >> random.Between(0, 22));
        if (bits == 0) bits = 1;
        bits |= uint32_t(*sign != '\0') << 31;
        VerifyInput input{{0, 0}, 0, 0};
        std::memcpy(&input.real4, &bits, sizeof bits);
        return input;
      }
      const uint64_t significand = random.Next() >> 12;
      // A shift of at most 51 can still leave the top fraction bit, and a zero is again raised to
      // the smallest subnormal.
      uint64_t bits = significand >> random.Between(0, 51);
      if (bits == 0) bits = 1;
      bits |= uint64_t(*sign != '\0') << 63;
      VerifyInput input{{0, 0}, 0, 0};
      std::memcpy(&input.real8, &bits, sizeof bits);
      return input;
    }
  }
  return DrawUniform(range, random);
}

}  // namespace

// Only the member for the range's operand type is examined. Normal values must have their exponent
// in a span; subnormals skip the spans and depend on the `subnormals` flag alone. Zeros always
// fail, as do REAL10 patterns whose integer bit disagrees with the exponent field.
bool InRange(const InputRange& range, const VerifyInput& input) {
  bool normal, subnormal;
  if (range.operand == ValueType::Real10) {
    const int field = BiasedExponent(input.real10);
    const bool integerBit = (input.real10.significand & Real10IntegerBit) != 0;
    normal = field != 0 && integerBit && InSpans(range, field - Real10Bias);
    subnormal = field == 0 && !integerBit && input.real10.significand != 0;
  } else if (range.operand == ValueType::Real8) {
    uint64_t bits;
    std::memcpy(&bits, &input.real8, sizeof bits);
    const int field = int(bits >> 52 & 0x7FF);
    normal = field != 0 && InSpans(range, field - Real8Bias);
    subnormal = field == 0 && (bits << 12) != 0;
  } else {
    uint32_t bits;
    std::memcpy(&bits, &input.real4, sizeof bits);
    const int field = int(bits >> 23 & 0xFF);
    normal = field != 0 && InSpans(range, field - Real4Bias);
    subnormal = field == 0 && (bits << 9) != 0;
  }
  if (!(normal || (subnormal && range.subnormals))) return false;
  if (!range.belowTwoTo63) return true;
  // The first nineteen digits, "d.ddd...": the digit before the point and eighteen after it.
  char digits[40];
  if (range.operand == ValueType::Real10) ReferenceText(input.real10, 19, digits);
  else if (range.operand == ValueType::Real8) ReferenceText(input.real8, 19, digits);
  else ReferenceText(input.real4, 19, digits);
  const char* first = digits[0] == '-' ? digits + 1 : digits;
  char nineteen[20];
  nineteen[0] = first[0];
  // Skips the point, leaving nineteen digits without sign or exponent. Equal lengths make strcmp a
  // numeric comparison. The scale plays no part: 9.3e5 fails just as 9.3e18 does, while 9.2e200
  // passes.
  std::memcpy(nineteen + 1, first + 2, 18);
  nineteen[19] = '\0';
  return std::strcmp(nineteen, "9223372036854775000") < 0;
}

VerifyInput DrawInput(const InputRange& range, uint64_t seed, uint32_t salt, uint64_t index) {
  const InputClass kind = SlotClass[index % MixSlots];
  // Rejected draws are drawn again with the next attempt's stream; after a few, from the uniform
  // bit patterns, which lie in the range by construction (nearly always past the 2^63 limit).
  for (uint32_t attempt = 0;; ++attempt) {
    Random random(seed, salt, index, attempt);
    // Attempts 0 to 15 keep the slot's class, later ones are uniform. Nothing else ends the loop,
    // so the range must admit some uniform draw.
    const VerifyInput input = Draw(attempt < 16 ? kind : Uniform, range, random);
    if (InRange(range, input)) return input;
  }
}

// `text` must have room for BitsTextSize characters. REAL10 prints sign and exponent as 4 hex
// digits, then the significand as 16; any type other than REAL10 and REAL4 is printed from real8.
void WriteBits(ValueType operand, const VerifyInput& input, char* text) {
  if (operand == ValueType::Real10) {
    std::snprintf(text, BitsTextSize, "0x%04X%016llX", unsigned(input.real10.signExponent),
                  static_cast<unsigned long long>(input.real10.significand));
  } else if (operand == ValueType::Real4) {
    uint32_t bits;
    std::memcpy(&bits, &input.real4, sizeof bits);
    std::snprintf(text, BitsTextSize, "0x%08X", unsigned(bits));
  } else {
    uint64_t bits;
    std::memcpy(&bits, &input.real8, sizeof bits);
    std::snprintf(text, BitsTextSize, "0x%016llX", static_cast<unsigned long long>(bits));
  }
}

}  // namespace floatbench::verify
