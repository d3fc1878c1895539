// The two halves of the report, run by RunReport after the opening heading.
#pragma once
#include <cstdint>

#include "console/console.h"

namespace floatbench {

// Each constant through Str$, printf "%.17f", R8ToStr and FloatToStr under its reference
// digits, then pi once more through Str$ and printf.
void RunAccuracyHalf();

// The sampled Str$ measurement with its robust figure, then five single measurements.
void RunSpeedHalf();

inline constexpr uint32_t SampleCount = 1000;
extern int32_t Samples[SampleCount];
extern uint32_t SampleIndex;

// Prints the robust figure of the samples, "*" when 1 <= n < 390 samples were accepted, a tab
// and the label; ends no line. When none is accepted (the eleventh-smallest sample is below
// zero, so the threshold wraps) a bare 0 would pass for a measurement: the median of the samples
// from index 10 on stands in for the figure, marked "~".
void ReportTiming(const char* label, int32_t* samples, uint32_t count);

// The output of the timed sprintf and dwtoa calls; never printed.
extern char ScratchBuf[100];

}  // namespace floatbench
