// The POSIX loader: libraries opened with dlopen, a crash inside a converter's call caught by a
// signal handler, and a check isolated in a forked child.
#include "plugin/loader.h"

#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

// A fault inside a converter: the message that names it, then the fault's own way out (the
// default action, re-raised). Async-signal-safe calls only.
void OnFault(int fault) {
  if (CrashConverter != nullptr) {
    const char* name = fault == SIGSEGV ? "segmentation fault"
                       : fault == SIGBUS ? "bus error"
                       : fault == SIGFPE ? "arithmetic exception"
                                         : "illegal instruction";
    const int out = FaultOutput;
    PluginMessage message;
    ComposeCrashMessage(name, out != STDERR_FILENO, message);
    WriteAll(out, message.text);
  }
  signal(fault, SIG_DFL);
  raise(fault);
}

constexpr int Faults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};

void WatchForFaults() {
  static bool watching = false;
  if (watching) return;
  watching = true;
  for (const int fault : Faults) signal(fault, OnFault);
}

}  // namespace

bool LoadPlugin(const char* path, Plugin& plugin, PluginMessage& message) {
  void* handle = dlopen(PathToOpen(path).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    Say(message, "plugin %s: cannot be loaded: %s", path, dlerror());
    AddPathHint(path, message);
    return false;
  }
  const auto entry = reinterpret_cast<floatbench_plugin_fn>(dlsym(handle, FLOATBENCH_PLUGIN_ENTRY));
  if (entry == nullptr) Say(message, "plugin %s: exports no function %s", path, FLOATBENCH_PLUGIN_ENTRY);
  const floatbench_plugin_info* info = entry == nullptr ? nullptr : entry();
  if (entry == nullptr || !CheckDescription(path, info, message)) {
    dlclose(handle);
    return false;
  }
  plugin = Plugin{path, handle, info};
  WatchForFaults();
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
  const pid_t child = fork();
  if (child < 0) {
    Say(message, "%s: cannot start a process: %s", what, std::strerror(errno));
    close(ends[0]);
    close(ends[1]);
    return false;
  }
  if (child == 0) {
    close(ends[0]);
    // A fault ends the child by its signal, whatever handlers the program (or a sanitizer
    // runtime) installed, so that the parent can name it; one inside a converter first sends
    // the message that names the call.
    FaultOutput = ends[1];
    for (const int fault : Faults) signal(fault, OnFault);
    signal(SIGABRT, SIG_DFL);
    PluginMessage childMessage{};
    const bool passed = check(context, childMessage);
    if (!passed) {
      const std::size_t length = std::strlen(childMessage.text);
      if (write(ends[1], childMessage.text, length) != static_cast<ssize_t>(length)) _exit(2);
    }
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
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  if (received > 0 && message.text[received - 1] == '\n') message.text[received - 1] = '\0';
  if (WIFSIGNALED(status) && received == 0)
    Say(message, "%s: crashed (%s)", what, strsignal(WTERMSIG(status)));
  else if (received == 0)
    Say(message, "%s: failed without saying why (exit code %d)", what, WEXITSTATUS(status));
  return false;
}

}  // namespace floatbench
