// The process services of the target that the measurements use: a raised priority for the timed
// window, and a pause.
#pragma once
#include <cstdint>

namespace floatbench {

// The process's scheduling priority raised above normal (Linux: nice -10; Windows: the high
// priority class), and back to normal (nice 0; the normal class), not to what it was before. A
// refusal by the system is ignored: the measurement runs at the priority it has.
void RaisePriority();
void NormalPriority();
// Whether the system grants the raised priority: tries it, then goes back to normal.
bool RaisedPriorityGranted();

// Suspends the thread for about that many milliseconds.
void SleepMilliseconds(uint32_t milliseconds);

}  // namespace floatbench
