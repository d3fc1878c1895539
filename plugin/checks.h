// What the loaders of every target share: the checks of a plugin's description and of one call
// of a converter, the state of the call under way that a crash message names, and the texts.
// Each loader adds what is its target's own: opening the library, finding the entry, watching
// for a crash inside a call, isolating a check.
#pragma once
#include <cstddef>
#include <string>

#include "plugin/loader.h"

namespace floatbench {

// Checked as GNU's printf: mingw's C++ runtime formats as glibc does (%zu), msvcrt's does not.
[[gnu::format(gnu_printf, 2, 3)]] void Say(PluginMessage& message, const char* format, ...);

// The name the loader opens for the path given: a bare file name (no folder in it) that is a
// file in the current folder as that file ("./NAME"), since the system's loader would look such
// a name up in its library folders only; any other path as it is.
std::string PathToOpen(const char* path);

// After a library that could not be loaded: for a bare name, which is no file in the current
// folder, appends to message that a path is needed.
void AddPathHint(const char* path, PluginMessage& message);

// Whether the description the entry of the library at path returned is usable; false with the
// reason in message.
bool CheckDescription(const char* path, const floatbench_plugin_info* info, PluginMessage& message);

// The converter's call under way, for the message of a fault inside it: set by CallConverter
// around the call, read by the target's fault handler. CrashStage names what the plugin's own
// code is doing where no input is named ("while it was loaded", "while it was timed"), nullptr
// otherwise.
extern const char* volatile CrashPlugin;
extern const char* volatile CrashConverter;  // nullptr outside a converter's call
extern const char* volatile CrashInput;      // nullptr where CrashStage says what it does
extern const char* volatile CrashStage;
extern const char* volatile FaultCommand;    // ReportFaultsFor's, or nullptr

// Whether a plugin's code runs: inside a converter's call, its loading or its description.
inline bool InPluginCode() { return CrashConverter != nullptr || CrashStage != nullptr; }

// CleanUpBeforeFaultExit's function, or nullptr.
extern void (*volatile FaultCleanUp)();

// Counts the calls and timed rounds begun, so that a watchdog sees one that lasts.
extern volatile unsigned long CallSerial;

// "took longer than N s", for the message of a call the watchdog ends; set with the limit.
extern char TimeLimitText[48];
extern volatile unsigned TimeLimitSeconds;

// The guard band before a buffer: GuardBandBytes of a pattern, whether still as written.
inline constexpr std::size_t GuardBandBytes = 64;
void PrepareGuardBand(unsigned char* band);
bool BandIntact(const unsigned char* band);

// What the calls since WatchRowCalls broke (the guard band before the unchecked buffer at
// `band`, the x87 control word or register stack, the SSE control register), or nullptr;
// nullptr too when no row's calls are watched. ForgetRowCalls ends the watch.
const char* RowCallsFault(const unsigned char* band);
void ForgetRowCalls();

// Puts the message of what `happened` (with `fault` in parentheses, unless nullptr) in the
// plugin's code under way into text, zero-terminated, ending in a newline: "floatbench COMMAND:
// plugin P, converter 'C': crashed (FAULT) on input I" ("... while it was timed" where no input
// is named; "plugin P: crashed (FAULT) while it was loaded" outside a converter), without the
// program's part when `alone` (the text of a message another process reports).
// Async-signal-safe: plain copies into text.
void ComposeCrashMessage(const char* happened, const char* fault, bool alone, PluginMessage& message);

}  // namespace floatbench
