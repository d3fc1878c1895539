// The `convert` command's standard output: one large buffer, written with write(2) when full,
// before the command waits for input, and at the end.
#pragma once
#include <cstddef>

namespace floatbench::convert {

void PutBytes(const char* text, std::size_t length);
void PutByte(char c);
// The text (length bytes), or with `raw` false its CR, LF, tab and backslash as \r, \n, \t
// and \\ so that it stays on one line (Escaping::Line).
void PutText(const char* text, std::size_t length, bool raw);
// The terminated text as PutText puts it, then a line feed.
void PutLine(const char* text, bool raw);
void FlushOutput();
// errno of the first write that failed, 0 while none did. From then on nothing is written: what
// is put is dropped.
int OutputError();

}  // namespace floatbench::convert
