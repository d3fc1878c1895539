// The context a command's result file carries, as benchmark exports do: when the run was, with
// what build, on what machine. Each command adds its own options (and compare the priority).
#pragma once

#include "output/json_writer.h"

namespace floatbench {

// Raised when the members of the commands' JSON files change: a reader can tell a file it knows.
inline constexpr int ResultSchemaVersion = 1;

// What the program was built from; the program fills it in.
struct BuildInfo {
  const char* version;
  const char* commit;
};

struct RunContext {
  char date[32];  // the run's start, UTC: "2024-05-01T12:34:56Z"
  const char* version;
  const char* commit;
  const char* compiler;     // "GNU 12.2.0"
  const char* buildType;    // "Release"
  const char* flags;        // the compiler flags of the build
  char cpu[64];             // the processor's brand text, or "unknown"
  char kernel[4 * 65 + 4];  // uname: system, release, version, machine
};

// Fills context with the time now, the build, the processor and the kernel.
void GatherRunContext(const BuildInfo& build, RunContext& context);

// Writes the members date to kernel, then "tscGigahertz", into the JSON object under way.
void WriteRunContext(JsonWriter& json, const RunContext& context, double tscGigahertz);

}  // namespace floatbench
