// The rows of plugins' converters in `floatbench compare`: each converter joins every group whose
// job it does (the same values, the same digits), and its texts are checked in a child process,
// every call watched, before any row is timed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "cli/options.h"
#include "compare/results.h"

namespace floatbench::compare {

// Loads the plugins (at most PluginsMax) and adds to the table a row for each of their
// converters in each group that does its job; a converter that fits no group is named in a notice and left out.
// A converter that writes a count of REAL8 or REAL10 digits that `counts` lacks adds that
// group: the groups and the built-in rows are then made anew from the counts with its count.
// Returns Proceed; 1 after the message when a plugin cannot be loaded; 2 after a usage error
// (too many plugins or rows, two plugins of one name, a plugin with no converter for any group).
int AddPluginRows(const CommandLineSpec& spec, const std::vector<std::string>& paths, DigitCounts counts,
                  GroupTable& groups, RowTable& table);

// Calls the converter of every plugin row selected for a wanted set once on each of that set's
// values in a child process, each call checked as plugin/loader.h says. False after the message
// (naming the plugin, the converter and the input) when one breaks its contract or crashes.
bool CheckPluginRows(const Run& run, const bool* wanted);

// Around the calls of a row that are not checked one by one (the accuracy pass, the timed
// samples): for a plugin row, a crash, an exit or an outlasted time limit in between names the
// plugin and the converter, and what the row was `doing`. EndRowCalls (plugin/loader.h) ends it.
void WatchRow(uint32_t row, const char* doing);

}  // namespace floatbench::compare
