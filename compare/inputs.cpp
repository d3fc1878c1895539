// The input sets of `floatbench compare`, built in and read from a file.
#include "compare/inputs.h"

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "output/message.h"
#include "values/splitmix64.h"
#include "values/test_constants.h"
#include "values/ties.h"
#include "values/value_reader.h"

namespace floatbench::compare {

namespace {

constexpr uint64_t InputSeed = 0x666C6F6174626E63u;

// The REAL8 exactly in the x87 extended format, zeros and subnormals included.
Real10 Widen(double value) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const bool negative = bits >> 63;
  const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
  const uint64_t fraction = bits & 0xFFFFFFFFFFFFFu;
  if (exponent != 0) return MakeReal10(negative, exponent - 1023 + Real10Bias, Real10IntegerBit | fraction << 11);
  if (fraction == 0) return MakeReal10(negative, 0, 0);
  // fraction * 2^-1074, its leading bit moved to bit 63
  const int shift = std::countl_zero(fraction);
  return MakeReal10(negative, 63 - shift - 1074 + Real10Bias, fraction << shift);
}

// The long double copies of the REAL10 values; the six bytes past each REAL10 stay zero.
void FillLongDoubles() {
  for (uint32_t i = 0; i < InputCount; ++i) {
    InputLongDouble[i] = 0;
    std::memcpy(&InputLongDouble[i], &InputReal10[i], sizeof(Real10));
  }
}

void SetReal8(uint32_t i, double value) {
  InputReal8[i] = value;
  InputReal10[i] = Widen(value);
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
    InputReal4[i] = 0;
    InputInteger[i] = 12345678;
  }
  InputDistinct = 1;
}

// Random sign and 52 random significand bits, binary exponent from -20 to 29 (about 1e-6 to
// 1e9); integers: 32 random bits.
void FillRandom() {
  SplitMix64Stream random{InputSeed};
  for (uint32_t i = 0; i < InputCount; ++i) {
    const uint64_t exponent = 1023 - 20 + random.Next() % 50;
    SetReal8(i, std::bit_cast<double>((random.Next() & 0x800FFFFFFFFFFFFFu) | (exponent << 52)));
    InputInteger[i] = static_cast<int32_t>(random.Next() >> 32);
  }
  // REAL4: random sign and 23 significand bits over the same exponents, from a stream of their
  // own, so that the REAL8 values stay what they were.
  SplitMix64Stream random4{InputSeed + 4};
  for (uint32_t i = 0; i < InputCount; ++i) {
    const uint64_t draw = random4.Next();
    const uint32_t exponent = 127 - 20 + static_cast<uint32_t>(draw % 50);
    InputReal4[i] = std::bit_cast<float>((static_cast<uint32_t>(draw >> 32) & 0x807FFFFFu) | exponent << 23);
  }
}

// Random sign and significand bits over every binary exponent of a normal REAL8 (about
// 2.2e-308 to 1.8e308); integers of 1 to 10 digits, each count as likely, of random sign.
void FillMagnitudes() {
  SplitMix64Stream random{InputSeed + 2};
  for (uint32_t i = 0; i < InputCount; ++i) {
    const uint64_t exponent = 1 + random.Next() % 2046;
    SetReal8(i, std::bit_cast<double>((random.Next() & 0x800FFFFFFFFFFFFFu) | (exponent << 52)));
    const uint32_t digits = 1 + random.Next() % 10;
    const uint64_t low = digits == 1 ? 0 : Pow10Integer(digits - 1);
    const uint64_t high = digits == 10 ? 0x7FFFFFFF : Pow10Integer(digits) - 1;
    const int64_t magnitude = static_cast<int64_t>(low + random.Next() % (high - low + 1));
    InputInteger[i] = static_cast<int32_t>(random.Next() & 1 ? -magnitude : magnitude);
  }
  // REAL4: each binary exponent from -149 to 127 as likely, the 23 below -126 those of the
  // subnormals (the leading bit lower in the fraction, fewer random bits below it); random sign.
  SplitMix64Stream random4{InputSeed + 5};
  for (uint32_t i = 0; i < InputCount; ++i) {
    const uint64_t draw = random4.Next();
    const int binade = -149 + static_cast<int>(draw % 277);
    const uint32_t low = static_cast<uint32_t>(draw >> 32);
    const uint32_t sign = low & 0x80000000u;
    const uint32_t bits = binade >= -126 ? static_cast<uint32_t>(binade + 127) << 23 | (low & 0x7FFFFFu)
                                         : (1u << (binade + 149)) | (low & ((1u << (binade + 149)) - 1));
    InputReal4[i] = std::bit_cast<float>(sign | bits);
  }
}

