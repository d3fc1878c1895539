// The Windows loader: libraries opened with LoadLibrary, and a crash inside a converter's call
// caught by a vectored exception handler, which names the call and ends the process with the
// exception's code (no debugger, no error box).
//
// Windows has no fork, so RunIsolated runs the check in this process: a crash inside a
// converter ends the whole program, after its message, with the exception's code. What a
// forked check keeps whole, this keeps so too: a check runs before anything is measured or
// written, and the command's clean-up (set by CleanUpBeforeFaultExit: the result files'
// temporaries removed) runs before the end, so that no partial result and no temporary file
// is left behind. (A child process of the program itself would need the check, a function and
// its data, spelled as a command line.)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "plugin/checks.h"
#include "plugin/loader.h"

namespace floatbench {

namespace {

// The honest name of a fault's exception, or nullptr for the exceptions that are no fault (a
// C++ exception thrown, a debugger's message), which go their usual way.
const char* FaultName(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION: return "access violation";
    case EXCEPTION_IN_PAGE_ERROR: return "in-page error";
    case EXCEPTION_DATATYPE_MISALIGNMENT: return "misaligned data";
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return "array bounds exceeded";
    case EXCEPTION_ILLEGAL_INSTRUCTION: return "illegal instruction";
    case EXCEPTION_PRIV_INSTRUCTION: return "privileged instruction";
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return "integer division by zero";
    case EXCEPTION_INT_OVERFLOW: return "integer overflow";
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_STACK_CHECK:
    case STATUS_FLOAT_MULTIPLE_FAULTS:
    case STATUS_FLOAT_MULTIPLE_TRAPS: return "floating-point exception";
    case EXCEPTION_STACK_OVERFLOW: return "stack overflow";
  }
  return nullptr;
}

// The command's clean-up (CleanUpBeforeFaultExit), the message of what happened in the
// plugin's code under way, then the end of the process with `code`. Win32 calls only: the C
// runtime's state may be what the plugin broke.
void Report(const char* happened, const char* fault, DWORD code) {
  if (void (*const cleanUp)() = FaultCleanUp) cleanUp();
  PluginMessage message;
  ComposeCrashMessage(happened, fault, false, message);
  DWORD written;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), message.text, static_cast<DWORD>(std::strlen(message.text)),
            &written, nullptr);
  TerminateProcess(GetCurrentProcess(), code);
}

// First in line for every exception: one of a fault inside a converter's call writes the
// message that names the call and ends the process at once, as the fault's own way out would
// have without the debugger wine (or Windows) would start. Win32 calls only: the C runtime's
// state may be what the converter broke.
LONG CALLBACK OnException(EXCEPTION_POINTERS* exception) {
  const DWORD code = exception->ExceptionRecord->ExceptionCode;
  const char* name = FaultName(code);
  if (!InPluginCode() || name == nullptr) return EXCEPTION_CONTINUE_SEARCH;
  Report("crashed", name, code);
  return EXCEPTION_CONTINUE_SEARCH;  // not reached
}

// exit() called by the plugin's code: a failure that names it, not the plugin's exit status.
void OnExit() {
  if (InPluginCode()) Report("called exit", nullptr, 1);
}

// The time limit's watchdog, a thread of its own (Windows has no interval timer signal): a tick
// every quarter of the limit, and a call (or timed round) that is still the same one four ticks
// after it was first seen has lasted the limit.
DWORD WINAPI Watchdog(void*) {
  unsigned long seen = 0;
  unsigned ticks = 0;
  for (;;) {
    Sleep(TimeLimitSeconds * 250);
    const unsigned long serial = CallSerial;
    if (!InPluginCode() || serial != seen) {
      seen = serial;
      ticks = 0;
    } else if (++ticks == 4) {
      Report(TimeLimitText, nullptr, 1);
    }
  }
}

