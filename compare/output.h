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

}  // namespace floatbench::compare
