// floatbench's own texts, readers and writers (printf, strtod and their kin) never depend on the
// process's locale: the thread that runs them uses the C locale of its own, whatever a plugin
// makes of the global one with setlocale.
#pragma once

namespace floatbench {

// Puts the calling thread under the C locale for good (POSIX: uselocale; Windows: the C
// runtime's per-thread locale, set to "C"). Each thread of the program calls it first; a forked
// child keeps it.
void UseTheCLocale();

}  // namespace floatbench
