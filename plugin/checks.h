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
// around the call, read by the target's fault handler.
extern const char* volatile CrashPlugin;
extern const char* volatile CrashConverter;  // nullptr outside a converter's call
extern const char* volatile CrashInput;
extern const char* volatile FaultCommand;    // ReportFaultsFor's, or nullptr

// Puts the message of a fault named `fault` inside the call under way into text, zero-terminated,
// ending in a newline: "floatbench COMMAND: plugin P, converter 'C': crashed (FAULT) on input
// I", without the program's part when `alone` (the text of a message another process reports).
// Async-signal-safe: plain copies into text.
void ComposeCrashMessage(const char* fault, bool alone, PluginMessage& message);

}  // namespace floatbench
