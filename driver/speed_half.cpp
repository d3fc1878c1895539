/*
 * Times the conversion routines and prints their cycle figures. Str$ is first measured in many
 * short batches whose samples ReportTiming reduces to one robust figure; five longer single
 * measurements follow, each printed as soon as it is taken. The rows share ResultBuf and
 * ScratchBuf, so the order of measuring and printing matters.
 */
#include <cstdio>

#include "converters/converters.h"
#include "driver/c_runtime.h"
#include "driver/report_halves.h"
#include "values/test_constants.h"
#include "measure/measure.h"
#include "measure/timing.h"
#include "r8tostr/r8tostr.h"
#include "strfmt/strfmt.h"

namespace floatbench {

int32_t Samples[SampleCount];
uint32_t SampleIndex;
char ScratchBuf[100];

namespace {

// With 1000 samples this makes 50000 timed Str$ calls, against 10000 in each single measurement.
constexpr int32_t SampledLoopCount = 50;
constexpr int32_t SingleLoopCount = 10000;

// The first sampled calls meet a caller's stack with seven of eight registers in use, 1001 on
// top. Deliberately not stack-neutral: the re-initialisation that ends the first measurement
// empties the stack.
void FillX87Stack() {
  // Each load pushes, so the array runs backwards to leave its last entry in st(0).
  static const int32_t Fillers[7] = {1007, 1006, 1005, 1004, 1003, 1002, 1001};
  asm volatile(
      "fildl %[f0]\n\t" "fildl %[f1]\n\t" "fildl %[f2]\n\t" "fildl %[f3]\n\t"
      "fildl %[f4]\n\t" "fildl %[f5]\n\t" "fildl %[f6]"
      :
      : [f0] "m"(Fillers[0]), [f1] "m"(Fillers[1]), [f2] "m"(Fillers[2]), [f3] "m"(Fillers[3]),
        [f4] "m"(Fillers[4]), [f5] "m"(Fillers[5]), [f6] "m"(Fillers[6]));
}

// Times the operation over SingleLoopCount calls and prints the figure from its own buffer.
template <class Operation>
void PrintSingleMeasurement(char* countText, Operation operation) {
  dwtoa(static_cast<int32_t>(MeasureCycles(SingleLoopCount, operation)), countText);
  PutText(countText);
}

}  // namespace

void ReportTiming(const char* label, int32_t* samples, uint32_t count) {
  static char CountText[20 + TextSlack];
  const RobustTiming timing = RobustFigure(samples, count);
  // The median needs samples beyond the ignored smallest ones; with too few, the figure is printed
  // unmarked even when none was accepted.
  const bool standIn = timing.accepted == 0 && count > IgnoredSmallest;
  dwtoa(standIn ? MedianPastTheSmallest(samples, count) : timing.figure, CountText);
  PutText(CountText);
  if (RestsOnFewSamples(timing)) PutText("*"_text);
  if (standIn) PutText("~"_text);
  PutText("\t"_text);
  PutText(label);
}

void RunSpeedHalf() {
  static char CountTexts[5][20 + TextSlack];

  // Must come before the first MeasureCycles call, since only that batch is meant to meet the
  // filled stack.
  FillX87Stack();
  SleepMilliseconds(30);

  SampleIndex = 0;
  do {
    Samples[SampleIndex] = static_cast<int32_t>(MeasureCycles(SampledLoopCount, [] { StrOf(MyPI, "%7f"); }));
    ++SampleIndex;
  } while (SampleIndex < SampleCount);
  // After the loop SampleIndex equals SampleCount, so it serves as the number of samples.
  ReportTiming("Str$('%7f', MyPI)"_text, Samples, SampleIndex);
  // The doubled backslash hands StrOf a backslash and a t, not a tab character.
  PutText(StrOf(MyPI, "\\t%7f"));
  PutText("\r\n"_text);

  PrintSingleMeasurement(CountTexts[0], [] { StrOf(MyPI_R8, "%Ff"); });
  PutText("\tcycles for Str$    \t"_text);
  // Still holds the text of the last timed call, because the cycle count was written to its own
  // buffer.
  PutText(ResultBuf);
  PutText("\r\n"_text);

  PrintSingleMeasurement(CountTexts[1], [] { R8ToStr(MyPI_R8, ResultBuf); });
  PutText("\tcycles for R8ToStr\t"_text);
  PutText(ResultBuf);
  PutText("\r\n"_text);

  PrintSingleMeasurement(CountTexts[2], [] { FloatToStr(MyPI_R8, ResultBuf); });
  PutText("\tcycles for FloatToStr\r\n"_text);

  PrintSingleMeasurement(CountTexts[3], [] { CrtSprintf(ScratchBuf, "%.7f", MyPI_R8); });
  PutText("\tcycles for crt_sprintf\r\n"_text);

  PrintSingleMeasurement(CountTexts[4], [] { dwtoa(12345678, ScratchBuf); });
  PutText("\tcycles for dwtoa\r\n"_text);
}

}  // namespace floatbench
