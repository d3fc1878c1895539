// The plugins a command's --plugin options name, loaded as every command loads them (on
// Windows with the result files' temporaries removed when a converter's fault ends the process).
#pragma once
#include <string>
#include <vector>

#include "cli/options.h"
#include "plugin/loader.h"

namespace floatbench {

// Loads paths[i] into plugins[i] (plugins holds PluginsMax). Returns Proceed; 2 after a usage
// error when there are more than PluginsMax paths; 1 after "floatbench COMMAND: plugin PATH:
// REASON" on standard error for the first that cannot be loaded.
int LoadPlugins(const CommandLineSpec& spec, const std::vector<std::string>& paths, Plugin* plugins);

}  // namespace floatbench
