/*
 * Sets the scheduling priority of the whole process, not of one thread, and sleeps through Win32.
 */
#include <windows.h>

#include "driver/process.h"

namespace floatbench {

void RaisePriority() { SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS); }

void NormalPriority() { SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS); }

void SleepMilliseconds(uint32_t milliseconds) { Sleep(milliseconds); }

}  // namespace floatbench
