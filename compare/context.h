// The context of a `floatbench compare` run, for its files: the run context every command's
// files carry, whether the raised priority was granted, and the options.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "output/run_context.h"

namespace floatbench::compare {

// The options as the command line gave them (empty: not given) and as the run took them.
struct RunOptions {
  std::string inputs;  // as given; "all" when not given
  std::string type;    // of a FILE's values
  std::string digits;  // the --digits list
  std::string filter;
  uint32_t repetitions = 1;
  std::vector<std::string> plugins;
  std::string json, csv, svg;
};

struct CompareContext : RunContext {
  bool raisedPriority;  // whether the measurement block's raised priority is granted
  RunOptions options;
};

// Fills the context (the counter's frequency is measured apart). Probes the raised priority by
// taking it and giving it back.
void GatherContext(const BuildInfo& build, const RunOptions& options, CompareContext& context);

}  // namespace floatbench::compare
