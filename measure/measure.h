// The cycle-count measurement block: N runs of an operation between cpuid-serialised reads of
// the time-stamp counter, minus an empty calibration loop of the same mechanics, divided by N.
//
// MeasureCycles(N, operation) runs operation() N times (N >= 1) inline in the body of the
// measured loop: each operation gets its own instantiation, so no call layer or indirect call
// sits between the loop and the routine it times. Both loop heads start at a 16-byte boundary
// (the callers are compiled with -falign-loops=16) and both loops count down LoopCounter in
// memory, one read-modify-write per iteration. The process runs at raised priority for the
// timed window and at normal priority afterwards (measure/process.h); a refusal changes nothing
// else.
// Afterwards the x87 unit is re-initialised (empty stack, default control word) and the
// figure, TSC ticks per call rounded to nearest with ties to even, is left in CycleResult and
// returned. Callers use its low 32 bits.
#pragma once
#include <cstdint>

#include "measure/process.h"

namespace floatbench {

extern int32_t LoopCount;
extern uint32_t LoopCounter;
extern int64_t CycleResult;

// Steps 15 and 16 of a measurement: fninit, then CycleResult / LoopCount in extended precision,
// rounded to nearest even, back into CycleResult.
void FinishMeasurement();

inline uint64_t ReadCounterSerialised() {
  uint32_t a, b, c, d, low, high;
  asm volatile("cpuid" : "=a"(a), "=b"(b), "=c"(c), "=d"(d) : "a"(0) : "memory");
  asm volatile("rdtsc" : "=a"(low), "=d"(high) :: "memory");
  return (static_cast<uint64_t>(high) << 32) | low;
}

inline void Serialise() {
  uint32_t a, b, c, d;
  asm volatile("cpuid" : "=a"(a), "=b"(b), "=c"(c), "=d"(d) : "a"(0) : "memory");
}

// One read-modify-write of LoopCounter; true while it has not reached zero.
inline bool CountDown() {
  bool notZero;
  asm volatile("subl $1, %0" : "+m"(LoopCounter), "=@ccnz"(notZero) :: "memory");
  return notZero;
}

template <class Operation>
[[gnu::noinline]] int64_t MeasureCycles(int32_t loopCount, Operation operation) {
  LoopCount = loopCount;
  RaisePriority();
  const uint64_t t0 = ReadCounterSerialised();
  LoopCounter = static_cast<uint32_t>(loopCount);
  Serialise();
  do {
  } while (CountDown());
  const uint64_t t1 = ReadCounterSerialised();
  const uint64_t t2 = ReadCounterSerialised();
  LoopCounter = static_cast<uint32_t>(loopCount);
  Serialise();
  do {
    operation();
  } while (CountDown());
  const uint64_t t3 = ReadCounterSerialised();
  CycleResult = static_cast<int64_t>((t3 - t2) - (t1 - t0));  // modulo 2^64, as the counter wraps
  NormalPriority();
  FinishMeasurement();
  return CycleResult;
}

}  // namespace floatbench
