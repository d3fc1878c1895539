// The Windows build has no plugin loader yet (the loader is written for dlopen, and it watches
// calls with signals and forked checks): loading says so, and without a loaded plugin nothing
// else of the loader is ever reached.
#include <cstdio>

#include "plugin/loader.h"

namespace floatbench {

namespace {

constexpr const char* NoLoader =
    "plugins are loaded on Linux only: this Windows build has no plugin loader";

}  // namespace

void ReportFaultsFor(const char*) {}

bool LoadPlugin(const char* path, Plugin&, PluginMessage& message) {
  std::snprintf(message.text, sizeof message.text, "plugin %s: %s", path, NoLoader);
  return false;
}

bool CallConverter(const Plugin&, const floatbench_converter&, const void*, int, const char*,
                   char*, std::size_t, PluginMessage& message) {
  std::snprintf(message.text, sizeof message.text, "%s", NoLoader);
  return false;
}

bool RunIsolated(bool (*)(void*, PluginMessage&), void*, const char*, PluginMessage& message) {
  std::snprintf(message.text, sizeof message.text, "%s", NoLoader);
  return false;
}

}  // namespace floatbench