// The REAL4 nearest to significand * 10^scale, by a correctly rounding reader (a float's own
// product or quotient of the two would be rounded twice on a target that computes in wider
// registers).
float NearestReal4(uint64_t significand, int32_t scale) {
  char text[32];
  const int length = std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(significand), scale);
  float value = 0;
  std::from_chars(text, text + length, value);
  return value;
}

// Short decimals as people type them: 1 to 7 significant digits with the first digit at 10^-3
// to 10^6, each the REAL8 nearest to the decimal (one correctly rounded product or quotient of
// exact operands) and the REAL4 nearest to it; integers: 1 to 9 digits.
void FillDecimals() {
  SplitMix64Stream random{InputSeed + 1};
  for (uint32_t i = 0; i < InputCount; ++i) {
    const uint32_t digits = 1 + random.Next() % 7;
    const uint64_t low = Pow10Integer(digits - 1);
    const uint64_t digitsDrawn = low + random.Next() % (9 * low);
    const double significand = static_cast<double>(digitsDrawn);
    const int32_t firstDigit = static_cast<int32_t>(random.Next() % 10) - 3;
    const int32_t scale = firstDigit - static_cast<int32_t>(digits - 1);
    SetReal8(i, scale >= 0 ? significand * Pow10.values[scale] : significand / Pow10.values[-scale]);
    InputReal4[i] = NearestReal4(digitsDrawn, scale);
    const uint64_t integerLow = Pow10Integer(random.Next() % 9);
    InputInteger[i] = static_cast<int32_t>(integerLow + random.Next() % (9 * integerLow));
  }
}

// REAL10 only, beyond the range of REAL8 on either side: random sign and 63 random fraction
// bits, binary exponent from 1024 to 2047 or from -2048 to -1075. (Further out, the exact
// conversions of the peers grow slower still: tens of thousands of ticks at 2^16000.)
void FillExtended() {
  SplitMix64Stream random{InputSeed + 3};
  for (uint32_t i = 0; i < InputCount; ++i) {
    const uint64_t draw = random.Next();
    const int exponent = draw >> 63 ? 1024 + static_cast<int>(draw % 1024) : -2048 + static_cast<int>(draw % 974);
    const uint64_t bits = random.Next();
    InputReal10[i] = MakeReal10(bits >> 63, exponent + Real10Bias, Real10IntegerBit | bits);
    InputReal8[i] = 0;
    InputReal4[i] = 0;
    InputInteger[i] = 0;
  }
}

// What ReadInputFile read, in the order of the file.
std::string FilePath;
double FileReal8[InputCount];
Real10 FileReal10[InputCount];
float FileReal4[InputCount];
int32_t FileInteger[InputCount];
uint32_t FileCount;
ValueType FileValues;
InputSetInfo FileSet;

// The file's values, repeated to fill the arrays.
void FillFile() {
  for (uint32_t i = 0; i < InputCount; ++i) {
    const uint32_t k = i % FileCount;
    SetReal8(i, FileValues == ValueType::Real8 ? FileReal8[k] : 0);
    if (FileValues == ValueType::Real10) InputReal10[i] = FileReal10[k];
    InputReal4[i] = FileValues == ValueType::Real4 ? FileReal4[k] : 0;
    InputInteger[i] = FileValues == ValueType::Int32 ? FileInteger[k] : 0;
  }
  InputDistinct = FileCount;
}

// The sets drawn per group have no fill of their own (LoadGroupInputs).
void (*const Fill[InputSetCount])() = {FillPi,       FillRandom, FillMagnitudes, FillDecimals,
                                        FillExtended, nullptr,    nullptr,        FillFile};

