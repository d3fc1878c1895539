// The POSIX loader: libraries opened with dlopen, a crash inside a converter's call caught by a
// signal handler, and a check isolated in a forked child.
#include "plugin/loader.h"

#include <dlfcn.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "plugin/checks.h"

namespace floatbench {

namespace {

// Where the message of a fault goes: standard error, or in a check run by RunIsolated the
// pipe to the parent, which reports it.
volatile int FaultOutput = STDERR_FILENO;

void WriteAll(int out, const char* text) {
  std::size_t length = 0;
  while (text[length] != '\0') ++length;
  while (length > 0) {
    const ssize_t written = write(out, text, length);
    if (written <= 0) return;
    text += written;
    length -= static_cast<std::size_t>(written);
  }
}

// The message of what happened in the plugin's code under way. In the program itself (and
// in verify's workers, whose clean-up leaves the parent's files alone) the command's clean-up
// comes first, as the process is about to end without unwinding.
void Report(const char* happened, const char* fault) {
  const int out = FaultOutput;
  if (void (*const cleanUp)() = FaultCleanUp; cleanUp != nullptr && out == STDERR_FILENO) cleanUp();
  PluginMessage message;
  ComposeCrashMessage(happened, fault, out != STDERR_FILENO, message);
  WriteAll(out, message.text);
}

const char* FaultName(int fault) {
  switch (fault) {
    case SIGSEGV: return "segmentation fault";
    case SIGBUS: return "bus error";
    case SIGFPE: return "arithmetic exception";
    case SIGILL: return "illegal instruction";
  }
  return "aborted";
}

// A fault inside the plugin's code: the message that names it, then the fault's own way out
// (the default action, re-raised). Async-signal-safe calls only.
void OnFault(int fault) {
  if (InPluginCode()) Report("crashed", FaultName(fault));
  signal(fault, SIG_DFL);
  raise(fault);
}

// exit() (or quick_exit()) called by the plugin's code: a failure that names it, not the
// plugin's exit status. _exit cannot be caught.
void OnExit() {
  if (!InPluginCode()) return;
  Report("called exit", nullptr);
  _exit(1);
}

// The time limit's watchdog: a tick every quarter of the limit, and a call (or timed round)
// that is still the same one four ticks after it was first seen has lasted the limit.
void OnWatchdogTick(int) {
  static unsigned long seen;
  static unsigned ticks;
  const unsigned long serial = CallSerial;
  if (!InPluginCode() || serial != seen) {
    seen = serial;
    ticks = 0;
    return;
  }
  if (++ticks < 4) return;
  Report(TimeLimitText, nullptr);
  _exit(1);
}

void StartWatchdog() {
  struct sigaction action {};
  action.sa_handler = OnWatchdogTick;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGALRM, &action, nullptr);
  const long quarter = static_cast<long>(TimeLimitSeconds) * 250000;  // microseconds
  const timeval tick{quarter / 1000000, quarter % 1000000};
  const itimerval timer{tick, tick};
  setitimer(ITIMER_REAL, &timer, nullptr);
}

constexpr int Faults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// The handlers run on a stack of their own, so that a stack overflow inside a converter is
// reported as any other fault.
void SetFaultHandlers() {
  static char alternateStack[1 << 16];
  const stack_t stack{alternateStack, 0, sizeof alternateStack};
  sigaltstack(&stack, nullptr);
  for (const int fault : Faults) {
    struct sigaction action {};
    action.sa_handler = OnFault;
    action.sa_flags = SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(fault, &action, nullptr);
  }
}

bool Watching = false;

// What a child that ran a check sends when it passed: one byte no message holds.
constexpr char PassedMark[] = "\x06";

void WatchForFaults() {
  if (Watching) return;
  Watching = true;
  SetFaultHandlers();
  atexit(OnExit);
  at_quick_exit(OnExit);
  StartWatchdog();
}

}  // namespace

