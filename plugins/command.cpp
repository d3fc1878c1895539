// `floatbench plugins`: its command line and the listing.
#include "plugins/plugins.h"

#include <cstdio>
#include <string>
#include <vector>

#include "cli/plugin_loading.h"
#include "output/escape.h"
#include "output/message.h"
#include "cli/options.h"
#include "plugin/loader.h"

namespace floatbench {

namespace {

// Turns the command line into a list of paths, then loads, checks and lists one plugin at a time.
// A plugin that fails to load costs only its own listing, while a failed write to standard output
// ends the run.
constexpr const char* UsageText =
    "usage: floatbench plugins PATH...\n(floatbench plugins --help tells more)\n";

void PrintHelp() {
  std::fputs(
      "usage: floatbench plugins PATH...\n"
      "\n"
      "Loads each plugin (a shared library exporting floatbench_plugin, see <floatbench/plugin.h>),\n"
      "checks its description and lists its converters: name, operand type, what it writes and\n"
      "its digit count. compare --plugin, verify --plugin and convert plugin:NAME --plugin PATH use\n"
      "them.\n"
      "\n"
      "  -h, --help  this help\n"
      "\n"
      "exit status: 0 every plugin listed, 1 a plugin could not be used or the listing not\n"
      "written, 2 a usage error\n",
      stdout);
}

}  // namespace

int RunPlugins(int argc, char** argv) {
  const CommandLineSpec spec{"plugins", UsageText, PrintHelp, {}, Arguments::Values};
  std::vector<std::string> paths;
  // Any result but Proceed is already the exit status and goes back unchanged, before a library is
  // loaded.
  if (const int status = ParseCommandLine(spec, argc, argv, paths); status != Proceed) return status;
  if (paths.empty()) return UsageError(spec, "which plugins? give at least one PATH");
  int status = 0;
  for (const std::string& path : paths) {
    Plugin plugin{};
    PluginMessage message{};
    if (!LoadPlugin(path.c_str(), plugin, message)) {
      WritePluginMessage("plugins", message);
      // The failure is remembered while the loop goes on: with a bad first path and a good second
      // one, the second is still listed and the command returns 1.
      status = 1;
      continue;
    }
    // The path as messages show it: a control byte in it does not reach the terminal raw.
    std::string shownPath;
    char escaped[EscapeMax];
    // The cast keeps bytes from 0x80 up from turning negative where char is signed. Escape's
    // result is the length to append, so `escaped` needs no terminating zero.
    for (const char c : path) shownPath.append(escaped, Escape(Escaping::Message, static_cast<unsigned char>(c), escaped));
    Plugin shown = plugin;
    // Set only once shownPath is complete, since appending could move its text; shownPath must
    // outlive the ListPlugin call that reads this pointer.
    shown.path = shownPath.c_str();
    if (!ListPlugin(shown, stdout)) {
      BeginMessage("plugins");
      std::fputs("the listing could not be written to standard output\n", stderr);
      return 1;
    }
  }
  return status;
}

}  // namespace floatbench
