#include "compare/compare.h"

#include <time.h>
#include <unistd.h>
#include <x86intrin.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "common/real10.h"
#include "converters/converters.h"
#include "driver/measure.h"
#include "driver/test_constants.h"
#include "driver/timing.h"
#include "r8tostr/r8tostr.h"
#include "strfmt/strfmt.h"

#if FLOATBENCH_HAVE_FMT
#include <fmt/format.h>
#endif
#if FLOATBENCH_HAVE_DOUBLE_CONVERSION
#include <double-conversion/double-to-string.h>
#endif

namespace floatbench {

namespace {

// ---- Input sets -------------------------------------------------------------------------------

// A power of two, so that the index step of every timed operation wraps with a mask.
constexpr uint32_t InputCount = 1024;
constexpr uint32_t SampleCount = 1000;

// The values of the set being measured: REAL8, the same values as REAL10, and integers. Every
// row of a set reads the same arrays.
double InputReal8[InputCount];
Real10 InputReal10[InputCount];
int32_t InputInteger[InputCount];
uint32_t InputIndex;

enum InputSet : uint8_t { PiInputs, RandomInputs, DecimalInputs, InputSetCount };

// SplitMix64: a fixed seed gives the same sets on every run and every machine.
uint64_t RandomState;

uint64_t NextRandom() {
  uint64_t z = (RandomState += 0x9E3779B97F4A7C15u);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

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
  RandomState = InputSeed;
  for (uint32_t i = 0; i < InputCount; ++i) {
    const uint64_t exponent = 1023 - 20 + NextRandom() % 50;
    const double value =
        std::bit_cast<double>((NextRandom() & 0x800FFFFFFFFFFFFFu) | (exponent << 52));
    InputReal8[i] = value;
    InputReal10[i] = ToReal10(value);
    InputInteger[i] = static_cast<int32_t>(NextRandom() >> 32);
  }
}

// Short decimals as people type them: 1 to 7 significant digits with the first digit at 10^-3
// to 10^6, each the REAL8 nearest to the decimal (one correctly rounded product or quotient of
// exact operands); integers: 1 to 9 digits.
void FillDecimals() {
  RandomState = InputSeed + 1;
  for (uint32_t i = 0; i < InputCount; ++i) {
    const uint32_t digits = 1 + NextRandom() % 7;
    const uint64_t low = Pow10Integer(digits - 1);
    const double significand = static_cast<double>(low + NextRandom() % (9 * low));
    const int32_t firstDigit = static_cast<int32_t>(NextRandom() % 10) - 3;
    const int32_t scale = firstDigit - static_cast<int32_t>(digits - 1);
    const double value =
        scale >= 0 ? significand * Pow10.values[scale] : significand / Pow10.values[-scale];
    InputReal8[i] = value;
    InputReal10[i] = ToReal10(value);
    const uint64_t integerLow = Pow10Integer(NextRandom() % 9);
    InputInteger[i] = static_cast<int32_t>(integerLow + NextRandom() % (9 * integerLow));
  }
}

struct InputSetInfo {
  const char* name;
  const char* description;
  void (*fill)();
};

const InputSetInfo InputSets[InputSetCount] = {
    {"pi", "pi as in the report (REAL10 and REAL8), the integer 12345678", FillPi},
    {"random",
     "1024 seeded values: random sign and significand bits, 2^-20 <= |v| < 2^30; random int32",
     FillRandom},
    {"decimals",
     "1024 seeded decimals of 1 to 7 digits, 1e-3 <= v < 1e7; integers of 1 to 9 digits",
     FillDecimals},
};

// Each sample covers the whole array once, wherever the index stands, so that every sample of
// a row costs the same mix of values. It also spreads the counter's serialisation (a trap to
// the hypervisor here, some 2000 ticks give or take hundreds) over enough calls that it does
// not swamp a routine of 20 ticks.
constexpr int32_t CallsPerSample = InputCount;

// ---- The timed operations ---------------------------------------------------------------------

// Each operation begins with this: read the position, advance it, wrap. Every row pays it once
// per call; IndexOnly measures it alone.
inline uint32_t NextInput() {
  const uint32_t index = InputIndex;
  InputIndex = (index + 1) & (InputCount - 1);
  return index;
}

// Every converter but Str$ (which writes its ResultBuf) writes here; it is never printed. The
// sets keep every text far below its size.
char OutputBuf[128];

void IndexOnly(uint32_t i) {
  const Real8 value = InputReal8[i];
  asm volatile("" : : "r"(value.bits));  // the value is loaded, as every row's call loads it
}

constexpr char Str7[] = "%7f";
constexpr char Str15[] = "%Ff";
constexpr char Str18[] = "%If";

template <const char* Format>
void StrOnReal10(uint32_t i) {
  StrOf(InputReal10[i], Format);
}

template <const char* Format>
void StrOnReal8(uint32_t i) {
  StrOf(InputReal8[i], Format);
}

void R8ToStrRow(uint32_t i) { R8ToStr(InputReal8[i], OutputBuf); }
void FloatToStrRow(uint32_t i) { FloatToStr(InputReal8[i], OutputBuf); }
void DwtoaRow(uint32_t i) { dwtoa(InputInteger[i], OutputBuf); }

constexpr char Fixed7[] = "%.7f";
constexpr char General15[] = "%.15g";
constexpr char General17[] = "%.17g";

template <const char* Format>
void SnprintfRow(uint32_t i) {
  std::snprintf(OutputBuf, sizeof OutputBuf, Format, InputReal8[i]);
}

void SnprintfIntegerRow(uint32_t i) { std::snprintf(OutputBuf, sizeof OutputBuf, "%d", InputInteger[i]); }

void ToCharsShortest(uint32_t i) {
  *std::to_chars(OutputBuf, OutputBuf + sizeof OutputBuf - 1, InputReal8[i]).ptr = '\0';
}

template <std::chars_format Format, int Precision>
void ToCharsRow(uint32_t i) {
  *std::to_chars(OutputBuf, OutputBuf + sizeof OutputBuf - 1, InputReal8[i], Format, Precision)
       .ptr = '\0';
}

void ToCharsInteger(uint32_t i) {
  *std::to_chars(OutputBuf, OutputBuf + sizeof OutputBuf - 1, InputInteger[i]).ptr = '\0';
}

#if FLOATBENCH_HAVE_FMT
void FmtFixed7(uint32_t i) { *fmt::format_to(OutputBuf, "{:.7f}", InputReal8[i]) = '\0'; }
void FmtShortest(uint32_t i) { *fmt::format_to(OutputBuf, "{}", InputReal8[i]) = '\0'; }
#endif

#if FLOATBENCH_HAVE_DOUBLE_CONVERSION
const double_conversion::DoubleToStringConverter& DoubleConverter =
    double_conversion::DoubleToStringConverter::EcmaScriptConverter();

void DoubleConversionFixed7(uint32_t i) {
  double_conversion::StringBuilder builder(OutputBuf, sizeof OutputBuf);
  DoubleConverter.ToFixed(InputReal8[i], 7, &builder);
  builder.Finalize();
}

void DoubleConversionPrecision15(uint32_t i) {
  double_conversion::StringBuilder builder(OutputBuf, sizeof OutputBuf);
  DoubleConverter.ToPrecision(InputReal8[i], 15, &builder);
  builder.Finalize();
}

void DoubleConversionShortest(uint32_t i) {
  double_conversion::StringBuilder builder(OutputBuf, sizeof OutputBuf);
  DoubleConverter.ToShortest(InputReal8[i], &builder);
  builder.Finalize();
}
#endif

// One instantiation of MeasureCycles per operation, so that the call sits in the measured loop
// itself. Writes count figures of CallsPerSample calls each.
template <void (*Operation)(uint32_t)>
void SampleRow(int32_t* samples, uint32_t count) {
  for (uint32_t k = 0; k < count; ++k)
    samples[k] = static_cast<int32_t>(MeasureCycles(CallsPerSample, [] { Operation(NextInput()); }));
}

// ---- Rows and groups --------------------------------------------------------------------------

enum Group : uint8_t { Digits7, Digits15, Digits17To19, Shortest, Integers, GroupCount };

const char* const GroupNames[GroupCount] = {"7 digits", "15 digits", "17-19 digits", "shortest",
                                            "integers"};

struct Row {
  const char* routine;
  Group group;
  uint8_t referenceFor;  // bit g set: the row the ratios of group g are taken against
  void (*sample)(int32_t* samples, uint32_t count);
};

constexpr uint8_t ReferenceOf(Group group) { return static_cast<uint8_t>(1u << group); }

// snprintf has no shortest mode; "%.17g" is its way to a text that reads back exactly.
const Row Rows[] = {
    {"Str$ \"%7f\" REAL10", Digits7, 0, SampleRow<StrOnReal10<Str7>>},
    {"Str$ \"%7f\" REAL8", Digits7, 0, SampleRow<StrOnReal8<Str7>>},
    {"FloatToStr", Digits7, 0, SampleRow<FloatToStrRow>},
    {"snprintf \"%.7f\"", Digits7, ReferenceOf(Digits7), SampleRow<SnprintfRow<Fixed7>>},
    {"std::to_chars fixed 7", Digits7, 0,
     SampleRow<ToCharsRow<std::chars_format::fixed, 7>>},
#if FLOATBENCH_HAVE_FMT
    {"{fmt} \"{:.7f}\"", Digits7, 0, SampleRow<FmtFixed7>},
#endif
#if FLOATBENCH_HAVE_DOUBLE_CONVERSION
    {"double-conversion ToFixed(7)", Digits7, 0, SampleRow<DoubleConversionFixed7>},
#endif
    {"Str$ \"%Ff\" REAL10", Digits15, 0, SampleRow<StrOnReal10<Str15>>},
    {"Str$ \"%Ff\" REAL8", Digits15, 0, SampleRow<StrOnReal8<Str15>>},
    {"R8ToStr", Digits15, 0, SampleRow<R8ToStrRow>},
    {"snprintf \"%.15g\"", Digits15, ReferenceOf(Digits15), SampleRow<SnprintfRow<General15>>},
    {"std::to_chars scientific 15", Digits15, 0,
     SampleRow<ToCharsRow<std::chars_format::scientific, 14>>},
#if FLOATBENCH_HAVE_DOUBLE_CONVERSION
    {"double-conversion ToPrecision(15)", Digits15, 0, SampleRow<DoubleConversionPrecision15>},
#endif
    {"Str$ \"%If\" REAL10", Digits17To19, 0, SampleRow<StrOnReal10<Str18>>},
    {"Str$ \"%If\" REAL8", Digits17To19, 0, SampleRow<StrOnReal8<Str18>>},
    {"snprintf \"%.17g\"", Digits17To19, ReferenceOf(Digits17To19) | ReferenceOf(Shortest),
     SampleRow<SnprintfRow<General17>>},
    {"std::to_chars scientific 18", Digits17To19, 0,
     SampleRow<ToCharsRow<std::chars_format::scientific, 17>>},
    {"std::to_chars shortest", Shortest, 0, SampleRow<ToCharsShortest>},
#if FLOATBENCH_HAVE_FMT
    {"{fmt} \"{}\"", Shortest, 0, SampleRow<FmtShortest>},
#endif
#if FLOATBENCH_HAVE_DOUBLE_CONVERSION
    {"double-conversion ToShortest", Shortest, 0, SampleRow<DoubleConversionShortest>},
#endif
    {"dwtoa", Integers, 0, SampleRow<DwtoaRow>},
    {"snprintf \"%d\"", Integers, ReferenceOf(Integers), SampleRow<SnprintfIntegerRow>},
    {"std::to_chars int", Integers, 0, SampleRow<ToCharsInteger>},
};
constexpr uint32_t RowCount = sizeof Rows / sizeof Rows[0];

const char* MissingPeers() {
  if (!FLOATBENCH_HAVE_FMT && !FLOATBENCH_HAVE_DOUBLE_CONVERSION)
    return "{fmt} and double-conversion were not found at build time: their rows are left out";
  if (!FLOATBENCH_HAVE_FMT) return "{fmt} was not found at build time: its rows are left out";
  if (!FLOATBENCH_HAVE_DOUBLE_CONVERSION)
    return "double-conversion was not found at build time: its rows are left out";
  return nullptr;
}

// ---- Measurement ------------------------------------------------------------------------------

struct Figures {
  int32_t cycles;     // the robust figure
  int32_t median;     // the 500th smallest sample
  int32_t minimum;
  uint32_t accepted;  // samples that make up the robust figure
};

Figures Results[InputSetCount][RowCount];
Figures IndexStep[InputSetCount];
bool Measured[InputSetCount];
double TscGigahertz;

// The host may run a virtual CPU at half speed for seconds at a time. So that every row meets
// the same mix of slow and fast spells, the samples are taken in rounds: in each round every row
// takes SamplesPerRound samples in a row (the routine is warm after the first).
constexpr uint32_t RoundCount = 10;
constexpr uint32_t SamplesPerRound = SampleCount / RoundCount;
int32_t RowSamples[RowCount][SampleCount];
int32_t IndexSamples[SampleCount];

Figures Reduce(int32_t* samples) {
  const RobustTiming robust = RobustFigure(samples, SampleCount);  // sorts the samples
  return Figures{robust.figure, samples[SampleCount / 2 - 1], samples[0], robust.accepted};
}

struct ClockReading {
  uint64_t ticks;
  int64_t nanoseconds;
};

// CLOCK_MONOTONIC read between two counter readings, paired with their midpoint.
ClockReading ReadClocks() {
  const uint64_t before = __rdtsc();
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  const uint64_t after = __rdtsc();
  return ClockReading{before + (after - before) / 2, int64_t{now.tv_sec} * 1000000000 + now.tv_nsec};
}

// Counter ticks per nanosecond over 100 ms of the monotonic clock.
double MeasureTscGigahertz() {
  const ClockReading start = ReadClocks();
  const timespec pause{0, 100000000};
  nanosleep(&pause, nullptr);
  const ClockReading end = ReadClocks();
  return static_cast<double>(end.ticks - start.ticks) /
         static_cast<double>(end.nanoseconds - start.nanoseconds);
}

void MeasureSet(InputSet set, bool progress) {
  const InputSetInfo& info = InputSets[set];
  info.fill();
  InputIndex = 0;
  for (uint32_t round = 0; round < RoundCount; ++round) {
    if (progress)
      std::fprintf(stderr, "\r\033[Kcompare: %s inputs, round %u of %u", info.name, round + 1,
                   RoundCount);
    const uint32_t first = round * SamplesPerRound;
    SampleRow<IndexOnly>(IndexSamples + first, SamplesPerRound);
    for (uint32_t row = 0; row < RowCount; ++row)
      Rows[row].sample(RowSamples[row] + first, SamplesPerRound);
  }
  IndexStep[set] = Reduce(IndexSamples);
  for (uint32_t row = 0; row < RowCount; ++row) Results[set][row] = Reduce(RowSamples[row]);
  Measured[set] = true;
}

// ---- The figures in table order ---------------------------------------------------------------

uint32_t ReferenceRow(Group group) {
  for (uint32_t row = 0; row < RowCount; ++row)
    if (Rows[row].referenceFor & ReferenceOf(group)) return row;
  return 0;  // every group has one; see Rows
}

// The rows of a group, fastest first by the robust figure (ties in table order); returns how
// many.
uint32_t SortedGroup(InputSet set, Group group, uint32_t* order) {
  uint32_t count = 0;
  for (uint32_t row = 0; row < RowCount; ++row) {
    if (Rows[row].group != group) continue;
    uint32_t at = count++;
    for (; at > 0 && Results[set][order[at - 1]].cycles > Results[set][row].cycles; --at)
      order[at] = order[at - 1];
    order[at] = row;
  }
  return count;
}

double Nanoseconds(int32_t cycles) { return cycles / TscGigahertz; }

// The ratio to the group's reference row; false when the reference figure is not positive.
bool Ratio(InputSet set, Group group, uint32_t row, double* ratio) {
  const int32_t reference = Results[set][ReferenceRow(group)].cycles;
  if (reference <= 0) return false;
  *ratio = static_cast<double>(Results[set][row].cycles) / reference;
  return true;
}

// ---- Writers ----------------------------------------------------------------------------------

void PrintTable() {
  std::printf(
      "floatbench compare: time-stamp counter at %.4f GHz (measured against CLOCK_MONOTONIC)\n"
      "cycles are counter ticks per call: the robust figure of %u samples (\"*\": fewer than 390\n"
      "accepted), their median and minimum; ns = cycles / GHz; ratio to the group's snprintf row\n",
      TscGigahertz, SampleCount);
  for (uint32_t s = 0; s < InputSetCount; ++s) {
    const InputSet set = static_cast<InputSet>(s);
    if (!Measured[set]) continue;
    std::printf("\ninputs %s: %s\n%d calls per sample; the index step, paid in every row: %d cycles\n",
                InputSets[set].name, InputSets[set].description, CallsPerSample,
                IndexStep[set].cycles);
    for (uint32_t g = 0; g < GroupCount; ++g) {
      const Group group = static_cast<Group>(g);
      std::printf("\n  %-36s %8s %8s %8s %9s  ratio to %s\n", GroupNames[group], "cycles",
                  "median", "minimum", "ns", Rows[ReferenceRow(group)].routine);
      uint32_t order[RowCount];
      const uint32_t count = SortedGroup(set, group, order);
      for (uint32_t k = 0; k < count; ++k) {
        const Figures& figures = Results[set][order[k]];
        std::printf("  %-36s %7d%c %8d %8d %9.1f", Rows[order[k]].routine, figures.cycles,
                    RestsOnFewSamples({figures.cycles, figures.accepted}) ? '*' : ' ', figures.median, figures.minimum,
                    Nanoseconds(figures.cycles));
        double ratio;
        if (Ratio(set, group, order[k], &ratio)) std::printf("  %5.2f\n", ratio);
        else std::printf("      -\n");
      }
    }
  }
}

void JsonText(std::FILE* file, const char* text) {
  std::fputc('"', file);
  for (const char* c = text; *c; ++c) {
    if (*c == '"' || *c == '\\') std::fputc('\\', file);
    std::fputc(*c, file);
  }
  std::fputc('"', file);
}

void WriteJson(std::FILE* file) {
  std::fprintf(file, "{\n  \"tscGigahertz\": %.4f,\n  \"samplesPerRow\": %u,\n  \"inputSets\": [",
               TscGigahertz, SampleCount);
  const char* setSeparator = "";
  for (uint32_t s = 0; s < InputSetCount; ++s) {
    const InputSet set = static_cast<InputSet>(s);
    if (!Measured[set]) continue;
    std::fprintf(file, "%s\n    {\n      \"inputs\": ", setSeparator);
    JsonText(file, InputSets[set].name);
    std::fprintf(file, ",\n      \"description\": ");
    JsonText(file, InputSets[set].description);
    std::fprintf(file, ",\n      \"callsPerSample\": %d,\n      \"indexStepCycles\": %d,\n"
                       "      \"groups\": [", CallsPerSample, IndexStep[set].cycles);
    for (uint32_t g = 0; g < GroupCount; ++g) {
      const Group group = static_cast<Group>(g);
      std::fprintf(file, "%s\n        {\n          \"group\": ", g ? "," : "");
      JsonText(file, GroupNames[group]);
      std::fprintf(file, ",\n          \"reference\": ");
      JsonText(file, Rows[ReferenceRow(group)].routine);
      std::fprintf(file, ",\n          \"rows\": [");
      uint32_t order[RowCount];
      const uint32_t count = SortedGroup(set, group, order);
      for (uint32_t k = 0; k < count; ++k) {
        const Figures& figures = Results[set][order[k]];
        std::fprintf(file, "%s\n            {\"routine\": ", k ? "," : "");
        JsonText(file, Rows[order[k]].routine);
        std::fprintf(file,
                     ", \"cycles\": %d, \"median\": %d, \"minimum\": %d, \"accepted\": %u, "
                     "\"ns\": %.2f, \"ratio\": ",
                     figures.cycles, figures.median, figures.minimum, figures.accepted,
                     Nanoseconds(figures.cycles));
        double ratio;
        if (Ratio(set, group, order[k], &ratio)) std::fprintf(file, "%.3f}", ratio);
        else std::fprintf(file, "null}");
      }
      std::fprintf(file, "\n          ]\n        }");
    }
    std::fprintf(file, "\n      ]\n    }");
    setSeparator = ",";
  }
  std::fprintf(file, "\n  ]\n}\n");
}

void CsvText(std::FILE* file, const char* text) {
  std::fputc('"', file);
  for (const char* c = text; *c; ++c) {
    if (*c == '"') std::fputc('"', file);
    std::fputc(*c, file);
  }
  std::fputc('"', file);
}

void WriteCsv(std::FILE* file) {
  std::fprintf(file, "inputs,group,routine,cycles,median,minimum,accepted,ns,ratio,index_step\r\n");
  for (uint32_t s = 0; s < InputSetCount; ++s) {
    const InputSet set = static_cast<InputSet>(s);
    if (!Measured[set]) continue;
    for (uint32_t g = 0; g < GroupCount; ++g) {
      const Group group = static_cast<Group>(g);
      uint32_t order[RowCount];
      const uint32_t count = SortedGroup(set, group, order);
      for (uint32_t k = 0; k < count; ++k) {
        const Figures& figures = Results[set][order[k]];
        std::fprintf(file, "%s,", InputSets[set].name);
        CsvText(file, GroupNames[group]);
        std::fputc(',', file);
        CsvText(file, Rows[order[k]].routine);
        std::fprintf(file, ",%d,%d,%d,%u,%.2f,", figures.cycles, figures.median, figures.minimum,
                     figures.accepted, Nanoseconds(figures.cycles));
        double ratio;
        if (Ratio(set, group, order[k], &ratio)) std::fprintf(file, "%.3f", ratio);
        std::fprintf(file, ",%d\r\n", IndexStep[set].cycles);
      }
    }
  }
}

void XmlText(std::FILE* file, const char* text) {
  for (const char* c = text; *c; ++c) {
    switch (*c) {
      case '&': std::fputs("&amp;", file); break;
      case '<': std::fputs("&lt;", file); break;
      case '>': std::fputs("&gt;", file); break;
      case '"': std::fputs("&quot;", file); break;
      case '\'': std::fputs("&apos;", file); break;
      default: std::fputc(*c, file);
    }
  }
}

// Chart geometry, in pixels.
constexpr int ChartWidth = 960;
constexpr int LabelRight = 290;  // routine names end here
constexpr int BarLeft = 300;
constexpr int BarSpan = 560;     // the axis' largest tick
constexpr int BarHeight = 11;
constexpr int BarPitch = 13;
const char* const SetColours[InputSetCount] = {"#4e79a7", "#f28e2b", "#59a14f"};

// A tick step of 1, 2 or 5 times a power of ten that divides [0, largest] into at most 8 steps.
int32_t TickStep(int32_t largest) {
  constexpr int32_t Factors[] = {1, 2, 5};
  for (int32_t decade = 1;; decade *= 10) {
    for (int32_t factor : Factors)
      if (int64_t{factor} * decade * 8 >= largest) return factor * decade;
  }
}

// One bar per row and input set. Groups one below the other, in them the rows, fastest first by
// the first input set measured, each with one bar per input set; the axis in cycles at the foot.
void WriteSvg(std::FILE* file) {
  uint32_t setCount = 0;
  InputSet first = PiInputs;
  int32_t largest = 1;
  for (uint32_t s = InputSetCount; s-- > 0;) {
    if (!Measured[s]) continue;
    first = static_cast<InputSet>(s);
    ++setCount;
    for (uint32_t row = 0; row < RowCount; ++row)
      if (Results[s][row].cycles > largest) largest = Results[s][row].cycles;
  }
  const int32_t step = TickStep(largest);
  const int32_t axisEnd = (largest + step - 1) / step * step;
  const int rowHeight = static_cast<int>(setCount) * BarPitch + 6;
  const int chartTop = 70;
  const int chartHeight = static_cast<int>(GroupCount) * 24 + static_cast<int>(RowCount) * rowHeight;
  const int height = chartTop + chartHeight + 50;

  std::fprintf(file,
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
               "viewBox=\"0 0 %d %d\" font-family=\"sans-serif\" font-size=\"12\">\n"
               "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n"
               "<text x=\"10\" y=\"22\" font-size=\"15\" font-weight=\"bold\">floatbench compare: "
               "cycles per call, lower is better</text>\n"
               "<text x=\"10\" y=\"40\">robust figure of %u samples per bar; time-stamp counter at "
               "%.3f GHz</text>\n",
               ChartWidth, height, ChartWidth, height, SampleCount, TscGigahertz);
  int legendX = BarLeft;
  for (uint32_t s = 0; s < InputSetCount; ++s) {
    if (!Measured[s]) continue;
    std::fprintf(file,
                 "<rect x=\"%d\" y=\"48\" width=\"12\" height=\"12\" fill=\"%s\"/>"
                 "<text x=\"%d\" y=\"58\">%s inputs</text>\n",
                 legendX, SetColours[s], legendX + 16, InputSets[s].name);
    legendX += 130;
  }
  for (int32_t tick = 0; tick <= axisEnd; tick += step) {
    const int x = BarLeft + static_cast<int>(int64_t{tick} * BarSpan / axisEnd);
    std::fprintf(file,
                 "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"#dddddd\"/>"
                 "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\">%d</text>\n",
                 x, chartTop, x, chartTop + chartHeight + 4, x, chartTop + chartHeight + 18, tick);
  }
  std::fprintf(file,
               "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"black\"/>\n"
               "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\">time-stamp counter cycles per call "
               "(1 ns = %.3f cycles)</text>\n",
               BarLeft, chartTop + chartHeight, BarLeft + BarSpan, chartTop + chartHeight,
               BarLeft + BarSpan / 2, chartTop + chartHeight + 36, TscGigahertz);

  int y = chartTop;
  for (uint32_t g = 0; g < GroupCount; ++g) {
    const Group group = static_cast<Group>(g);
    std::fprintf(file, "<text x=\"10\" y=\"%d\" font-weight=\"bold\">", y + 17);
    XmlText(file, GroupNames[group]);
    std::fputs(" (ratios against ", file);
    XmlText(file, Rows[ReferenceRow(group)].routine);
    std::fputs(")</text>\n", file);
    y += 24;
    uint32_t order[RowCount];
    const uint32_t count = SortedGroup(first, group, order);
    for (uint32_t k = 0; k < count; ++k) {
      std::fprintf(file, "<text x=\"%d\" y=\"%d\" text-anchor=\"end\">", LabelRight,
                   y + rowHeight / 2 + 2);
      XmlText(file, Rows[order[k]].routine);
      std::fputs("</text>\n", file);
      int barY = y;
      for (uint32_t s = 0; s < InputSetCount; ++s) {
        if (!Measured[s]) continue;
        const int32_t cycles = Results[s][order[k]].cycles;
        const int width =
            cycles > 0 ? static_cast<int>(int64_t{cycles} * BarSpan / axisEnd) : 0;
        std::fprintf(file,
                     "<rect class=\"bar\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" "
                     "fill=\"%s\"><title>",
                     BarLeft, barY, width, BarHeight, SetColours[s]);
        XmlText(file, Rows[order[k]].routine);
        std::fprintf(file,
                     ", %s inputs: %d cycles, %.1f ns</title></rect>"
                     "<text x=\"%d\" y=\"%d\" font-size=\"10\">%d</text>\n",
                     InputSets[s].name, cycles, Nanoseconds(cycles), BarLeft + width + 4,
                     barY + BarHeight - 1, cycles);
        barY += BarPitch;
      }
      y += rowHeight;
    }
  }
  std::fputs("</svg>\n", file);
}

// ---- Command line -----------------------------------------------------------------------------

constexpr char Usage[] =
    "usage: floatbench compare [--inputs pi|random|decimals|all] [--json FILE] [--csv FILE] "
    "[--svg FILE]\n";

int UsageError(const char* message, const char* detail) {
  std::fprintf(stderr, "floatbench compare: %s%s\n%s", message, detail, Usage);
  return 2;
}

struct OutputFile {
  const char* option;
  const char* path;
  std::FILE* file;
  void (*write)(std::FILE*);
};

}  // namespace

int RunCompare(int argc, char** argv) {
  bool wanted[InputSetCount] = {true, true, true};
  OutputFile outputs[] = {
      {"--json", nullptr, nullptr, WriteJson},
      {"--csv", nullptr, nullptr, WriteCsv},
      {"--svg", nullptr, nullptr, WriteSvg},
  };
  for (int i = 1; i < argc; ++i) {
    const char* option = argv[i];
    if (std::strcmp(option, "--help") == 0) {
      std::fputs(Usage, stdout);
      return 0;
    }
    OutputFile* output = nullptr;
    for (OutputFile& candidate : outputs)
      if (std::strcmp(option, candidate.option) == 0) output = &candidate;
    if (!output && std::strcmp(option, "--inputs") != 0)
      return UsageError("unknown option ", option);
    if (i + 1 == argc || argv[i + 1][0] == '\0') return UsageError(option, " needs a value");
    const char* value = argv[++i];
    if (output) {
      output->path = value;
      continue;
    }
    const bool all = std::strcmp(value, "all") == 0;
    bool known = all;
    for (uint32_t s = 0; s < InputSetCount; ++s) {
      wanted[s] = all || std::strcmp(value, InputSets[s].name) == 0;
      known |= wanted[s];
    }
    if (!known) return UsageError("--inputs takes pi, random, decimals or all, not ", value);
  }

  // Open every output before measuring, so that a bad path costs no run.
  for (OutputFile& output : outputs) {
    if (!output.path) continue;
    output.file = std::fopen(output.path, "wb");
    if (!output.file) {
      std::fprintf(stderr, "floatbench compare: cannot write %s: %s\n", output.path,
                   std::strerror(errno));
      return 1;
    }
  }
  if (const char* missing = MissingPeers()) std::fprintf(stderr, "floatbench compare: %s\n", missing);

  const bool progress = isatty(STDERR_FILENO);
  TscGigahertz = MeasureTscGigahertz();
  for (uint32_t s = 0; s < InputSetCount; ++s)
    if (wanted[s]) MeasureSet(static_cast<InputSet>(s), progress);
  if (progress) std::fputs("\r\033[K", stderr);

  PrintTable();
  int status = 0;
  for (OutputFile& output : outputs) {
    if (!output.file) continue;
    output.write(output.file);
    if (std::ferror(output.file) | std::fclose(output.file)) {
      std::fprintf(stderr, "floatbench compare: writing %s failed\n", output.path);
      status = 1;
    }
  }
  return status;
}

}  // namespace floatbench
