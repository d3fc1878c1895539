#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>

#include "strfmt/strfmt.h"

namespace {

const Real10 Pi{0xC90FDAA22168C235, 0x4000};
const double PiR8 = 3.141592653589793;
const long double PiLong = 3.14159265358979323846264338327950288L;
char Scratch[100];

void StrOf(benchmark::State& state, const void* value, const char* format, uint32_t descriptor) {
  for (auto _ : state) {
    ArgSlots[0] = reinterpret_cast<uintptr_t>(value);
    benchmark::DoNotOptimize(Str(format, descriptor));
  }
}
void BM_Str_Real10_7f(benchmark::State& state) { StrOf(state, &Pi, "%7f", 0x18); }
void BM_Str_Real8_Ff(benchmark::State& state) { StrOf(state, &PiR8, "%Ff", 0x10); }
void BM_Str_Real10_If(benchmark::State& state) { StrOf(state, &Pi, "%If", 0x18); }

template <typename T>
void Snprintf(benchmark::State& state, const char* format, T value) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(std::snprintf(Scratch, sizeof Scratch, format, value));
  }
}
void BM_snprintf_7g(benchmark::State& state) { Snprintf(state, "%.7g", PiR8); }
void BM_snprintf_15g(benchmark::State& state) { Snprintf(state, "%.15g", PiR8); }
void BM_snprintf_18Lg(benchmark::State& state) { Snprintf(state, "%.18Lg", PiLong); }

template <typename T>
void ToChars(benchmark::State& state, T value, int precision) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(
        std::to_chars(Scratch, Scratch + sizeof Scratch, value, std::chars_format::general, precision));
  }
}
void BM_to_chars_7(benchmark::State& state) { ToChars(state, PiR8, 7); }
void BM_to_chars_15(benchmark::State& state) { ToChars(state, PiR8, 15); }
void BM_to_chars_18L(benchmark::State& state) { ToChars(state, PiLong, 18); }

BENCHMARK(BM_Str_Real10_7f);
BENCHMARK(BM_snprintf_7g);
BENCHMARK(BM_to_chars_7);
BENCHMARK(BM_Str_Real8_Ff);
BENCHMARK(BM_snprintf_15g);
BENCHMARK(BM_to_chars_15);
BENCHMARK(BM_Str_Real10_If);
BENCHMARK(BM_snprintf_18Lg);
BENCHMARK(BM_to_chars_18L);

}  // namespace
