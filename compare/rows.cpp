// The timed operations of `floatbench compare`, one measured loop for each, and the table of
// rows. Loop heads stand at 16 bytes (the target's -falign-loops=16), as in the report.
#include "compare/rows.h"

#include <charconv>
#include <cstdio>

#include "common/real8.h"
#include "compare/inputs.h"
#include "converters/converters.h"
#include "driver/measure.h"
#include "r8tostr/r8tostr.h"
#include "strfmt/strfmt.h"

#if FLOATBENCH_HAVE_FMT
#include <fmt/format.h>
#endif
#if FLOATBENCH_HAVE_DOUBLE_CONVERSION
#include <double-conversion/double-to-string.h>
#endif

namespace floatbench::compare {

static_assert(CallsPerSample == InputCount, "a sample cycles once through the input set");

namespace {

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

constexpr uint8_t ReferenceOf(Group group) { return static_cast<uint8_t>(1u << group); }

}  // namespace

const char* const GroupNames[GroupCount] = {"7 digits", "15 digits", "17-19 digits", "shortest",
                                            "integers"};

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
const uint32_t RowCount = sizeof Rows / sizeof Rows[0];
static_assert(sizeof Rows / sizeof Rows[0] <= RowsMax);

void SampleIndexStep(int32_t* samples, uint32_t count) { SampleRow<IndexOnly>(samples, count); }

uint32_t ReferenceRow(Group group) {
  for (uint32_t row = 0; row < RowCount; ++row)
    if (Rows[row].referenceFor & ReferenceOf(group)) return row;
  return 0;  // every group has one; see Rows
}

const char* MissingPeers() {
  if (!FLOATBENCH_HAVE_FMT && !FLOATBENCH_HAVE_DOUBLE_CONVERSION)
    return "{fmt} and double-conversion were not found at build time: their rows are left out";
  if (!FLOATBENCH_HAVE_FMT) return "{fmt} was not found at build time: its rows are left out";
  if (!FLOATBENCH_HAVE_DOUBLE_CONVERSION)
    return "double-conversion was not found at build time: its rows are left out";
  return nullptr;
}

}  // namespace floatbench::compare
