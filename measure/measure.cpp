#include "measure/measure.h"

namespace floatbench {

int32_t LoopCount;
uint32_t LoopCounter;
int64_t CycleResult;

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
