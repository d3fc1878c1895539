// The rows of the plugins' converters in `floatbench verify`: which converters it can judge, the
// rows it gives them, and their checked calls.
#pragma once
#include <string>
#include <vector>

#include "cli/options.h"
#include "verify/rows.h"

namespace floatbench::verify {

// Loads the plugins of --plugin and appends to plan.rows a row for each of their converters that
// verify can judge, those writing significant digits of a REAL10, REAL8 or REAL4: one at the
// converter's own count, or, for one that takes the count, one at each of the plan's counts
// (7, 15, 18 and 19 digits unless --digits lists others). A row draws every finite value of its operand, as
// StrExact's rows do, with a salt of its own (its position among the plugins' rows, so that its
// inputs do not depend on what else runs), and runs by default. Each converter left out is named
// on standard error in a notice of its own. Returns Proceed; 1 after the message of a plugin that
// cannot be loaded; 2 after a usage error: more than PluginsMax plugins, one none of whose
// converters verify can judge, two plugins of one name offering a converter of one name, more
// than PluginRowsMax rows.
// A Windows worker, which is the program started afresh, adds the same rows with notices false:
// the parent has given the notices.
int AddPluginRows(const CommandLineSpec& spec, const std::vector<std::string>& paths, RunPlan& plan,
                  bool notices = true);

// The converter's text for the input (TextSize bytes), from the loader's checked call with the
// input named by its bits. A converter that breaks its contract ends the process (a worker) with
// the loader's message on standard error and exit status 1; one that crashes, by its signal
// after the loader's message.
void ConvertWithPlugin(const Row& row, const VerifyInput& input, char* text);

}  // namespace floatbench::verify
