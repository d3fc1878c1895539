// The plugins a command's --plugin options name, loaded as every command loads them (on
// Windows with the result files' temporaries removed when a converter's fault ends the process).
#pragma once
#include <span>
#include <string>
#include <vector>

#include "cli/options.h"
#include "output/result_outputs.h"
#include "plugin/loader.h"

namespace floatbench {

// Loads paths[i] into plugins[i] (plugins holds PluginsMax). Returns Proceed; 2 after a usage
// error when there are more than PluginsMax paths; 1 after "floatbench COMMAND: plugin PATH:
// REASON" on standard error for the first that cannot be loaded.
int LoadPlugins(const CommandLineSpec& spec, const std::vector<std::string>& paths, Plugin* plugins);

// "floatbench COMMAND: " and the loader's message, its control bytes (a path's, say) escaped as
// every message escapes them, and a line end.
void WritePluginMessage(const char* command, const PluginMessage& message);

// --time-limit SECONDS of the commands that call plugins: sets the time limit of a plugin's
// call (SetPluginTimeLimit) before any plugin is loaded. Empty: the default stays. Returns
// Proceed, or 2 after a usage error for a value that is no whole number from 1 to 86400.
int SetTimeLimit(const CommandLineSpec& spec, const std::string& seconds);

// With plugins given and a result going to standard output ("-", or the file standard output
// is): that result's path becomes "-" and standard output is set aside for the results
// (SetStandardOutputAside), so that a plugin's own writes to standard output go to standard
// error rather than among them. Before the plugins are loaded. False after a message when
// standard output cannot be set aside.
bool KeepResultsFromPlugins(const char* command, std::span<ResultOutput> outputs,
                            const std::vector<std::string>& plugins);

}  // namespace floatbench
