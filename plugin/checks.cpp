/*
 * Judges plugins in two steps: CheckDescription accepts or refuses what a plugin says of itself,
 * and the calls to its converters are then watched for damage. CallConverter checks a single call,
 * with a patterned band on both sides of the buffer and the floating-point state compared before
 * and after. For calls in a row, WatchRowCalls takes the state, RowCallsFault compares it and
 * ForgetRowCalls ends the watch, in that order. Both ways note the plugin and converter in the
 * Crash variables, from which ComposeCrashMessage words its report.
 */
#include "plugin/checks.h"

#ifndef _WIN32
#include <locale.h>
#endif

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <vector>

namespace floatbench {

namespace {

constexpr std::size_t ConverterNameMax = 64;
constexpr std::size_t GuardBytes = GuardBandBytes;
constexpr unsigned char GuardByte = 0xA5;
constexpr std::size_t CapacityMax = 4096;

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.';
}

// Takes 1 to 64 characters: the loop refuses at the 65th, when length is already 64 and the text
// goes on. This also bounds the reading of a name without a zero byte.
bool IsName(const char* name) {
  if (name == nullptr || *name == '\0') return false;
  std::size_t length = 0;
  for (; name[length] != '\0'; ++length)
    if (length == ConverterNameMax || !IsNameCharacter(name[length])) return false;
  return true;
}

// What makes a description unusable, or nullptr.
// An enumeration's field as the integer the plugin stored: a value that is no enumerator is not
// to be read as one.
template <typename Enumeration>
int RawValue(const Enumeration& field) {
  static_assert(sizeof field == sizeof(int));
  int raw;
  std::memcpy(&raw, &field, sizeof raw);
  return raw;
}

// The range tests rest on the enumerators running from the first named to the last. A digit count
// suits only the two counted kinds. A converter that takes its count from the caller may leave
// digits at any value; one with a fixed count must state 1 to 19, so 0 and 20 are refused.
const char* DescriptionFault(const floatbench_converter& converter) {
  const int operand = RawValue(converter.operand), writes = RawValue(converter.writes);
  if (operand < FLOATBENCH_REAL10 || operand > FLOATBENCH_INT64) return "its operand is not one of the five types";
  if (writes < FLOATBENCH_SIGNIFICANT_DIGITS || writes > FLOATBENCH_INTEGER)
    return "what it writes is not one of the four kinds";
  if (converter.convert == nullptr) return "it has no function";
  const bool counted = converter.writes == FLOATBENCH_SIGNIFICANT_DIGITS ||
                       converter.writes == FLOATBENCH_DIGITS_AFTER_POINT;
  if (converter.takes_digits && !counted) return "it takes a digit count for a text that has none";
  if (counted && !converter.takes_digits && (converter.digits < 1 || converter.digits > 19))
    return "its digit count is not 1 to 19";
  return nullptr;
}

// The x87 and SSE state a converter must leave alone, as fxsave stores it.
struct alignas(16) FxSaveArea {
  uint16_t control, status;
  uint8_t tags;
  uint8_t reserved[19];
  uint32_t mxcsr;
  uint8_t rest[484];
};
static_assert(sizeof(FxSaveArea) == 512);

// MXCSR's control bits (exception masks, rounding, flush-to-zero, denormals-are-zero); the six
// below them are the exception flags that any inexact arithmetic sets.
constexpr uint32_t MxcsrControl = 0xFFC0;

struct FloatingState {
  uint16_t control;
  uint16_t top;  // the register-stack pointer
  uint8_t tags;  // which registers hold values
  uint32_t mxcsr;
};

// fxsave stores the state without resetting the x87 unit, as fnsave would. Bits 11 to 13 of the
// status word are the stack top: 0x3800 gives 7. The tag byte has one bit for each register, set
// while it holds a value, so a value left on the stack shows there.
FloatingState SaveFloatingState() {
  FxSaveArea area;
  asm volatile("fxsave %0" : "=m"(area) : : "memory");
  return FloatingState{area.control, static_cast<uint16_t>((area.status >> 11) & 7), area.tags,
                       area.mxcsr};
}

}  // namespace

