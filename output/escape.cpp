// The escapings, as one table of replaced bytes and hex escapes per escaping.
#include "output/escape.h"

#include <cstring>

namespace floatbench {

namespace {

// The bytes that are replaced by a text of their own under each escaping.
struct Replacement {
  char byte;
  const char* text;
};

constexpr Replacement LineReplacements[] = {{'\r', "\\r"}, {'\n', "\\n"}, {'\t', "\\t"}, {'\\', "\\\\"}};
constexpr Replacement QuotedReplacements[] = {{'"', "\\\""}, {'\\', "\\\\"}};
constexpr Replacement CsvReplacements[] = {{'"', "\"\""}};
constexpr Replacement XmlReplacements[] = {
    {'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'\'', "&apos;"}};

struct Rules {
  const Replacement* replacements;
  std::size_t count;
  bool hexControls;  // bytes below 0x20 and 0x7F, where no replacement takes them
  bool hexHigh;      // bytes 0x80 and above
  const char* hexFormat;
};

template <std::size_t N>
constexpr Rules RulesOf(const Replacement (&replacements)[N], bool controls, bool high,
                        const char* format) {
  return Rules{replacements, N, controls, high, format};
}

// Indexed by Escaping.
constexpr Rules AllRules[] = {
    RulesOf(LineReplacements, false, false, nullptr),
    RulesOf(LineReplacements, true, false, "\\x%02X"),
    RulesOf(QuotedReplacements, true, true, "\\x%02X"),
    RulesOf(QuotedReplacements, true, true, "\\u%04X"),
    RulesOf(CsvReplacements, false, false, nullptr),
    RulesOf(XmlReplacements, false, false, nullptr),
};

}  // namespace

std::size_t Escape(Escaping escaping, unsigned char c, char* out) {
  const Rules& rules = AllRules[static_cast<int>(escaping)];
  for (std::size_t i = 0; i < rules.count; ++i) {
    if (static_cast<unsigned char>(rules.replacements[i].byte) != c) continue;
    const std::size_t length = std::strlen(rules.replacements[i].text);
    std::memcpy(out, rules.replacements[i].text, length);
    return length;
  }
  if ((rules.hexControls && (c < 0x20 || c == 0x7F)) || (rules.hexHigh && c >= 0x80)) {
    char text[EscapeMax + 1];
    const int length = std::snprintf(text, sizeof text, rules.hexFormat, static_cast<unsigned>(c));
    std::memcpy(out, text, static_cast<std::size_t>(length));
    return static_cast<std::size_t>(length);
  }
  out[0] = static_cast<char>(c);
  return 1;
}

void WriteEscaped(std::FILE* stream, Escaping escaping, const char* text, std::size_t length) {
  char escaped[EscapeMax];
  for (std::size_t i = 0; i < length; ++i)
    std::fwrite(escaped, 1, Escape(escaping, static_cast<unsigned char>(text[i]), escaped), stream);
}

void WriteEscaped(std::FILE* stream, Escaping escaping, const char* text) {
  WriteEscaped(stream, escaping, text, std::strlen(text));
}

void WriteEscapedLabel(std::FILE* stream, Escaping escaping, const char* text, std::size_t room) {
  const auto continues = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
  std::size_t characters = 0, end = 0, cut = 0;
  for (; text[end] != '\0'; ++end) {
    if (continues(text[end])) continue;
    if (++characters == room) cut = end;  // where the room's last character begins
    if (characters > room) break;
  }
  if (characters <= room) return WriteEscaped(stream, escaping, text, end);
  WriteEscaped(stream, escaping, text, cut);
  std::fputs("\u2026", stream);
}

void WriteQuoted(std::FILE* stream, Escaping escaping, const char* text) {
  std::fputc('"', stream);
  WriteEscaped(stream, escaping, text);
  std::fputc('"', stream);
}

}  // namespace floatbench
