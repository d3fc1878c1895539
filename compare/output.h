// What `floatbench compare` writes of its figures: the table, and the same figures as JSON,
// CSV and an SVG chart. Each writes to the stream it is given and leaves the checking of the
// writes to the stream's owner.
#pragma once
#include <cstdint>
#include <cstdio>

namespace floatbench::compare {

struct Run;

void PrintTable(std::FILE* stream, const Run& run);
void WriteJson(std::FILE* stream, const Run& run);
void WriteCsv(std::FILE* stream, const Run& run);
void WriteSvg(std::FILE* stream, const Run& run);

}  // namespace floatbench::compare
