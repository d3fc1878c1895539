// The context of a `floatbench compare` run, for its files: when, with what build, on what
// machine, with which options, as benchmark exports carry it.
#pragma once
#include <string>
#include <vector>

namespace floatbench {

// What the program was built from; the program fills it in.
struct BuildInfo {
  const char* version;
  const char* commit;
};

}  // namespace floatbench

namespace floatbench::compare {

// The options as the command line gave them (empty: not given) and as the run took them.
struct RunOptions {
  std::string inputs;  // as given; "all" when not given
  std::string type;    // of a FILE's values
  std::string filter;
  uint32_t repetitions = 1;
  std::vector<std::string> plugins;
  std::string json, csv, svg;
};

struct RunContext {
  char date[32];  // the run's start, UTC: "2024-05-01T12:34:56Z"
  const char* version;
  const char* commit;
  const char* compiler;   // "GNU 12.2.0"
  const char* buildType;  // "Release"
  const char* flags;      // the compiler flags of the build
  char cpu[64];           // the processor's brand text, or "unknown"
  char kernel[4 * 65 + 4];  // uname: system, release, version, machine
  bool raisedPriority;    // whether the measurement block's raised priority is granted
  RunOptions options;
};

// Fills the context (the counter's frequency is measured apart). Probes the raised priority by
// taking it and giving it back.
void GatherContext(const BuildInfo& build, const RunOptions& options, RunContext& context);

}  // namespace floatbench::compare
