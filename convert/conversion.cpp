// The `convert` command's values, from its arguments or standard input, to its output.
#include "convert/conversion.h"

#ifndef _WIN32
#include <poll.h>
#endif
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "output/message.h"
#include "convert/output.h"

namespace floatbench::convert {

namespace {

// The message on standard error, and in the output the marker line that keeps every later
// text on the line of its value.
void Reject(Job& job, const char* text, std::size_t length, long line, const char* problem) {
  FlushOutput();  // the lines before it appear before its message
  BeginMessage("convert");
  if (line > 0) std::fprintf(stderr, "line %ld: ", line);
  WriteSubject(text, length, ValueShown);
  std::fprintf(stderr, ": %s\n", problem);
  PutBytes(RejectedMark, std::strlen(RejectedMark));
  PutBytes(problem, std::strlen(problem));
  PutByte('\n');
  job.rejected = true;
}

// `all`'s line before the value's block: the text escaped, and when it is longer than any
// value, its first ValueTextMax bytes and "...".
void PutValueLabel(const char* text, std::size_t length) {
  PutBytes(ValueLabel, std::strlen(ValueLabel));
  PutText(text, length < ValueTextMax ? length : ValueTextMax, false);
  if (length > ValueTextMax) PutBytes("...", 3);
  PutByte('\n');
}

char InputBuffer[1 << 16];

void ConvertLine(Job& job, const char* text, std::size_t length, long line) {
  if (length > 0 && text[length - 1] == '\r') --length;  // CR LF line ends
  ConvertValue(job, text, length, line);
}

}  // namespace

void ConvertValue(Job& job, const char* text, std::size_t length, long line) {
  if (job.all) PutValueLabel(text, length);
  Value value;
  if (const char* problem = ParseValue(text, length, job.type, value)) {
    Reject(job, text, length, line, problem);
    return;
  }
  for (int i = 0; i < job.rowCount; ++i) {
    const char* result = RunRoutine(job.rows[i], job.type, value);
    if (result == nullptr) {
      Reject(job, text, length, line, "printf's text is longer than its buffer");
      return;
    }
    if (job.all) {
      PutBytes(job.rows[i].name, std::strlen(job.rows[i].name));
      PutByte('\t');
    }
    PutLine(result, job.raw);
  }
}

void ConvertStandardInput(Job& job) {
  std::size_t start = 0, end = 0;
  long line = 0;
  bool skipping = false;  // inside a line too long for the buffer, already rejected
  bool atEnd = false;
  for (;;) {
    if (OutputError() != 0) return;  // nobody reads what follows
    if (const void* found = std::memchr(InputBuffer + start, '\n', end - start)) {
      const std::size_t stop = static_cast<std::size_t>(static_cast<const char*>(found) - InputBuffer);
      if (!skipping) ConvertLine(job, InputBuffer + start, stop - start, ++line);
      skipping = false;
      start = stop + 1;
      continue;
    }
    if (atEnd) {
      if (start < end && !skipping) ConvertLine(job, InputBuffer + start, end - start, ++line);
      return;
    }
    std::memmove(InputBuffer, InputBuffer + start, end - start);
    end -= start;
    start = 0;
    if (end == sizeof InputBuffer) {
      if (!skipping) {
        if (job.all) PutValueLabel(InputBuffer, end);
        Reject(job, InputBuffer, end, ++line, "longer than 4096 characters");
      }
      skipping = true;
      end = 0;
    }
    FlushOutput();  // before read can wait: someone typing sees each text after its line
    const ssize_t got = read(STDIN_FILENO, InputBuffer + end, sizeof InputBuffer - end);
    if (got < 0 && errno == EINTR) continue;
#ifndef _WIN32  // (Windows pipes and files have no non-blocking mode)
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Left non-blocking by whoever started us: wait for the next bytes instead of giving up.
      pollfd input{STDIN_FILENO, POLLIN, 0};
      if (poll(&input, 1, -1) >= 0 || errno == EINTR) continue;
    }
#endif
    if (got < 0) {
      const int error = errno;
      BeginMessage("convert");
      std::fprintf(stderr, "cannot read standard input: %s\n", std::strerror(error));
    }
    if (got <= 0) {
      if (got < 0) job.rejected = true;
      atEnd = true;
      continue;
    }
    end += static_cast<std::size_t>(got);
  }
}

}  // namespace floatbench::convert