values::TieFormat TieFormatOf(ValueType values) {
  return values == ValueType::Real10 ? values::TieFormat::Real10
         : values == ValueType::Real4 ? values::TieFormat::Real4
                                      : values::TieFormat::Real8;
}

const InputSetInfo BuiltInSets[BuiltInSetCount] = {
    {"pi", "pi as in the report (REAL10 and REAL8), the integer 12345678", true, true, true, false},
    {"random",
     "1024 seeded values: random sign and significand bits, 2^-20 <= |v| < 2^30 (REAL8, and REAL4 "
     "of their own); random int32",
     true, true, true, true},
    {"magnitudes",
     "1024 seeded values: random sign and significand bits over every normal REAL8 exponent, "
     "2^-1022 <= |v| < 2^1024, and over every REAL4 exponent, subnormals included, 2^-149 <= |v| < "
     "2^128; integers of 1 to 10 digits, each count as likely",
     true, true, true, true},
    {"decimals",
     "1024 seeded decimals of 1 to 7 digits, 1e-3 <= v < 1e7, each rounded to REAL8 and to REAL4; "
     "integers of 1 to 9 digits",
     true, true, true, true},
    {"extended",
     "1024 seeded REAL10 values beyond the range of REAL8: random sign and 64-bit significand, "
     "2^1024 <= |v| < 2^2048 or 2^-2048 <= |v| < 2^-1074 (about 1.8e308 to 3.2e616, 3.1e-617 to "
     "4.9e-324); the x87 groups only",
     false, true, false, false},
    {"ties",
     "per group, 1024 seeded exact decimal ties of its digit count as its type: values whose exact "
     "decimal expansion ends in a 5 right after the group's last digit (all there are, repeated, "
     "where the type holds fewer); not for the shortest and integer groups, which write no count",
     true, true, false, true, true},
    {"near-ties",
     "per group, the two nearest values of its type on both sides of each of 512 seeded halfway "
     "points of its digit count that the type cannot hold, over the type's whole range; not for "
     "the shortest and integer groups, which write no count",
     true, true, false, true, true},
};

const char* const FileTypeNames[] = {"real10", "real8", "real4", "int32", "int64", "uint64"};  // by ValueType

// Why a value that ParseValue took cannot be timed, or nullptr.
const char* Unfit(ValueType type, const Value& value) {
  switch (type) {
    case ValueType::Real8:
      return std::isfinite(value.real8) ? nullptr : "not finite: the rows time digits";
    case ValueType::Real10: {
      const int exponent = BiasedExponent(value.real10);
      if (exponent == Real10ExponentMask) return "not finite: the rows time digits";
      if (exponent != 0 && (value.real10.significand & Real10IntegerBit) == 0)
        return "an encoding the x87 unit refuses (no integer bit)";
      return nullptr;
    }
    case ValueType::Real4:
      return std::isfinite(value.real4) ? nullptr : "not finite: the rows time digits";
    case ValueType::Int32:
      return nullptr;
    default: break;  // no row of this command takes the others
  }
  return nullptr;
}

void FileProblem(const char* path, long line, const char* text, std::size_t length, const char* problem) {
  BeginMessage("compare");
  WriteSubject(path);
  std::fprintf(stderr, " line %ld: ", line);
  WriteSubject(text, length, ValueShown);
  std::fprintf(stderr, ": %s\n", problem);
}

void CannotRead(const char* path, int error) {
  BeginMessage("compare");
  std::fputs("cannot read ", stderr);
  WriteSubject(path);
  std::fprintf(stderr, ": %s\n", std::strerror(error));
}

