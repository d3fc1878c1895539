/*
 * Compares the result files a command was asked for and opens them, passing over each output whose
 * path is empty.
 */
#include "output/result_outputs.h"

namespace floatbench {

// For paths x, y, x it returns the third output and sets earlier to the first. When it returns
// nullptr, earlier is left unwritten.
const ResultOutput* SameTargetAsEarlier(std::span<const ResultOutput> outputs, const ResultOutput** earlier) {
  for (std::size_t b = 0; b < outputs.size(); ++b) {
    if (outputs[b].path.empty()) continue;
    for (std::size_t a = 0; a < b; ++a) {
      if (outputs[a].path.empty() || !SameResultTarget(outputs[a].path.c_str(), outputs[b].path.c_str())) continue;
      *earlier = &outputs[a];
      return &outputs[b];
    }
  }
  return nullptr;
}

bool ResultsOnStandardOutput(std::span<const ResultOutput> outputs) {
  for (const ResultOutput& output : outputs)
    if (!output.path.empty() && SameResultTarget(output.path.c_str(), "-")) return true;
  return false;
}

// After a failure the outputs already opened stay open, and their destructors discard them.
bool OpenResultOutputs(const char* command, std::span<ResultOutput> outputs) {
  for (ResultOutput& output : outputs)
    if (!output.path.empty() && !output.file.Open(command, output.path.c_str())) return false;
  return true;
}

}  // namespace floatbench
