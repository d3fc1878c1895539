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
  WriteEscaped(stderr, Escaping::Message, text, length < shown ? length : shown);
  std::fputs(length > shown ? "...'" : "'", stderr);
}

void WriteSubject(const char* text, std::size_t shown) {
  WriteSubject(text, std::strlen(text), shown);
}

}  // namespace floatbench
