#include "cli/plugin_loading.h"

#include <cstdio>

#include "cli/message.h"
#include "cli/result_file.h"

namespace floatbench {

int LoadPlugins(const CommandLineSpec& spec, const std::vector<std::string>& paths, Plugin* plugins) {
  if (paths.size() > PluginsMax)
    return UsageError(spec, "at most 16 plugins, not", std::to_string(paths.size()).c_str());
  ReportFaultsFor(spec.command);
#ifdef _WIN32
  // A fault inside a converter ends this process at once there (no fork to isolate it in).
  CleanUpBeforeFaultExit(RemoveUncommittedTemporaries);
#endif
  for (std::size_t i = 0; i < paths.size(); ++i) {
    PluginMessage message{};
    if (!LoadPlugin(paths[i].c_str(), plugins[i], message)) {
      BeginMessage(spec.command);
      std::fprintf(stderr, "%s\n", message.text);
      return 1;
    }
  }
  return Proceed;
}

}  // namespace floatbench
