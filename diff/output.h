// What `floatbench diff` writes of a comparison: the table, and the same as JSON and as
// GitHub-flavoured Markdown. Each writes to the stream it is given; its owner checks the writes.
#pragma once
#include <cstdio>

#include "diff/comparison.h"

namespace floatbench::diff {

struct Files {
  const char* before;  // the paths as given
  const char* after;
};

void PrintTable(std::FILE* stream, const Files& files, const Comparison& comparison);
void WriteJson(std::FILE* stream, const Files& files, const Comparison& comparison);
void WriteMarkdown(std::FILE* stream, const Files& files, const Comparison& comparison);

}  // namespace floatbench::diff
