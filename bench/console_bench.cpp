/*
 * Times TextLength beside std::strlen on the same report line, in loops alike but for the function
 * called, so the two figures can be compared directly.
 */
#include <benchmark/benchmark.h>

#include <cstring>

#include "console/console.h"

using namespace floatbench;

namespace {

const char* const ReportLine = "\r\nPI\t3.14159265358979323846 (there are many more digits...)\r\nStr$\t"_text;

void BM_TextLength(benchmark::State& state) {
  const char* text = ReportLine;
  for (auto _ : state) {
    // Hides the pointer's value, so the length can't be computed once.
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(TextLength(text));
  }
}
BENCHMARK(BM_TextLength);

void BM_strlen(benchmark::State& state) {
  const char* text = ReportLine;
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(std::strlen(text));
  }
}
BENCHMARK(BM_strlen);

}  // namespace
