// Loading plugins and calling their converters under watch: every way a plugin can break its
// contract (a missing entry, another ABI version, a bad description, a text past its capacity, a
// wrong length, a changed x87 unit, a crash) becomes a message that names the plugin, the
// converter and, for a call, the input. Nothing here is timed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#ifndef _WIN32
#include <sys/types.h>
#endif

#include <floatbench/plugin.h>

#include "values/value_type.h"

namespace floatbench {

inline constexpr int PluginsMax = 16;

// The most converters one plugin may offer.
inline constexpr uint32_t PluginConvertersMax = 4096;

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
// version, at most PluginConvertersMax converters, and each converter's name (present, unique,
// at most 64 characters of letters, digits, '_', '-', '.'), operand, kind of text, digits and
// function. Returns true and fills plugin, or false with the reason in message (the library is
// closed again).
bool LoadPlugin(const char* path, Plugin& plugin, PluginMessage& message);

// The command that the message of a crash inside a converter names: "floatbench COMMAND: plugin
// ...". Until it is set, "floatbench: plugin ...".
void ReportFaultsFor(const char* command);

// How long one call of a converter (or one round of a row's timed samples in compare) may
// last before the program ends it with a message naming plugin, converter and input: far more
// than any real converter takes. SetPluginTimeLimit changes it (seconds, at least 1).
inline constexpr unsigned PluginTimeLimitDefault = 10;
void SetPluginTimeLimit(unsigned seconds);
unsigned PluginTimeLimit();

// What the program calls just before it ends at once after a crash, an exit or an outlasted
// time limit in a plugin's code (the command's own clean-up: the result files' temporaries,
// convert's lines converted before the failing call); async-signal-safe (Win32 calls only on
// Windows). Nothing until it is set.
void CleanUpBeforeFaultExit(void (*cleanUp)());

// Around calls of a converter that are not checked one by one (compare's accuracy pass and
// its timed samples, the watch set outside the timed window): a crash, an exit or a stretch
// that outlasts the time limit in between is reported naming the plugin, the converter and
// `doing` ("while it was timed").
// EndRowCalls then checks what such calls may break unseen (the guard band before the unchecked
// buffer, the x87 and SSE state) and ends the program with a message naming plugin and
// converter when one is broken.
void WatchRowCalls(const Plugin& plugin, const floatbench_converter& converter, const char* doing);
void EndRowCalls();

// The text buffer of the calls that are not checked one by one (compare's judging and timing
// of a plugin row): PluginTextMax + 1 bytes in a mapping of their own, apart from every other
// data, that end where an inaccessible page begins (a write past them faults at once) and begin
// after a guard band that EndRowCalls checks, after an inaccessible page. Mapped at the first
// call; one that cannot be mapped ends the program with a message.
char* UncheckedTextBuffer();

#ifndef _WIN32
// For a process forked to call converters (verify's workers; RunIsolated's child does it
// itself), first thing: it ends with its parent, and the watchdog of the time limit runs in it
// too. False when the parent has ended already.
bool WatchPluginsInChild(pid_t parent);
#endif

// The converter of that name in the plugin, or nullptr.
const floatbench_converter* FindConverter(const Plugin& plugin, const char* name);

// The digit count a call passes: the caller's d when the converter takes one, else its own.
inline int DigitsFor(const floatbench_converter& converter, int digits) {
  return converter.takes_digits ? digits : converter.digits;
}

// The program's kind of value for the interface's operand kind.
constexpr ValueType ValueTypeOf(floatbench_operand operand) {
  switch (operand) {
    case FLOATBENCH_REAL10: return ValueType::Real10;
    case FLOATBENCH_REAL4: return ValueType::Real4;
    case FLOATBENCH_INT32: return ValueType::Int32;
    case FLOATBENCH_INT64: return ValueType::Int64;
    case FLOATBENCH_REAL8: break;
  }
  return ValueType::Real8;
}

// The one rule by which a converter joins a command's rows: a row that writes `writes` texts of
// `type` values with `digits` significant digits (0 for shortest texts and integers) takes the
// converters of that operand and kind of text that write that count or take one.
inline bool DoesTheJob(const floatbench_converter& converter, ValueType type, floatbench_writes writes, int digits) {
  if (ValueTypeOf(converter.operand) != type || converter.writes != writes) return false;
  return writes != FLOATBENCH_SIGNIFICANT_DIGITS || converter.takes_digits || converter.digits == digits;
}

// What every command calls the row of a plugin's converter: "plugin NAME/CONVERTER" (the
// plugin's name and the converter's, each at most 64 characters).
inline constexpr std::size_t PluginRowNameSize = sizeof "plugin /" + 2 * 64;
void NamePluginRow(const Plugin& plugin, const floatbench_converter& converter, char (&name)[PluginRowNameSize]);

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
