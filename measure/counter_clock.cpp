// The counter's frequency against CLOCK_MONOTONIC.
#include "measure/counter_clock.h"

#include <time.h>
#include <x86intrin.h>

#include <cstdint>

namespace floatbench {

namespace {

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

}  // namespace

double MeasureTscGigahertz() {
  const ClockReading start = ReadClocks();
  const timespec pause{0, 100000000};
  nanosleep(&pause, nullptr);
  const ClockReading end = ReadClocks();
  return static_cast<double>(end.ticks - start.ticks) /
         static_cast<double>(end.nanoseconds - start.nanoseconds);
}

}  // namespace floatbench
