// Console services: text output, text length and the final key wait.
//
// Every text handed to PutText or TextLength must stay readable for TextSlack bytes after its
// terminating zero, because TextLength reads four-byte groups. The program guarantees it by
// construction: literal texts are written as "..."_text, which stores them with TextSlack zero
// bytes appended, and every buffer that is printed (ResultBuf, the count buffers) is declared
// TextSlack bytes longer than the longest text it can hold.
#pragma once
#include <cstddef>
#include <cstdint>

#include "common/text_slack.h"

namespace floatbench {

// Writes the text to standard output in one write of exactly TextLength(text) bytes (write(2);
// on Windows WriteFile on the standard-output handle, whose streams are all binary), even of
// zero bytes, after flushing what printf has buffered. Returns the count the write reports
// (0 when it fails); nothing is retried.
uint32_t PutText(const char* text);

// 0 while everything written to standard output so far, by PutText and by printf (flushed
// here), reached it whole; otherwise the errno of the first failure (EIO for a short write).
int OutputError();

// The number of bytes before the terminating zero, found four bytes at a time.
uint32_t TextLength(const char* text);

// On a terminal (standard input and output both): discards typed-ahead input, then waits,
// polling every millisecond, for one key, read without echo or Enter; the remaining bytes of a
// key that sends several (cursor and function keys) are discarded too. The terminal's modes are
// restored on every way out, also when SIGINT, SIGTERM, SIGHUP or SIGQUIT ends the process
// during the wait; a stop (Ctrl-Z) leaves them restored while stopped, and on continuing the
// wait goes on as before. A signal the caller ignores stays ignored, one it handles keeps its
// handler. When either is not a terminal, or the process runs in the terminal's background, it
// returns at once without reading; continued in the background (bg) during the wait, it leaves
// the terminal alone, so that a signal then ends it as it would any background job.
// On Windows the same with the console input API: the console's mode instead of the terminal's,
// key-down events (a modifier key alone is none), Ctrl-C and Ctrl-Break restoring the mode.
void WaitKey();

template <std::size_t N>
struct SlackLiteral {
  char bytes[N + TextSlack] = {};
  constexpr SlackLiteral(const char (&text)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = text[i];
  }
};

// "abc"_text: a static copy of the literal followed by TextSlack zero bytes.
template <SlackLiteral Literal>
constexpr const char* operator""_text() {
  return Literal.bytes;
}

}  // namespace floatbench
