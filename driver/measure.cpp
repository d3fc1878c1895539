#include "driver/measure.h"

#include <sys/resource.h>

namespace floatbench {

int32_t LoopCount;
uint32_t LoopCounter;
int64_t CycleResult;

// Windows' high priority class stands about as far above normal as nice -10 does.
constexpr int RaisedNice = -10;

void RaisePriority() { setpriority(PRIO_PROCESS, 0, RaisedNice); }

void NormalPriority() { setpriority(PRIO_PROCESS, 0, 0); }

bool RaisedPriorityGranted() {
  const bool granted = setpriority(PRIO_PROCESS, 0, RaisedNice) == 0;
  NormalPriority();
  return granted;
}

void FinishMeasurement() {
  // fninit: empty stack, round to nearest even, 64-bit precision, all exceptions masked. The
  // quotient is rounded once, by fistp, under that rounding.
  asm volatile(
      "fninit\n\t"
      "fildq %[cycles]\n\t"
      "fidivl %[count]\n\t"
      "fistpq %[cycles]"
      : [cycles] "+m"(CycleResult)
      : [count] "m"(LoopCount)
      : "memory");
}

}  // namespace floatbench
