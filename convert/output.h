// The `convert` command's standard output: one large buffer, written with write(2) when full,
// before the command waits for input, and at the end.
#pragma once
#include <cstddef>

namespace floatbench::convert {

void PutBytes(const char* text, std::size_t length);
void PutByte(char c);
// The text, or with `raw` false its CR, LF, tab and backslash as \r, \n, \t and \\ so that it
// stays on one line (Escaping::Line).
void PutText(const char* text, bool raw);
void FlushOutput();
// Whether any write failed (what was not written is dropped).
bool OutputFailed();

}  // namespace floatbench::convert
