// The time-stamp counter against the wall: how fast it ticks.
#pragma once

namespace floatbench {

// Counter ticks per nanosecond, measured over 100 ms of CLOCK_MONOTONIC (the call sleeps that
// long).
double MeasureTscGigahertz();

}  // namespace floatbench