void WatchForFaults() {
  static bool watching = false;
  if (watching) return;
  watching = true;
  AddVectoredExceptionHandler(1, OnException);
  atexit(OnExit);
  if (const HANDLE watchdog = CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr)) CloseHandle(watchdog);
}

// The system's words for the last error, without the line end, the library's path in place of
// the "%1" some of them hold ("Bad EXE format for %1.").
void SayLastError(PluginMessage& message, const char* path) {
  const DWORD error = GetLastError();
  char reason[256];
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                reason, sizeof reason, nullptr);
  while (length > 0 && (reason[length - 1] == '\n' || reason[length - 1] == '\r' || reason[length - 1] == ' '))
    --length;
  if (length == 0) {
    Say(message, "plugin %s: cannot be loaded: Windows error %lu", path, static_cast<unsigned long>(error));
    return;
  }
  reason[length] = '\0';
  if (char* insert = std::strstr(reason, "%1")) {
    *insert = '\0';
    Say(message, "plugin %s: cannot be loaded: %s%s%s", path, reason, path, insert + 2);
  } else {
    Say(message, "plugin %s: cannot be loaded: %s", path, reason);
  }
}

}  // namespace

bool LoadPlugin(const char* path, Plugin& plugin, PluginMessage& message) {
  // No error box for a library that is missing or broken: the message says it.
  WatchForFaults();  // the library's start-up is the plugin's code too
  DWORD errorMode = 0;
  SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &errorMode);
  CrashPlugin = path;
  CrashStage = "while it was loaded";
  const HMODULE library = LoadLibraryA(PathToOpen(path).c_str());
  CrashStage = nullptr;
  if (library == nullptr) {
    SayLastError(message, path);
    AddPathHint(path, message);
  }
  SetThreadErrorMode(errorMode, nullptr);
  if (library == nullptr) return false;
  const auto entry =
      reinterpret_cast<floatbench_plugin_fn>(reinterpret_cast<void*>(GetProcAddress(library, FLOATBENCH_PLUGIN_ENTRY)));
  if (entry == nullptr) Say(message, "plugin %s: exports no function %s", path, FLOATBENCH_PLUGIN_ENTRY);
  CrashStage = "while its description was read";
  const floatbench_plugin_info* info = entry == nullptr ? nullptr : entry();
  const bool described = entry != nullptr && CheckDescription(path, info, message);
  CrashStage = nullptr;
  if (!described) {
    FreeLibrary(library);
    return false;
  }
  plugin = Plugin{path, library, info};
  return true;
}

char* UncheckedTextBuffer() {
  static char* text = nullptr;
  if (text != nullptr) return text;
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  const std::size_t page = system.dwPageSize;
  char* const mapped = static_cast<char*>(VirtualAlloc(nullptr, 3 * page, MEM_RESERVE, PAGE_NOACCESS));
  DWORD error = mapped == nullptr ? GetLastError() : 0;
  if (mapped != nullptr && VirtualAlloc(mapped + page, page, MEM_COMMIT, PAGE_READWRITE) == nullptr)
    error = GetLastError();
  if (error != 0) {
    std::fprintf(stderr, "floatbench: cannot map the plugins' text buffer: Windows error %lu\n",
                 static_cast<unsigned long>(error));
    std::exit(1);
  }
  text = mapped + 2 * page - (PluginTextMax + 1);
  PrepareGuardBand(reinterpret_cast<unsigned char*>(text) - GuardBandBytes);
  return text;
}

void EndRowCalls() {
  const char* text = UncheckedTextBuffer();
  if (const char* fault = RowCallsFault(reinterpret_cast<const unsigned char*>(text) - GuardBandBytes))
    Report(fault, nullptr, 1);
  ForgetRowCalls();
}

bool RunIsolated(bool (*check)(void* context, PluginMessage& message), void* context, const char*,
                 PluginMessage& message) {
  return check(context, message);
}

}  // namespace floatbench
