// Exact decimal ties and near-ties: seeded sets of binary values on which a converter's rounding
// of a halfway case shows. Every value is made with integers alone, so a set is the same on
// every run and machine for the same seed.
//
// At `digits` significant digits (1 to TieDigitsMax), an exact tie is a value whose exact
// decimal expansion has digits + 1 significant digits, the last a 5: the halfway point of two
// decimals of `digits` digits, held exactly. A near-tie is one of the two binary values nearest
// to such a halfway point that the format cannot hold, one on each side.
#pragma once
#include <cstdint>
#include <string>

#include "common/real10.h"

namespace floatbench::values {

enum class TieFormat : uint8_t { Real4, Real8, Real10 };

// 9 for REAL4, 19 for REAL8 and REAL10.
int TieDigitsMax(TieFormat format);

// Fills values[0..count) with exact ties of `digits` digits of the array's format and returns
// how many it drew; the rest of the array repeats those in order. Where the format has no more
// than `count` such values (few digits), the draws are all of them, each once, and the number
// is how many there are; otherwise `count` seeded draws: a power of ten at random among those
// that hold ties, then a tie at random within it, then a sign.
uint32_t DrawTies(uint64_t seed, int digits, float* values, uint32_t count);
uint32_t DrawTies(uint64_t seed, int digits, double* values, uint32_t count);
uint32_t DrawTies(uint64_t seed, int digits, Real10* values, uint32_t count);

// Fills values[0..count) (count even) with count / 2 pairs: the nearest value of the format
// nearer to zero than a halfway point, then the nearest farther from it. The halfway points are
// seeded draws over the format's whole range, subnormals included: a power of ten, digits + 1
// significant digits ending in 5, a sign; a point the format holds exactly, or one of whose
// neighbours is an exact tie of `digits` digits itself, is drawn again.
void DrawNearTies(uint64_t seed, int digits, float* values, uint32_t count);
void DrawNearTies(uint64_t seed, int digits, double* values, uint32_t count);
void DrawNearTies(uint64_t seed, int digits, Real10* values, uint32_t count);

// One line on a set of `count` values for its table and files.
std::string TiesDescription(TieFormat format, int digits, uint32_t count);
std::string NearTiesDescription(TieFormat format, int digits, uint32_t count);

}  // namespace floatbench::values