// One line of the file, without its line end, into the file's arrays.
bool TakeLine(const char* path, long line, const char* text, std::size_t length, ValueType type) {
  if (FileCount == InputCount) {
    BeginMessage("compare");
    WriteSubject(path);
    std::fprintf(stderr, " holds more than %u values, the most a set cycles through\n", InputCount);
    return false;
  }
  Value value{};
  const char* problem = ParseValue(text, length, type, value);
  if (problem == nullptr) problem = Unfit(type, value);
  if (problem != nullptr) {
    FileProblem(path, line, text, length, problem);
    return false;
  }
  FileReal8[FileCount] = value.real8;
  FileReal10[FileCount] = value.real10;
  FileReal4[FileCount] = value.real4;
  FileInteger[FileCount] = value.int32;
  ++FileCount;
  return true;
}

}  // namespace

const InputSetInfo& SetInfo(InputSet set) { return set == FileInputs ? FileSet : BuiltInSets[set]; }

void LoadInputSet(InputSet set) {
  InputDistinct = InputCount;
  Fill[set]();
  FillLongDoubles();
  InputIndex = 0;
}

bool FeedsGroup(InputSet set, ValueType values, int digits) {
  const InputSetInfo& info = SetInfo(set);
  if (!Feeds(info, values)) return false;
  return !info.perGroup || (IsReal(values) && digits >= 1 && digits <= values::TieDigitsMax(TieFormatOf(values)));
}

void LoadGroupInputs(InputSet set, ValueType values, int digits) {
  // Seeds of their own, apart from those of the other sets' streams.
  const uint64_t seed = InputSeed + (set == TieInputs ? 0x10 : 0x11);
  const auto draw = [&](auto* into) {
    if (set == TieInputs) return values::DrawTies(seed, digits, into, InputCount);
    values::DrawNearTies(seed, digits, into, InputCount);
    return InputCount;
  };
  for (uint32_t i = 0; i < InputCount; ++i) {
    SetReal8(i, 0);
    InputReal4[i] = 0;
    InputInteger[i] = 0;
  }
  static double drawn[InputCount];
  switch (values) {
    case ValueType::Real8:
      InputDistinct = draw(drawn);
      for (uint32_t i = 0; i < InputCount; ++i) SetReal8(i, drawn[i]);
      break;
    case ValueType::Real10: InputDistinct = draw(InputReal10); break;
    case ValueType::Real4: InputDistinct = draw(InputReal4); break;
    default: break;  // no set drawn per group feeds the others
  }
  FillLongDoubles();
  InputIndex = 0;
}

std::string GroupInputsDescription(InputSet set, ValueType values, int digits) {
  return set == TieInputs ? values::TiesDescription(TieFormatOf(values), digits, InputCount)
                          : values::NearTiesDescription(TieFormatOf(values), digits, InputCount);
}

bool ReadInputFile(const char* path, ValueType type) {
  FilePath = path;
  FileCount = 0;
  FileValues = type;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    CannotRead(path, errno);
    return false;
  }
  // A line longer than any value text is refused whole; its first bytes are shown. Its bytes
  // are counted, not searched for a zero: a zero byte is part of the line, as convert reads it.
  static char line[ValueTextMax + 1];
  bool good = true;
  long number = 0;
  for (int c = std::getc(file); good && c != EOF; c = std::getc(file)) {
    ++number;
    std::size_t length = 0;
    for (; c != EOF && c != '\n'; c = std::getc(file)) {
      if (length == sizeof line) break;
      line[length++] = static_cast<char>(c);
    }
    if (length == sizeof line) {
      FileProblem(path, number, line, length, "longer than 4096 characters");
      good = false;
      break;
    }
    if (length > 0 && line[length - 1] == '\r') --length;
    good = TakeLine(path, number, line, length, type);
  }
  if (good && std::ferror(file)) {
    CannotRead(path, errno);
    good = false;
  }
  std::fclose(file);
  if (good && FileCount == 0) {
    BeginMessage("compare");
    WriteSubject(path);
    std::fputs(" holds no values\n", stderr);
    good = false;
  }
  static std::string description;
  description = std::to_string(FileCount) + " values from the file, one per line, read as " +
                FileTypeNames[static_cast<int>(type)];
  FileSet = {FilePath.c_str(), description.c_str(), type == ValueType::Real8,
             type == ValueType::Real8 || type == ValueType::Real10, type == ValueType::Int32,
             type == ValueType::Real4};
  return good;
}

}  // namespace floatbench::compare
