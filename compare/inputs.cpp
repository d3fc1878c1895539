// The input sets of `floatbench compare`.
#include "compare/inputs.h"

#include <bit>

#include "cli/splitmix64.h"
#include "driver/test_constants.h"

namespace floatbench::compare {

double InputReal8[InputCount];
Real10 InputReal10[InputCount];
int32_t InputInteger[InputCount];
uint32_t InputIndex;

namespace {

constexpr uint64_t InputSeed = 0x666C6F6174626E63u;

// The same value, exactly, in the x87 extended format. Only for normal numbers, which is all
// that the sets hold.
Real10 ToReal10(double value) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const uint64_t exponent = (bits >> 52) & 0x7FF;
  return MakeReal10(bits >> 63, static_cast<int>(exponent) - 1023 + Real10Bias,
                    Real10IntegerBit | (bits << 11));
}

// The exact powers of ten of REAL8, 10^0 to 10^22.
struct PowersOfTen {
  double values[23];
  constexpr PowersOfTen() : values() {
    values[0] = 1;
    for (int k = 1; k < 23; ++k) values[k] = values[k - 1] * 10;
  }
};
constexpr PowersOfTen Pow10;

uint64_t Pow10Integer(uint32_t k) { return static_cast<uint64_t>(Pow10.values[k]); }

// pi as the report times it: the x87 constant as REAL10 and rounded to REAL8, and the report's
// integer 12345678.
void FillPi() {
  LoadTestConstants();
  for (uint32_t i = 0; i < InputCount; ++i) {
    InputReal8[i] = MyPI_R8;
    InputReal10[i] = MyPI;
    InputInteger[i] = 12345678;
  }
}

// Random sign and 52 random significand bits, binary exponent from -20 to 29 (about 1e-6 to
// 1e9, so that the fixed-point texts stay short); integers: 32 random bits.
void FillRandom() {
  SplitMix64Stream random{InputSeed};
  for (uint32_t i = 0; i < InputCount; ++i) {
    const uint64_t exponent = 1023 - 20 + random.Next() % 50;
    const double value =
        std::bit_cast<double>((random.Next() & 0x800FFFFFFFFFFFFFu) | (exponent << 52));
    InputReal8[i] = value;
    InputReal10[i] = ToReal10(value);
    InputInteger[i] = static_cast<int32_t>(random.Next() >> 32);
  }
}

// Short decimals as people type them: 1 to 7 significant digits with the first digit at 10^-3
// to 10^6, each the REAL8 nearest to the decimal (one correctly rounded product or quotient of
// exact operands); integers: 1 to 9 digits.
void FillDecimals() {
  SplitMix64Stream random{InputSeed + 1};
  for (uint32_t i = 0; i < InputCount; ++i) {
    const uint32_t digits = 1 + random.Next() % 7;
    const uint64_t low = Pow10Integer(digits - 1);
    const double significand = static_cast<double>(low + random.Next() % (9 * low));
    const int32_t firstDigit = static_cast<int32_t>(random.Next() % 10) - 3;
    const int32_t scale = firstDigit - static_cast<int32_t>(digits - 1);
    const double value =
        scale >= 0 ? significand * Pow10.values[scale] : significand / Pow10.values[-scale];
    InputReal8[i] = value;
    InputReal10[i] = ToReal10(value);
    const uint64_t integerLow = Pow10Integer(random.Next() % 9);
    InputInteger[i] = static_cast<int32_t>(integerLow + random.Next() % (9 * integerLow));
  }
}

void (*const Fill[InputSetCount])() = {FillPi, FillRandom, FillDecimals};

}  // namespace

const InputSetInfo InputSets[InputSetCount] = {
    {"pi", "pi as in the report (REAL10 and REAL8), the integer 12345678"},
    {"random", "1024 seeded values: random sign and significand bits, 2^-20 <= |v| < 2^30; random int32"},
    {"decimals", "1024 seeded decimals of 1 to 7 digits, 1e-3 <= v < 1e7; integers of 1 to 9 digits"},
};

void LoadInputSet(InputSet set) {
  Fill[set]();
  InputIndex = 0;
}

}  // namespace floatbench::compare
