// What `floatbench compare` writes of its figures: the table on standard output, and the same
// figures as JSON, CSV and an SVG chart.
#pragma once
#include <cstdio>

namespace floatbench::compare {

void PrintTable();
void WriteJson(std::FILE* stream);
void WriteCsv(std::FILE* stream);
void WriteSvg(std::FILE* stream);

}  // namespace floatbench::compare
