// The `convert` command's buffered standard output.
#include "convert/output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "output/escape.h"

namespace floatbench::convert {

namespace {

// Gathers the command's output in one 64 KiB array and passes it to write(2) in large pieces.
// PutText and PutLine escape where asked and send everything through PutBytes and PutByte, which
// flush when the array is full. The first failure stays in Error and stops further writing. The
// state is static and unlocked, and the last bytes go out only with a closing FlushOutput.
char OutputBuffer[1 << 16];
std::size_t OutputUsed;
int Error;  // errno of the first failed write

}  // namespace

void FlushOutput() {
  for (std::size_t done = 0; done < OutputUsed && Error == 0;) {
    const ssize_t written = write(STDOUT_FILENO, OutputBuffer + done, OutputUsed - done);
    // A signal came before any byte was written, so the same piece is tried again.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      Error = written < 0 ? errno : EIO;
      break;
    }
    done += static_cast<std::size_t>(written);
  }
  // Also after a failure, so that the callers find room again and their loops end.
  OutputUsed = 0;
}

void PutByte(char c) {
  if (OutputUsed == sizeof OutputBuffer) FlushOutput();
  OutputBuffer[OutputUsed++] = c;
}

void PutBytes(const char* text, std::size_t length) {
  while (length > 0) {
    if (OutputUsed == sizeof OutputBuffer) FlushOutput();
    const std::size_t room = sizeof OutputBuffer - OutputUsed;
    const std::size_t part = length < room ? length : room;
    std::memcpy(OutputBuffer + OutputUsed, text, part);
    OutputUsed += part;
    text += part;
    length -= part;
  }
}

void PutText(const char* text, std::size_t length, bool raw) {
  if (raw) return PutBytes(text, length);
  char escaped[EscapeMax];
  for (std::size_t i = 0; i < length; ++i) {
    const std::size_t run = PlainRun(Escaping::Line, text + i, length - i);
    PutBytes(text + i, run);
    // i moves on to the byte to escape; the loop's ++i then passes it.
    if ((i += run) == length) break;
    PutBytes(escaped, Escape(Escaping::Line, static_cast<unsigned char>(text[i]), escaped));
  }
}

void PutLine(const char* text, bool raw) {
  if (raw) {
    PutBytes(text, std::strlen(text));
  } else {
    // One scan finds both the end and the bytes to escape.
    char escaped[EscapeMax];
    for (;; ++text) {
      const std::size_t run = PlainRun(Escaping::Line, text);
      PutBytes(text, run);
      if (text[run] == '\0') break;
      text += run;
      PutBytes(escaped, Escape(Escaping::Line, static_cast<unsigned char>(*text), escaped));
    }
  }
  PutByte('\n');
}

int OutputError() { return Error; }

}  // namespace floatbench::convert
