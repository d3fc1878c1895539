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
  // Where set, valid UTF-8 stays as it is, and each byte of an invalid sequence becomes this
  // replacement character (and so do the control bytes, but tab, LF and CR, with `controls`).
  const char* invalid;
  bool controlsInvalid;
};

template <std::size_t N>
constexpr Rules RulesOf(const Replacement (&replacements)[N], bool controls, bool high,
                        const char* format, const char* invalid = nullptr, bool controlsInvalid = false) {
  return Rules{replacements, N, controls, high, format, invalid, controlsInvalid};
}

// Indexed by Escaping.
constexpr Rules AllRules[] = {
    RulesOf(LineReplacements, false, false, nullptr),
    RulesOf(LineReplacements, true, false, "\\x%02X"),
    RulesOf(QuotedReplacements, true, true, "\\x%02X"),
    RulesOf(QuotedReplacements, true, false, "\\u%04X", "\\uFFFD"),
    RulesOf(CsvReplacements, false, false, nullptr),
    RulesOf(XmlReplacements, false, false, nullptr, "\xEF\xBF\xBD", true),
};

// The length of the UTF-8 character at text[0 .. length) when it is a valid one (the shortest
// form, no surrogate, at most U+10FFFF), else 0.
std::size_t Utf8Length(const unsigned char* text, std::size_t length) {
  const unsigned char c = text[0];
  if (c < 0x80) return 1;
  std::size_t size;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (c >= 0xC2 && c <= 0xDF) size = 2;
  else if (c >= 0xE0 && c <= 0xEF) size = 3, low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
  else if (c >= 0xF0 && c <= 0xF4) size = 4, low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
  else return 0;
  if (length < size || text[1] < low || text[1] > high) return 0;
  for (std::size_t i = 2; i < size; ++i)
    if ((text[i] & 0xC0) != 0x80) return 0;
  return size;
}

}  // namespace

std::size_t Escape(Escaping escaping, unsigned char c, char* out) {
  const Rules& rules = AllRules[static_cast<int>(escaping)];
  for (std::size_t i = 0; i < rules.count; ++i) {
    if (static_cast<unsigned char>(rules.replacements[i].byte) != c) continue;
    const std::size_t length = std::strlen(rules.replacements[i].text);
    std::memcpy(out, rules.replacements[i].text, length);
    return length;
  }
  const bool control = c < 0x20 || c == 0x7F;
  if (rules.invalid != nullptr &&
      (c >= 0x80 || (rules.controlsInvalid && c < 0x20 && c != '\t' && c != '\n' && c != '\r'))) {
    const std::size_t length = std::strlen(rules.invalid);
    std::memcpy(out, rules.invalid, length);
    return length;
  }
  if ((rules.hexControls && control) || (rules.hexHigh && c >= 0x80)) {
    char text[EscapeMax + 1];
    const int length = std::snprintf(text, sizeof text, rules.hexFormat, static_cast<unsigned>(c));
    std::memcpy(out, text, static_cast<std::size_t>(length));
    return static_cast<std::size_t>(length);
  }
  out[0] = static_cast<char>(c);
  return 1;
}

void WriteEscaped(std::FILE* stream, Escaping escaping, const char* text, std::size_t length) {
  const bool utf8 = AllRules[static_cast<int>(escaping)].invalid != nullptr;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  char escaped[EscapeMax];
  for (std::size_t i = 0; i < length;) {
    const std::size_t character = utf8 && bytes[i] >= 0x80 ? Utf8Length(bytes + i, length - i) : 0;
    if (character > 0) {
      std::fwrite(text + i, 1, character, stream);
      i += character;
    } else {
      std::fwrite(escaped, 1, Escape(escaping, bytes[i], escaped), stream);
      ++i;
    }
  }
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
