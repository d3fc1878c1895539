#include "cli/plugin_loading.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/c_locale.h"
#include "output/escape.h"
#include "output/message.h"
#include "output/result_file.h"

namespace floatbench {

int LoadPlugins(const CommandLineSpec& spec, const std::vector<std::string>& paths, Plugin* plugins) {
  if (paths.size() > PluginsMax)
    return UsageError(spec, "at most 16 plugins, not", std::to_string(paths.size()).c_str());
  ReportFaultsFor(spec.command);
  // A crash, an exit or an outlasted time limit in a plugin's code ends this process at once.
  CleanUpBeforeFaultExit(RemoveUncommittedTemporaries);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    PluginMessage message{};
    const bool loaded = LoadPlugin(paths[i].c_str(), plugins[i], message);
#ifdef _WIN32
    // The library's start-up ran on this thread: a setlocale there changed this thread's locale
    // (the C runtime's is per thread here), which goes back to C.
    UseTheCLocale();
#endif
    if (!loaded) {
      WritePluginMessage(spec.command, message);
      return 1;
    }
  }
  return Proceed;
}

void WritePluginMessage(const char* command, const PluginMessage& message) {
  BeginMessage(command);
  WriteEscaped(stderr, Escaping::Message, message.text);
  std::fputc('\n', stderr);
}

bool KeepResultsFromPlugins(const char* command, std::span<ResultOutput> outputs, const std::vector<std::string>& plugins) {
  if (plugins.empty() || !ResultsOnStandardOutput(outputs)) return true;
  // assign(1, '-') rather than = "-": GCC 12 warns falsely (-Wrestrict) on the literal's copy.
  for (ResultOutput& output : outputs)
    if (!output.path.empty() && SameResultTarget(output.path.c_str(), "-")) output.path.assign(1, '-');
  if (SetStandardOutputAside()) return true;
  const int error = errno;
  BeginMessage(command);
  std::fprintf(stderr, "cannot set standard output aside for the results: %s\n", std::strerror(error));
  return false;
}

int SetTimeLimit(const CommandLineSpec& spec, const std::string& seconds) {
  if (seconds.empty()) return Proceed;
  constexpr unsigned long Most = 86400;
  const bool digits = seconds.size() <= 5 && seconds.find_first_not_of("0123456789") == std::string::npos;
  const unsigned long value = digits ? std::stoul(seconds) : 0;
  if (value < 1 || value > Most)
    return UsageError(spec, "--time-limit takes a whole number of seconds from 1 to 86400, not", seconds.c_str());
  SetPluginTimeLimit(static_cast<unsigned>(value));
  return Proceed;
}

}  // namespace floatbench
