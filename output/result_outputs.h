// The result files a command writes (--json, --csv, --svg FILE, "-" for standard output), handled
// alike by every command: no two name one file, each is made before the run so that a bad path
// costs no run, each is written whole or not at all (ResultFile), and when one is standard output
// the command's table goes to standard error.
#pragma once
#include <cstddef>
#include <cstdio>
#include <span>
#include <string>

#include "output/result_file.h"

namespace floatbench {

struct ResultOutput {
  const char* option;  // "--json"
  std::string path;    // as given; empty while the option was not given
  ResultFile file;
};

// The first given output that names the same file as an earlier one (SameResultTarget), with
// that one in `earlier`; nullptr when no two do. (CheckResultOutputs makes it a usage error.)
const ResultOutput* SameTargetAsEarlier(std::span<const ResultOutput> outputs, const ResultOutput** earlier);

// Whether a given output is standard output ("-" or the file standard output is).
bool ResultsOnStandardOutput(std::span<const ResultOutput> outputs);

// Opens every given output; false after the message of the first that cannot be made.
bool OpenResultOutputs(const char* command, std::span<ResultOutput> outputs);

// write(i, stream) for each open output i, then its commit. False when one failed (each
// failure's message written); the others are written all the same.
template <typename Write>
bool WriteResultOutputs(std::span<ResultOutput> outputs, Write write) {
  bool whole = true;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (!outputs[i].file.IsOpen()) continue;
    write(i, outputs[i].file.Stream());
    whole = outputs[i].file.Commit() && whole;
  }
  return whole;
}

}  // namespace floatbench
