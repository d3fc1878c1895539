#include "console/console.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>

namespace floatbench {

namespace {

int FirstOutputError = 0;

void NoteOutputError(int error) {
  if (FirstOutputError == 0) FirstOutputError = error;
}

}  // namespace

uint32_t PutText(const char* text) {
  // printf's buffered output comes first, in call order.
  if (std::fflush(stdout) != 0) NoteOutputError(errno);
  const uint32_t length = TextLength(text);
  const ssize_t written = write(STDOUT_FILENO, text, length);
  if (written < 0) NoteOutputError(errno);
  else if (static_cast<uint32_t>(written) < length) NoteOutputError(EIO);
  return written < 0 ? 0 : static_cast<uint32_t>(written);
}

int OutputError() {
  if (std::fflush(stdout) != 0) NoteOutputError(errno);
  return FirstOutputError;
}

namespace {

// The signals that end the process, then the stop from the terminal and the continue after it.
constexpr int CaughtSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT};
constexpr std::size_t SignalCount = std::size(CaughtSignals);

termios SavedModes;
termios KeyModes;
volatile sig_atomic_t ModesChanged = 0;
struct sigaction SavedActions[SignalCount];
bool Caught[SignalCount];  // a handler of ours replaced the default; ignored signals stay so
bool StopCaught;
struct sigaction Restoring;
sigset_t CaughtSet;

// Whether the process is in its terminal's foreground: one in the background does not touch
// the terminal (tcsetattr there stops it with SIGTTOU, a read with SIGTTIN). Async-signal-safe.
bool InForeground() { return tcgetpgrp(STDIN_FILENO) == getpgrp(); }

void RestoreModes() {
  if (ModesChanged && InForeground()) {
    tcsetattr(STDIN_FILENO, TCSANOW, &SavedModes);
    ModesChanged = 0;
  }
}

// Puts the terminal back, then lets the signal do what it would have done to the process:
// end it, or for SIGTSTP stop it, as soon as this handler returns.
void RestoreAndResignal(int signalNumber) {
  const int savedErrno = errno;
  RestoreModes();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigaction(signalNumber, &fallback, nullptr);
  raise(signalNumber);
  errno = savedErrno;
}

// Back from a stop (fg): the wait's modes again, and the next Ctrl-Z caught like the first.
// Continued in the background (bg), the terminal is left alone until the next stop and fg.
void ReapplyKeyModes(int) {
  const int savedErrno = errno;
  if (InForeground()) {
    ModesChanged = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &KeyModes);
  }
  if (StopCaught) sigaction(SIGTSTP, &Restoring, nullptr);
  errno = savedErrno;
}

void SleepMilliseconds(long milliseconds) {
  timespec pause{0, milliseconds * 1000000L};
  nanosleep(&pause, nullptr);
}

bool InputWaiting(int timeoutMilliseconds) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return poll(&input, 1, timeoutMilliseconds) > 0;
}

}  // namespace

void WaitKey() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) || !InForeground()) return;
  if (tcgetattr(STDIN_FILENO, &SavedModes) != 0) return;
  KeyModes = SavedModes;
  KeyModes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  KeyModes.c_cc[VMIN] = 0;
  KeyModes.c_cc[VTIME] = 0;

  // Signals are held while the handlers and modes change together, so that none finds them
  // half changed; one that arrives meanwhile is delivered when they are consistent again.
  sigemptyset(&CaughtSet);
  for (int signalNumber : CaughtSignals) sigaddset(&CaughtSet, signalNumber);
  sigset_t callerMask;
  sigprocmask(SIG_BLOCK, &CaughtSet, &callerMask);
  Restoring = {};
  Restoring.sa_handler = RestoreAndResignal;
  Restoring.sa_mask = CaughtSet;
  struct sigaction reapplying = Restoring;
  reapplying.sa_handler = ReapplyKeyModes;
  for (std::size_t i = 0; i < SignalCount; ++i) {
    sigaction(CaughtSignals[i], nullptr, &SavedActions[i]);
    Caught[i] = SavedActions[i].sa_handler == SIG_DFL;
    if (Caught[i])
      sigaction(CaughtSignals[i], CaughtSignals[i] == SIGCONT ? &reapplying : &Restoring, nullptr);
    if (CaughtSignals[i] == SIGTSTP) StopCaught = Caught[i];
  }
  ModesChanged = 1;
  tcsetattr(STDIN_FILENO, TCSANOW, &KeyModes);
  tcflush(STDIN_FILENO, TCIFLUSH);  // keys typed during the run do not count
  sigprocmask(SIG_SETMASK, &callerMask, nullptr);

  // Sent to the background (bg), the wait reads nothing: keys typed to the shell would be seen
  // waiting, and a read there stops the process, where a kill could no longer end it.
  do SleepMilliseconds(1);
  while (!(InForeground() && InputWaiting(0)));
  unsigned char key[64];
  // A cursor or function key sends its bytes in one burst: drop what follows the first byte.
  // An Esc pressed alone and another key more than the 10 ms window later are two keys; the
  // wait ends at the Esc and the other key is left for whatever reads next.
  // A hang-up also reads as input; read then returns 0 and the wait ends.
  while (read(STDIN_FILENO, key, sizeof key) > 0 && InputWaiting(10) && InForeground()) {
  }
  tcflush(STDIN_FILENO, TCIFLUSH);

  sigprocmask(SIG_BLOCK, &CaughtSet, nullptr);
  RestoreModes();
  for (std::size_t i = 0; i < SignalCount; ++i)
    if (Caught[i]) sigaction(CaughtSignals[i], &SavedActions[i], nullptr);
  sigprocmask(SIG_SETMASK, &callerMask, nullptr);
}

}  // namespace floatbench
