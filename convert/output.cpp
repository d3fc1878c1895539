// The `convert` command's buffered standard output.
#include "convert/output.h"

#include <unistd.h>

#include <cerrno>

#include "cli/escape.h"

namespace floatbench::convert {

namespace {

char OutputBuffer[1 << 16];
std::size_t OutputUsed;
bool Failed;

}  // namespace

void FlushOutput() {
  for (std::size_t done = 0; done < OutputUsed;) {
    const ssize_t written = write(STDOUT_FILENO, OutputBuffer + done, OutputUsed - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      Failed = true;
      break;
    }
    done += static_cast<std::size_t>(written);
  }
  OutputUsed = 0;
}

void PutByte(char c) {
  if (OutputUsed == sizeof OutputBuffer) FlushOutput();
  OutputBuffer[OutputUsed++] = c;
}

void PutBytes(const char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) PutByte(text[i]);
}

void PutText(const char* text, bool raw) {
  char escaped[EscapeMax];
  for (; *text != '\0'; ++text) {
    if (raw) PutByte(*text);
    else PutBytes(escaped, Escape(Escaping::Line, static_cast<unsigned char>(*text), escaped));
  }
}

bool OutputFailed() { return Failed; }

}  // namespace floatbench::convert
