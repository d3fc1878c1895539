// What `floatbench compare` writes of its figures: the table, and the same figures as JSON,
// CSV and an SVG chart. Each writes to the stream it is given and leaves the checking of the
// writes to the stream's owner.
#pragma once
#include <cstdint>
#include <cstdio>

namespace floatbench::compare {

void PrintTable(std::FILE* stream);
void WriteJson(std::FILE* stream);
void WriteCsv(std::FILE* stream);
void WriteSvg(std::FILE* stream);

// What a worst error is when it is no count of units: "not a number" (a text that does not
// read as one) or "far off"; nullptr for a count.
const char* NoUnitsKind(uint64_t steps);

}  // namespace floatbench::compare
