// The commands' messages on standard error: one line each, beginning with the program's name
// and the command's, naming what they are about as it was given.
#pragma once
#include <cstddef>

namespace floatbench {

// Writes "floatbench COMMAND: " ("floatbench: " for a null command); the caller writes the rest
// of the line.
void BeginMessage(const char* command);

// Values are shown up to this many bytes, so that a message about a long one stays short.
inline constexpr std::size_t ValueShown = 60;
inline constexpr std::size_t WholeText = static_cast<std::size_t>(-1);

// The text (length bytes) in single quotes, escaped (Escaping::Message), and cut after `shown`
// bytes with "..." inside the quotes.
void WriteSubject(const char* text, std::size_t length, std::size_t shown);
void WriteSubject(const char* text, std::size_t shown = WholeText);

// For a progress line, into text (zero-terminated, cut to size): the time gone as minutes and
// seconds ("1:05") and, once a share of the work is done (0 < share < 1) and a second has
// gone, ", about M:SS left" at the pace so far.
void FormatTimeSpent(char* text, std::size_t size, double secondsGone, double shareDone);

}  // namespace floatbench
