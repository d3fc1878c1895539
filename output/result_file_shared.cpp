// The parts of result files and of the standard-output checks that every target shares.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "output/message.h"
#include "output/result_file.h"

namespace floatbench {

bool ResultFile::Fail(int error) {
  BeginMessage(command_);
  if (IsStandardOutput(path_)) {
    std::fputs("cannot write to standard output", stderr);
  } else {
    std::fputs("cannot write ", stderr);
    WriteSubject(path_);
  }
  std::fprintf(stderr, ": %s\n", std::strerror(error));
  return false;
}

bool IsStandardOutput(const char* path) { return std::strcmp(path, "-") == 0; }

bool FinishTableStream(const char* command, std::FILE* stream) {
  if (stream == stdout) return FinishStandardOutput(command);
  return std::fflush(stream) == 0 && !std::ferror(stream);
}

void BufferStandardOutput() {
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
}

bool FinishStandardOutput(const char* command) {
  const bool flushed = std::fflush(stdout) == 0;
  // The reason of an earlier failure is gone by now; the flush's own is at hand.
  const int error = flushed ? EIO : errno;
  if (flushed && !std::ferror(stdout)) return true;
  BeginMessage(command);
  std::fprintf(stderr, "cannot write to standard output: %s\n", std::strerror(error));
  return false;
}

}  // namespace floatbench
