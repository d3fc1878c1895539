#include "driver/report.h"

#include <cstdlib>

#include "console/console.h"
#include "driver/report_halves.h"
#include "driver/test_constants.h"

namespace floatbench {

void RunReport() {
  LoadTestConstants();
  PutText("\r\n\nTesting float$\r\n\t1234567890123456789 digits precision"_text);
  RunAccuracyHalf();
  RunSpeedHalf();
  PutText("\r\n--- ok ---\r"_text);
  WaitKey();
  PutText("\r\n"_text);
  std::exit(0);
}

}  // namespace floatbench
