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

// Bit 7 of byte i is set when byte i is zero; only the lowest set flag is exact (a 0x01 byte
// right after a zero byte is flagged as well), and only the lowest is consulted.
inline uint32_t ZeroByteFlags(const unsigned char* group) {
  uint32_t word;
  std::memcpy(&word, group, sizeof word);  // one unaligned little-endian load
  return (word - 0x01010101u) & ~word & 0x80808080u;
}

}  // namespace

uint32_t TextLength(const char* text) {
  const auto* start = reinterpret_cast<const unsigned char*>(text);
  const unsigned char* group = start;
  uint32_t flags;
  for (;; group += 16) {
    if ((flags = ZeroByteFlags(group)) != 0) break;
    if ((flags = ZeroByteFlags(group + 4)) != 0) { group += 4; break; }
    if ((flags = ZeroByteFlags(group + 8)) != 0) { group += 8; break; }
    if ((flags = ZeroByteFlags(group + 12)) != 0) { group += 12; break; }
  }
  const uint32_t offset = static_cast<uint32_t>(group - start);
  const uint32_t upperHalf = (flags & 0x8080u) == 0;
  flags >>= 16 * upperHalf;
  const uint32_t lowByteZero = (flags >> 7) & 1u;
  return offset + 2 * upperHalf + 1 - lowByteZero;
}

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

constexpr int ExitSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

termios SavedModes;
volatile sig_atomic_t ModesChanged = 0;
struct sigaction SavedActions[std::size(ExitSignals)];

void RestoreModes() {
  if (ModesChanged) {
    tcsetattr(STDIN_FILENO, TCSANOW, &SavedModes);
    ModesChanged = 0;
  }
}

// Puts the terminal back, then lets the signal do what it would have done to the process.
void RestoreAndResignal(int signalNumber) {
  RestoreModes();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigaction(signalNumber, &fallback, nullptr);
  raise(signalNumber);  // delivered as soon as this handler returns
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
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return;
  if (tcgetattr(STDIN_FILENO, &SavedModes) != 0) return;

  struct sigaction restoring {};
  restoring.sa_handler = RestoreAndResignal;
  sigemptyset(&restoring.sa_mask);
  for (int signalNumber : ExitSignals) sigaddset(&restoring.sa_mask, signalNumber);
  for (std::size_t i = 0; i < std::size(ExitSignals); ++i)
    sigaction(ExitSignals[i], &restoring, &SavedActions[i]);

  termios keyModes = SavedModes;
  keyModes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  keyModes.c_cc[VMIN] = 0;
  keyModes.c_cc[VTIME] = 0;
  ModesChanged = 1;
  tcsetattr(STDIN_FILENO, TCSANOW, &keyModes);
  tcflush(STDIN_FILENO, TCIFLUSH);  // keys typed during the run do not count

  do SleepMilliseconds(1);
  while (!InputWaiting(0));
  unsigned char key[64];
  // A cursor or function key sends its bytes in one burst: drop what follows the first byte.
  // A hang-up also reads as input; read then returns 0 and the wait ends.
  while (read(STDIN_FILENO, key, sizeof key) > 0 && InputWaiting(10)) {
  }
  tcflush(STDIN_FILENO, TCIFLUSH);

  RestoreModes();
  for (std::size_t i = 0; i < std::size(ExitSignals); ++i)
    sigaction(ExitSignals[i], &SavedActions[i], nullptr);
}

}  // namespace floatbench
