#include <sys/resource.h>

#include <ctime>

#include "measure/process.h"

namespace floatbench {

// Windows' high priority class stands about as far above normal as nice -10 does.
constexpr int RaisedNice = -10;

void RaisePriority() { setpriority(PRIO_PROCESS, 0, RaisedNice); }

void NormalPriority() { setpriority(PRIO_PROCESS, 0, 0); }

bool RaisedPriorityGranted() {
  const bool granted = setpriority(PRIO_PROCESS, 0, RaisedNice) == 0;
  NormalPriority();
  return granted;
}

void SleepMilliseconds(uint32_t milliseconds) {
  const timespec pause{static_cast<time_t>(milliseconds / 1000),
                       static_cast<long>(milliseconds % 1000) * 1000000L};
  nanosleep(&pause, nullptr);
}

}  // namespace floatbench
