#include "driver/report.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "driver/report_halves.h"
#include "values/test_constants.h"

namespace floatbench {

void RunReport() {
  LoadTestConstants();
  PutText("\r\n\nTesting float$\r\n\t1234567890123456789 digits precision"_text);
  RunAccuracyHalf();
  RunSpeedHalf();
  PutText("\r\n--- ok ---\r"_text);
  // A report that did not reach its reader is a failed run: no key wait for it either.
  if (OutputError() == 0) {
    WaitKey();
    PutText("\r\n"_text);
  }
  if (const int error = OutputError()) {
    std::fprintf(stderr, "floatbench: the report could not be written to standard output: %s\n",
                 std::strerror(error));
    std::exit(1);
  }
  std::exit(0);
}

}  // namespace floatbench
