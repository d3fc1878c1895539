// Loading plugins and calling their converters under watch: every way a plugin can break its
// contract (a missing entry, another ABI version, a bad description, a text past its capacity, a
// wrong length, a changed x87 unit, a crash) becomes a message that names the plugin, the
// converter and, for a call, the input. Nothing here is timed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <floatbench/plugin.h>

namespace floatbench {

inline constexpr int PluginsMax = 16;

// The capacity floatbench hands a converter for one text: more than any number text needs.
inline constexpr std::size_t PluginTextMax = 128;

struct Plugin {
  const char* path;
  void* handle;  // dlopen's, or LoadLibrary's module
  const floatbench_plugin_info* info;
};

// A message of at most MessageMax bytes, zero-terminated.
inline constexpr std::size_t PluginMessageMax = 512;
struct PluginMessage {
  char text[PluginMessageMax];
};

// Opens the shared library at path and checks its description: the entry function, the ABI
// version, and each converter's name (present, unique, at most 64 characters of letters,
// digits, '_', '-', '.'), operand, kind of text, digits and function. Returns true and fills
// plugin, or false with the reason in message (the library is closed again).
bool LoadPlugin(const char* path, Plugin& plugin, PluginMessage& message);

// The command that the message of a crash inside a converter names: "floatbench COMMAND: plugin
// ...". Until it is set, "floatbench: plugin ...".
void ReportFaultsFor(const char* command);

#ifdef _WIN32
// What the Windows fault handler calls just before it ends the process after a crash inside a
// converter's call (the command's own clean-up, Win32 calls only); nothing until it is set.
void CleanUpBeforeFaultExit(void (*cleanUp)());
#endif

// The converter of that name in the plugin, or nullptr.
const floatbench_converter* FindConverter(const Plugin& plugin, const char* name);

// The digit count a call passes: the caller's d when the converter takes one, else its own.
inline int DigitsFor(const floatbench_converter& converter, int digits) {
  return converter.takes_digits ? digits : converter.digits;
}

// Calls the converter once on the operand into text[0 .. capacity) and checks the contract:
// the bytes after the capacity untouched, the length within the capacity, the x87 control
// word and register stack as before. A fault inside the call ends the process with a message on
// standard error that names the plugin, the converter and the input. On success text holds the zero-terminated text (text
// must hold capacity + 1 bytes) and the result is true; otherwise message says what went wrong,
// naming the plugin, the converter and `input` (the caller's spelling of the operand).
bool CallConverter(const Plugin& plugin, const floatbench_converter& converter,
                   const void* operand, int digits, const char* input, char* text,
                   std::size_t capacity, PluginMessage& message);

// Runs check(context, message) in a child process, so that a crash there is reported rather
// than suffered: true when it returned true; false with its message. A crash inside a
// converter's call gives the message that names the plugin, the converter and the input; any
// other, one that names the signal (prefixed by `what`). On Windows, which has no fork, the
// check runs in this process: a crash inside a converter's call writes that message on standard
// error, calls the clean-up set by CleanUpBeforeFaultExit and ends the process with the exception's code.
bool RunIsolated(bool (*check)(void* context, PluginMessage& message), void* context,
                 const char* what, PluginMessage& message);

// What the plugin offers, a line per converter: name, operand type, kind of text and digits
// ("d" when the caller passes them). Returns false when the listing could not be written.
bool ListPlugin(const Plugin& plugin, std::FILE* out);

// Text names of the description's enumerations, for listings and messages.
const char* OperandName(floatbench_operand operand);
const char* WritesName(floatbench_writes writes);

}  // namespace floatbench
