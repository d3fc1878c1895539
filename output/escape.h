// Escaping, by the byte and by the run, for every place the commands write a text that is not
// their own: convert's lines, messages, verify's table, JSON strings, CSV fields and XML (the
// SVG chart).
#pragma once
#include <cstddef>
#include <cstdio>

namespace floatbench {

enum class Escaping : unsigned char {
  Line,     // CR, LF, tab and backslash as \r \n \t \\; every other byte as it is
  Message,  // as Line, and the other control bytes (below 0x20, 0x7F) as \xNN
  Quoted,   // '"' and backslash after a backslash; control bytes and 0x7F and above as \xNN
  Json,     // as Quoted, but \u00NN, and valid UTF-8 as it is: the inside of a JSON string
  Csv,      // '"' doubled: the inside of a quoted CSV field
  Xml,      // & < > " ' as entities, valid UTF-8 as it is: XML text and attribute values
};
// Under Json and Xml each byte of an invalid UTF-8 sequence becomes the replacement character
// U+FFFD ("\uFFFD" in JSON), and under Xml so do the control bytes XML 1.0 forbids even as
// references (all below 0x20 but tab, LF and CR).

// The longest text one byte becomes.
inline constexpr std::size_t EscapeMax = 6;

// Writes what the byte becomes under the escaping into `out` (no terminator) and returns how
// many bytes that is (1 when it stays as it is). A byte of 0x80 or above alone is no UTF-8
// character: under Json and Xml it becomes the replacement character.
std::size_t Escape(Escaping escaping, unsigned char c, char* out);

// How many bytes at the start of text[0..length) go out as they are, before the first byte that
// needs Escape: one it changes, one of 0x80 or above under Json and Xml (it may begin a UTF-8
// character) or a NUL byte (it may end a terminated text; Line and Csv leave it as it is); length
// when there is none. The second form scans a terminated text up to that byte, which is the
// terminator when the text has nothing to escape.
std::size_t PlainRun(Escaping escaping, const char* text, std::size_t length);
std::size_t PlainRun(Escaping escaping, const char* text);

// The text (length bytes), escaped, to the stream.
void WriteEscaped(std::FILE* stream, Escaping escaping, const char* text, std::size_t length);
void WriteEscaped(std::FILE* stream, Escaping escaping, const char* text);

// A label of at most `room` characters: the text escaped, or, when it is longer, as much of it as
// leaves room for an ellipsis ("\u2026") and the ellipsis, never cut inside a UTF-8 character (a
// character: a byte that is not a UTF-8 continuation byte, with the ones that follow it).
void WriteEscapedLabel(std::FILE* stream, Escaping escaping, const char* text, std::size_t room);

// The text between two double quotes, escaped: a JSON string, a quoted CSV field, or a text of
// verify's table (Escaping::Quoted).
void WriteQuoted(std::FILE* stream, Escaping escaping, const char* text);

}  // namespace floatbench
