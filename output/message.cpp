// The start of the commands' messages and the quoting of what they are about.
#include "output/message.h"

#include <cstdio>
#include <cstring>

#include "output/escape.h"

namespace floatbench {

void BeginMessage(const char* command) {
  std::fputs("floatbench", stderr);
  if (command != nullptr) std::fprintf(stderr, " %s", command);
  std::fputs(": ", stderr);
}

void WriteSubject(const char* text, std::size_t length, std::size_t shown) {
  std::fputc('\'', stderr);
  // The limit counts bytes of the text before escaping, so the output can be longer: a newline
  // counts as one but prints as two.
  WriteEscaped(stderr, Escaping::Message, text, length < shown ? length : shown);
  std::fputs(length > shown ? "...'" : "'", stderr);
}

void WriteSubject(const char* text, std::size_t shown) {
  WriteSubject(text, std::strlen(text), shown);
}

void FormatTimeSpent(char* text, std::size_t size, double secondsGone, double shareDone) {
  // Rounds to the nearest second before the split into minutes: 59.6 becomes 60, shown as "1:00".
  const auto whole = [](double seconds) { return static_cast<long>(seconds + 0.5); };
  const long gone = whole(secondsGone);
  if (shareDone > 0 && shareDone < 1 && secondsGone >= 1) {
    // Scales the unrounded time by work left over work done: 30 s at a share of 0.25 gives 30 *
    // 0.75 / 0.25 = 90, so "0:30, about 1:30 left".
    const long left = whole(secondsGone * (1 - shareDone) / shareDone);
    std::snprintf(text, size, "%ld:%02ld, about %ld:%02ld left", gone / 60, gone % 60, left / 60, left % 60);
  } else {
    std::snprintf(text, size, "%ld:%02ld", gone / 60, gone % 60);
  }
}

}  // namespace floatbench
