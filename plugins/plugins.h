// `floatbench plugins PATH...`: what each plugin offers, after the loader's checks.
#pragma once

namespace floatbench {

// argv[0] is "plugins". Lists each plugin's converters on standard output; returns 0, 1 when a
// plugin cannot be used (the loader's message on standard error) or the listing could not be
// written, 2 for a usage error.
int RunPlugins(int argc, char** argv);

}  // namespace floatbench