bool LoadPlugin(const char* path, Plugin& plugin, PluginMessage& message) {
  WatchForFaults();  // the library's start-up is the plugin's code too
  CrashPlugin = path;
  CrashStage = "while it was loaded";
  void* handle = dlopen(PathToOpen(path).c_str(), RTLD_NOW | RTLD_LOCAL);
  CrashStage = nullptr;
  if (handle == nullptr) {
    Say(message, "plugin %s: cannot be loaded: %s", path, dlerror());
    AddPathHint(path, message);
    return false;
  }
  const auto entry = reinterpret_cast<floatbench_plugin_fn>(dlsym(handle, FLOATBENCH_PLUGIN_ENTRY));
  if (entry == nullptr) Say(message, "plugin %s: exports no function %s", path, FLOATBENCH_PLUGIN_ENTRY);
  CrashStage = "while its description was read";
  const floatbench_plugin_info* info = entry == nullptr ? nullptr : entry();
  const bool described = entry != nullptr && CheckDescription(path, info, message);
  CrashStage = nullptr;
  if (!described) {
    dlclose(handle);
    return false;
  }
  plugin = Plugin{path, handle, info};
  return true;
}

char* UncheckedTextBuffer() {
  static char* text = nullptr;
  if (text != nullptr) return text;
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  void* mapped = mmap(nullptr, 3 * page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  char* const middle = static_cast<char*>(mapped) + page;
  if (mapped == MAP_FAILED || mprotect(middle, page, PROT_READ | PROT_WRITE) != 0) {
    std::fprintf(stderr, "floatbench: cannot map the plugins' text buffer: %s\n", std::strerror(errno));
    std::exit(1);
  }
  text = middle + page - (PluginTextMax + 1);
  PrepareGuardBand(reinterpret_cast<unsigned char*>(text) - GuardBandBytes);
  return text;
}

void EndRowCalls() {
  const char* text = UncheckedTextBuffer();
  if (const char* fault = RowCallsFault(reinterpret_cast<const unsigned char*>(text) - GuardBandBytes)) {
    Report(fault, nullptr);
    _exit(1);
  }
  ForgetRowCalls();
}

bool WatchPluginsInChild(pid_t parent) {
  // The parent may have ended before the request took effect.
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) return false;
  if (Watching) StartWatchdog();
  return true;
}

bool RunIsolated(bool (*check)(void* context, PluginMessage& message), void* context,
                 const char* what, PluginMessage& message) {
  int ends[2];
  if (pipe(ends) != 0) {
    Say(message, "%s: cannot make a pipe: %s", what, std::strerror(errno));
    return false;
  }
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) {
    Say(message, "%s: cannot start a process: %s", what, std::strerror(errno));
    close(ends[0]);
    close(ends[1]);
    return false;
  }
  if (child == 0) {
    close(ends[0]);
    if (!WatchPluginsInChild(parent)) _exit(1);
    // A fault ends the child by its signal, whatever handlers the program (or a sanitizer
    // runtime) installed, so that the parent can name it; one inside the plugin's code first
    // sends the message that names the call.
    FaultOutput = ends[1];
    SetFaultHandlers();
    PluginMessage childMessage{};
    const bool passed = check(context, childMessage);
    // Success is what the child says, not its exit status, which a plugin's _exit(0) can fake.
    const char* said = passed ? PassedMark : childMessage.text;
    const std::size_t length = std::strlen(said);
    if (write(ends[1], said, length) != static_cast<ssize_t>(length)) _exit(2);
    _exit(passed ? 0 : 1);
  }
  close(ends[1]);
  std::size_t received = 0;
  for (ssize_t n; received + 1 < sizeof message.text &&
                  (n = read(ends[0], message.text + received, sizeof message.text - 1 - received)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    received += static_cast<std::size_t>(n);
  }
  message.text[received] = '\0';
  close(ends[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  const bool saidPassed = std::strcmp(message.text, PassedMark) == 0;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && saidPassed) return true;
  if (saidPassed) received = 0;
  if (received > 0 && message.text[received - 1] == '\n') message.text[received - 1] = '\0';
  if (WIFSIGNALED(status) && received == 0)
    Say(message, "%s: crashed (%s)", what, strsignal(WTERMSIG(status)));
  else if (received == 0)
    Say(message, "%s: ended before its check was done, without saying why (exit code %d)", what,
        WEXITSTATUS(status));
  return false;
}

}  // namespace floatbench
