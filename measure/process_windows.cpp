/*
 * Sets the priority class of the whole process, not just the calling thread; the probe really
 * raises it before dropping back to normal.
 */
#include <windows.h>

#include "measure/process.h"

namespace floatbench {

void RaisePriority() { SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS); }

void NormalPriority() { SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS); }

bool RaisedPriorityGranted() {
  const bool granted = SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS) != 0;
  NormalPriority();
  return granted;
}

void SleepMilliseconds(uint32_t milliseconds) { Sleep(milliseconds); }

}  // namespace floatbench
