// The escapings, as one table of replaced bytes and hex escapes per escaping.
#include "output/escape.h"

#include <cstring>
#include <iterator>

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
  const char* hexPrefix;  // then hexDigits upper-case hex digits
  int hexDigits;
  // Where set, valid UTF-8 stays as it is, and each byte of an invalid sequence becomes this
  // replacement character (and so do the control bytes, but tab, LF and CR, with
  // `controlsInvalid`).
  const char* invalid;
  bool controlsInvalid;
};

template <std::size_t N>
constexpr Rules RulesOf(const Replacement (&replacements)[N], bool controls, bool high,
                        const char* prefix, int digits, const char* invalid = nullptr,
                        bool controlsInvalid = false) {
  return Rules{replacements, N, controls, high, prefix, digits, invalid, controlsInvalid};
}

// Indexed by Escaping.
constexpr Rules AllRules[] = {
    RulesOf(LineReplacements, false, false, nullptr, 0),
    RulesOf(LineReplacements, true, false, "\\x", 2),
    RulesOf(QuotedReplacements, true, true, "\\x", 2),
    RulesOf(QuotedReplacements, true, false, "\\u", 4, "\\uFFFD"),
    RulesOf(CsvReplacements, false, false, nullptr, 0),
    RulesOf(XmlReplacements, false, false, nullptr, 0, "\xEF\xBF\xBD", true),
};

constexpr std::size_t Copy(const char* text, char* out) {
  std::size_t length = 0;
  for (; text[length] != '\0'; ++length) out[length] = text[length];
  return length;
}

// What the byte becomes under the rules (Escape's text); constexpr for the table below.
constexpr std::size_t EscapeBy(const Rules& rules, unsigned char c, char* out) {
  for (std::size_t i = 0; i < rules.count; ++i)
    if (static_cast<unsigned char>(rules.replacements[i].byte) == c)
      return Copy(rules.replacements[i].text, out);
  const bool control = c < 0x20 || c == 0x7F;
  if (rules.invalid != nullptr &&
      (c >= 0x80 || (rules.controlsInvalid && c < 0x20 && c != '\t' && c != '\n' && c != '\r')))
    return Copy(rules.invalid, out);
  if ((rules.hexControls && control) || (rules.hexHigh && c >= 0x80)) {
    std::size_t length = Copy(rules.hexPrefix, out);
    for (int shift = 4 * (rules.hexDigits - 1); shift >= 0; shift -= 4)
      out[length++] = "0123456789ABCDEF"[c >> shift & 0xF];
    return length;
  }
  out[0] = static_cast<char>(c);
  return 1;
}

// Per escaping, a flag for each byte that it leaves as it is, but NUL, so that a scan of a
// terminated text stops at its end (under Json and Xml no byte of 0x80 or above either: each
// may begin a UTF-8 character, which needs a look at the bytes after it).
struct PlainBytes {
  bool plain[std::size(AllRules)][256];
};

constexpr PlainBytes MakePlainBytes() {
  PlainBytes table{};
  for (std::size_t escaping = 0; escaping < std::size(AllRules); ++escaping) {
    for (unsigned c = 0; c < 256; ++c) {
      char out[EscapeMax] = {};
      const std::size_t length = EscapeBy(AllRules[escaping], static_cast<unsigned char>(c), out);
      table.plain[escaping][c] = c != 0 && length == 1 && static_cast<unsigned char>(out[0]) == c;
    }
  }
  return table;
}

constexpr PlainBytes Plain = MakePlainBytes();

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
  return EscapeBy(AllRules[static_cast<int>(escaping)], c, out);
}

std::size_t PlainRun(Escaping escaping, const char* text, std::size_t length) {
  const bool* plain = Plain.plain[static_cast<int>(escaping)];
  std::size_t i = 0;
  while (i < length && plain[static_cast<unsigned char>(text[i])]) ++i;
  return i;
}

std::size_t PlainRun(Escaping escaping, const char* text) {
  const bool* plain = Plain.plain[static_cast<int>(escaping)];
  std::size_t i = 0;
  while (plain[static_cast<unsigned char>(text[i])]) ++i;
  return i;
}

void WriteEscaped(std::FILE* stream, Escaping escaping, const char* text, std::size_t length) {
  const bool utf8 = AllRules[static_cast<int>(escaping)].invalid != nullptr;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  char escaped[EscapeMax];
  for (std::size_t i = 0; i < length;) {
    const std::size_t run = PlainRun(escaping, text + i, length - i);
    std::fwrite(text + i, 1, run, stream);
    if ((i += run) == length) break;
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
