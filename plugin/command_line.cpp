/*
 * Takes the plugin paths and the time limit from the command line to the loader; both functions
 * return Proceed when the command may go on.
 */
#include "plugin/command_line.h"

#include <cstdio>
#include <string>

#include "cli/message.h"

namespace floatbench {

// Each Plugin keeps a pointer into its path's characters, so `paths` must outlive `plugins`, which
// needs room for paths.size() entries.
int LoadPlugins(const CommandLineSpec& spec, const std::vector<std::string>& paths, Plugin* plugins) {
  if (paths.size() > PluginsMax)
    return UsageError(spec, "at most 16 plugins, not", std::to_string(paths.size()).c_str());
  ReportFaultsFor(spec.command);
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

int SetTimeLimit(const CommandLineSpec& spec, const std::string& seconds) {
  if (seconds.empty()) return Proceed;
  constexpr unsigned long Most = 86400;
  // Five digits at most cannot overflow stoul; "-5" and "100000" both become 0, which the range
  // check refuses.
  const bool digits = seconds.size() <= 5 && seconds.find_first_not_of("0123456789") == std::string::npos;
  const unsigned long value = digits ? std::stoul(seconds) : 0;
  if (value < 1 || value > Most)
    return UsageError(spec, "--time-limit takes a whole number of seconds from 1 to 86400, not", seconds.c_str());
  SetPluginTimeLimit(static_cast<unsigned>(value));
  return Proceed;
}

}  // namespace floatbench
