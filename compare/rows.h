// The rows of `floatbench compare`: every timed routine with its group, and the one measured
// loop each has of its own.
#pragma once
#include <cstdint>

namespace floatbench::compare {

enum Group : uint8_t { Digits7, Digits15, Digits17To19, Shortest, Integers, GroupCount };

extern const char* const GroupNames[GroupCount];

struct Row {
  const char* routine;
  Group group;
  uint8_t referenceFor;  // bit g set: the row the ratios of group g are taken against
  // Takes `count` samples: each the counter ticks of CallsPerSample calls on the input set.
  void (*sample)(int32_t* samples, uint32_t count);
};

// Each sample covers the whole input array once, wherever the index stands, so that every
// sample of a row costs the same mix of values. It also spreads the counter's serialisation (a
// trap to the hypervisor here, some 2000 ticks give or take hundreds) over enough calls that it
// does not swamp a routine of 20 ticks.
inline constexpr int32_t CallsPerSample = 1024;

// In table order, grouped; the peers {fmt} and double-conversion only where the build found them.
extern const Row Rows[];
extern const uint32_t RowCount;
inline constexpr uint32_t RowsMax = 32;

// The index step alone, which every row pays once per call, sampled as a row is.
void SampleIndexStep(int32_t* samples, uint32_t count);

// The row the group's ratios are taken against.
uint32_t ReferenceRow(Group group);

// The notice of peers the build left out, or nullptr when none is missing.
const char* MissingPeers();

}  // namespace floatbench::compare