// These point to the caller's texts, which must stay valid while a call is under way. A non-null
// CrashConverter marks that one is, so it is set after the others.
const char* volatile CrashPlugin;
const char* volatile CrashConverter;
const char* volatile CrashInput;
const char* volatile CrashStage;
const char* volatile FaultCommand = nullptr;
volatile unsigned long CallSerial;
// Until SetPluginTimeLimit rewrites both, this text must name the same number of seconds as
// PluginTimeLimitDefault.
char TimeLimitText[48] = "took longer than 10 s";
volatile unsigned TimeLimitSeconds = PluginTimeLimitDefault;

// Replaces the message's earlier text; what does not fit is cut off, with the zero byte kept.
void Say(PluginMessage& message, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(message.text, sizeof message.text, format, arguments);
  va_end(arguments);
}

namespace {

bool IsBareName(const char* path) {
#ifdef _WIN32
  // The colon counts too, so a name with a drive, such as C:x.dll, is not bare.
  return std::strpbrk(path, "/\\:") == nullptr;
#else
  return std::strchr(path, '/') == nullptr;
#endif
}

bool IsFileHere(const char* path) {
  // With an error code the test does not throw: a path that cannot be examined is simply no file.
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

// The system's loader looks for a bare name in its search folders, not necessarily in the current
// one. A leading ./ makes x.so the file that lies here; a name with no such file is left to the
// loader's search.
std::string PathToOpen(const char* path) {
  if (!IsBareName(path) || !IsFileHere(path)) return path;
#ifdef _WIN32
  return std::string(".\\") + path;
#else
  return std::string("./") + path;
#endif
}

// Appends to the text already in message, so the failure must be written first. It adds nothing
// when the path names a folder or the file exists.
void AddPathHint(const char* path, PluginMessage& message) {
  if (!IsBareName(path) || IsFileHere(path)) return;
  const std::size_t length = std::strlen(message.text);
  std::snprintf(message.text + length, sizeof message.text - length,
                "; there is no file %s in the current folder: give the plugin's path (build/%s, for instance)",
                path, path);
}

// Keeps the pointer, so the command's name must outlive any report.
void ReportFaultsFor(const char* command) { FaultCommand = command; }

bool CheckDescription(const char* path, const floatbench_plugin_info* info, PluginMessage& message) {
  if (info == nullptr) {
    Say(message, "plugin %s: %s returned no description", path, FLOATBENCH_PLUGIN_ENTRY);
    return false;
  }
  const auto fail = [&](auto... details) {
    Say(message, details...);
    return false;
  };
  // The version comes first, since the remaining fields can only be relied on when both sides
  // agree on the layout.
  if (info->abi_version != FLOATBENCH_PLUGIN_ABI)
    return fail("plugin %s: made for plugin ABI version %u; this floatbench takes version %d", path,
                info->abi_version, FLOATBENCH_PLUGIN_ABI);
  if (!IsName(info->name)) return fail("plugin %s: its name is missing or not a plain name", path);
  if (info->converter_count == 0 || info->converters == nullptr)
    return fail("plugin %s: offers no converter", path);
  if (info->converter_count > PluginConvertersMax)
    return fail("plugin %s: offers %u converters; floatbench takes at most %u", path, info->converter_count,
                PluginConvertersMax);
  // The count has passed the limit above, so a plugin cannot make this allocation arbitrarily
  // large.
  std::vector<const char*> names(info->converter_count);
  for (uint32_t i = 0; i < info->converter_count; ++i) {
    const floatbench_converter& converter = info->converters[i];
    if (!IsName(converter.name))
      return fail("plugin %s: converter %u has no plain name (letters, digits, _ - ., at most %zu)",
                  path, i + 1, ConverterNameMax);
    if (const char* fault = DescriptionFault(converter))
      return fail("plugin %s, converter '%s': %s", path, converter.name, fault);
    names[i] = converter.name;
  }
  // Sorted, two of a name stand side by side.
  std::sort(names.begin(), names.end(), [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
  for (std::size_t i = 1; i < names.size(); ++i)
    if (std::strcmp(names[i - 1], names[i]) == 0)
      return fail("plugin %s: two converters are named '%s'", path, names[i]);
  return true;
}

void (*volatile FaultCleanUp)() = nullptr;

// Only the latest function is kept; nullptr takes it away.
void CleanUpBeforeFaultExit(void (*cleanUp)()) { FaultCleanUp = cleanUp; }

// The text is composed here in advance, so a report of the timeout needs no formatting of its own.
void SetPluginTimeLimit(unsigned seconds) {
  TimeLimitSeconds = seconds;
  std::snprintf(TimeLimitText, sizeof TimeLimitText, "took longer than %u s", seconds);
}

unsigned PluginTimeLimit() { return TimeLimitSeconds; }

namespace {
// There is one saved state, so rows of calls cannot be nested: a second WatchRowCalls replaces the
// first one's state.
FloatingState RowCallsState;
}  // namespace

bool BandIntact(const unsigned char* band) {
  for (std::size_t i = 0; i < GuardBytes; ++i)
    if (band[i] != GuardByte) return false;
  return true;
}

// Call this before the row of calls: BandIntact takes any byte other than 0xA5 for damage.
void PrepareGuardBand(unsigned char* band) { std::memset(band, GuardByte, GuardBytes); }

// Call this before ForgetRowCalls, since without a watched converter it finds no fault. Only the
// first fault in this order is named, and the state is left as found. The band is the one before
// the buffer; writes past the end are not looked for here.
const char* RowCallsFault(const unsigned char* band) {
  if (CrashConverter == nullptr) return nullptr;
  const FloatingState after = SaveFloatingState();
  const FloatingState& before = RowCallsState;
  const char* fault = nullptr;
  if (!BandIntact(band)) fault = "wrote before the start of its buffer";
  else if (after.control != before.control) fault = "changed the x87 control word";
  else if (after.top != before.top || after.tags != before.tags) fault = "changed the x87 register stack";
  else if ((after.mxcsr & MxcsrControl) != (before.mxcsr & MxcsrControl)) fault = "changed the SSE control register";
  return fault;
}

// The input is set to null because a row has no single one to name; a crash message then ends with
// doing instead.
void WatchRowCalls(const Plugin& plugin, const floatbench_converter& converter, const char* doing) {
  RowCallsState = SaveFloatingState();
  CrashPlugin = plugin.path;
  CrashInput = nullptr;
  CrashStage = doing;
  // The number changes with every watched call or row, which tells a new one from one still
  // running. It is spelled out because C++20 deprecates ++ on a volatile.
  CallSerial = CallSerial + 1;
  CrashConverter = converter.name;
}

void ForgetRowCalls() {
  CrashConverter = nullptr;
  CrashStage = nullptr;
}

// Builds the line with plain loops and no library calls, which lets it run where stdio and
// allocation are not allowed, as in a signal handler. With alone set, the program's prefix is left
// out and the path goes unescaped.
void ComposeCrashMessage(const char* happened, const char* fault, bool alone, PluginMessage& message) {
  std::size_t length = 0;
  const auto append = [&](const char* part) {
    while (part != nullptr && *part != '\0' && length + 2 < sizeof message.text) message.text[length++] = *part++;
  };
  // A name from outside (the path) as every message shows one, its control bytes and backslash
  // escaped, unless the text goes to another process that shows it so.
  const auto appendName = [&](const char* name) {
    for (; name != nullptr && *name != '\0'; ++name) {
      const unsigned char c = static_cast<unsigned char>(*name);
      char escaped[5] = {static_cast<char>(c), '\0'};
      if (!alone && (c < 0x20 || c == 0x7F || c == '\\')) {
        const char* const hex = "0123456789ABCDEF";
        // The common controls get their letter and the others two hex digits: a tab becomes \t,
        // and byte 0x1B becomes \x1B from its halves 1 and 11.
        const char plain = c == '\r' ? 'r' : c == '\n' ? 'n' : c == '\t' ? 't' : c == '\\' ? '\\' : '\0';
        if (plain != '\0') escaped[0] = '\\', escaped[1] = plain, escaped[2] = '\0';
        else escaped[0] = '\\', escaped[1] = 'x', escaped[2] = hex[c >> 4], escaped[3] = hex[c & 15], escaped[4] = '\0';
      }
      append(escaped);
    }
  };
  if (!alone) {
    append("floatbench");
    if (const char* command = FaultCommand) {
      append(" ");
      append(command);
    }
    append(": ");
  }
  // Read once, so that the tests below agree with each other even if the variable changes
  // meanwhile.
  const char* converter = CrashConverter;
  append("plugin ");
  appendName(CrashPlugin);
  if (converter != nullptr) {
    append(", converter '");
    append(converter);
    append("'");
  }
  append(": ");
  append(happened);
  if (fault != nullptr) {
    append(" (");
    append(fault);
    append(")");
  }
  if (const char* input = converter != nullptr ? CrashInput : nullptr) {
    append(" on input ");
    append(input);
  } else {
    append(" ");
    append(CrashStage);
  }
  // append stops two bytes short of the end, so the newline and the zero byte fit even after a cut
  // text.
  message.text[length++] = '\n';
  message.text[length] = '\0';
}

// On success text receives the converter's output and a zero byte, so it needs one byte more than
// the capacity. On a fault it returns false with the message written and text untouched.
bool CallConverter(const Plugin& plugin, const floatbench_converter& converter,
                   const void* operand, int digits, const char* input, char* text,
                   std::size_t capacity, PluginMessage& message) {
  // Being static, the buffer serves one call at a time: the function must not run in two threads
  // at once.
  static unsigned char guarded[GuardBytes + CapacityMax + GuardBytes];
  unsigned char* const buffer = guarded + GuardBytes;
  if (capacity > CapacityMax) capacity = CapacityMax;
  // Zeros where the text may go, so that a length beyond what was written shows; a pattern
  // before and after it, so that a write outside the capacity shows.
  std::memset(guarded, GuardByte, GuardBytes);
  std::memset(buffer, 0, capacity);
  std::memset(buffer + capacity, GuardByte, GuardBytes);
  // Taken after the buffer is prepared, close to the call, so that differences found later come
  // from the converter.
  const FloatingState before = SaveFloatingState();
#ifndef _WIN32
  // A null argument only asks for the current locale and changes nothing.
  const locale_t localeBefore = uselocale(static_cast<locale_t>(nullptr));
#endif
  CrashPlugin = plugin.path;
  CrashInput = input;
  CallSerial = CallSerial + 1;
  CrashConverter = converter.name;
  const std::size_t length =
      converter.convert(operand, DigitsFor(converter, digits), reinterpret_cast<char*>(buffer), capacity);
  // Cleared as soon as the converter returns, so that a crash in the checks below is not blamed on
  // it.
  CrashConverter = nullptr;
  const FloatingState after = SaveFloatingState();
  const char* fault = nullptr;
  for (std::size_t i = capacity; i < capacity + GuardBytes && fault == nullptr; ++i)
    if (buffer[i] != GuardByte) fault = "wrote past the end of its buffer";
  // This test must precede the search for a zero byte, which reads length bytes and would
  // otherwise leave the buffer.
  if (fault == nullptr && length > capacity) fault = "returned a length beyond its buffer";
  const bool pastCapacity = fault != nullptr;  // the two faults the capacity explains
  if (fault == nullptr && !BandIntact(guarded)) fault = "wrote before the start of its buffer";
  // The buffer began as zeros, so a converter that writes 1.5 but returns 4 leaves a zero at index
  // 3 and is caught.
  if (fault == nullptr && std::memchr(buffer, '\0', length) != nullptr)
    fault = "returned a length beyond the end of its text (or a text with a zero byte)";
  if (fault == nullptr && after.control != before.control) fault = "changed the x87 control word";
  if (fault == nullptr && (after.top != before.top || after.tags != before.tags))
    fault = "changed the x87 register stack";
  if (fault == nullptr && (after.mxcsr & MxcsrControl) != (before.mxcsr & MxcsrControl))
    fault = "changed the SSE control register";
#ifndef _WIN32
  // The thread's own locale (the C locale floatbench's texts rest on): uselocale, not setlocale.
  if (const locale_t localeAfter = uselocale(static_cast<locale_t>(nullptr)); localeAfter != localeBefore) {
    if (fault == nullptr) fault = "changed the thread's locale";
    // Restored even when an earlier fault is the one reported, so that later texts keep their
    // locale.
    uselocale(localeBefore);
  }
#endif
  // The capacity is named only for the two faults that a short buffer can cause. fninit then
  // empties the x87 register stack, and the saved control word and MXCSR are loaded after it,
  // because fninit sets the control word to its default.
  if (fault != nullptr) {
    if (pastCapacity)
      Say(message, "plugin %s, converter '%s': %s (capacity %zu) on input %s", plugin.path,
          converter.name, fault, capacity, input);
    else
      Say(message, "plugin %s, converter '%s': %s on input %s", plugin.path, converter.name, fault, input);
    // Put the caller's state back, so that a report of the fault is all the damage.
    asm volatile("fninit\n\tfldcw %0\n\tldmxcsr %1" : : "m"(before.control), "m"(before.mxcsr));
    return false;
  }
  std::memcpy(text, buffer, length);
  text[length] = '\0';
  return true;
}

}  // namespace floatbench
