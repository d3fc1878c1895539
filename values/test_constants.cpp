#include "values/test_constants.h"

namespace floatbench {

Real10 MyPI, MyL2E, MyL2T, MyLG2, MyLN2;
double MyPI_R8, MyL2E_R8, MyL2T_R8, MyLG2_R8, MyLN2_R8;

// Each constant: load, store rounded to nearest as REAL8 (no pop), store exactly as REAL10 and
// pop. The stack ends as it began.
void LoadTestConstants() {
  asm volatile(
      "fninit\n\t"
      "fldpi\n\t"  "fstl %[pi8]\n\t"  "fstpt %[pi10]\n\t"
      "fldl2e\n\t" "fstl %[l2e8]\n\t" "fstpt %[l2e10]\n\t"
      "fldl2t\n\t" "fstl %[l2t8]\n\t" "fstpt %[l2t10]\n\t"
      "fldlg2\n\t" "fstl %[lg28]\n\t" "fstpt %[lg210]\n\t"
      "fldln2\n\t" "fstl %[ln28]\n\t" "fstpt %[ln210]"
      : [pi8] "=m"(MyPI_R8), [pi10] "=m"(MyPI), [l2e8] "=m"(MyL2E_R8), [l2e10] "=m"(MyL2E),
        [l2t8] "=m"(MyL2T_R8), [l2t10] "=m"(MyL2T), [lg28] "=m"(MyLG2_R8), [lg210] "=m"(MyLG2),
        [ln28] "=m"(MyLN2_R8), [ln210] "=m"(MyLN2));
}

void ReloadPi() {
  asm volatile("fldpi\n\t" "fstl %[pi8]\n\t" "fstpt %[pi10]"
               : [pi8] "=m"(MyPI_R8), [pi10] "=m"(MyPI));
}

}  // namespace floatbench
