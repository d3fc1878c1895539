// The peers: other libraries' conversions of a binary real (or an integer) to decimal text, as
// plain functions on a value, a digit count and the caller's buffer, so that every user times
// and checks exactly the same calls.
//
// A long double is taken by reference: it is passed in memory all the same, and a caller's loop
// then copies nothing onto the stack for each call.
//
// Each writes its text and a zero byte into `buffer` (at least PeerTextMax bytes) and returns
// `buffer`. A digit count is 1 to 40 significant digits; a *Scientific peer writes them as
// "d.ddde+XX" (one digit before the point, the point left out for one digit), a *Precision peer
// in fixed notation where the exponent allows and in exponent notation otherwise, a *Shortest
// peer the fewest digits that read back as the same value of its own type (a float as a REAL4,
// a long double as a REAL10). A peer on a float whose library has no float entry takes the
// value widened to a double, exactly. None keeps state of its own that a later call would see.
// The {fmt}, double-conversion, Dragonbox and abseil peers exist only where the build found the
// library (FLOATBENCH_HAVE_FMT, FLOATBENCH_HAVE_DOUBLE_CONVERSION, FLOATBENCH_HAVE_DRAGONBOX,
// FLOATBENCH_HAVE_ABSL: 1 or 0).
#pragma once
#include <cstddef>
#include <cstdint>

namespace floatbench::peers {

// The longest text of a peer: '-', 40 digits, '.', "e-4951", the zero byte, with room to spare.
inline constexpr std::size_t PeerTextMax = 64;

// snprintf "%.*e" with digits - 1 ("%.*Le" for a long double; a float widened); "%d".
char* SnprintfScientific(float value, int digits, char* buffer);
char* SnprintfScientific(double value, int digits, char* buffer);
char* SnprintfScientific(const long double& value, int digits, char* buffer);
char* SnprintfInteger(int32_t value, char* buffer);

// std::to_chars, chars_format::scientific with precision digits - 1, and without a precision
// (the shortest digits, always with an exponent: the plain form writes a large whole number's
// exact digits instead); an int.
char* ToCharsScientific(float value, int digits, char* buffer);
char* ToCharsScientific(double value, int digits, char* buffer);
char* ToCharsScientific(const long double& value, int digits, char* buffer);
char* ToCharsShortest(float value, char* buffer);
char* ToCharsShortest(double value, char* buffer);
char* ToCharsShortest(const long double& value, char* buffer);
char* ToCharsInteger(int32_t value, char* buffer);

#if FLOATBENCH_HAVE_FMT
// fmt::format_to "{:.{}e}" with digits - 1; "{}" (shortest).
char* FmtScientific(float value, int digits, char* buffer);
char* FmtScientific(double value, int digits, char* buffer);
char* FmtScientific(const long double& value, int digits, char* buffer);
char* FmtShortest(float value, char* buffer);
char* FmtShortest(double value, char* buffer);
char* FmtShortest(const long double& value, char* buffer);
#endif

#if FLOATBENCH_HAVE_DOUBLE_CONVERSION
// DoubleToStringConverter::EcmaScriptConverter(): ToPrecision(digits) (a float widened);
// ToShortest, and ToShortestSingle for a float.
char* DoubleConversionPrecision(float value, int digits, char* buffer);
char* DoubleConversionPrecision(double value, int digits, char* buffer);
char* DoubleConversionShortest(float value, char* buffer);
char* DoubleConversionShortest(double value, char* buffer);
#endif

#if FLOATBENCH_HAVE_DRAGONBOX
// jkj::dragonbox::to_chars: the shortest digits as "d.dddE-X" (the exponent unpadded, "1E0"
// for one, "0E0" for zero).
char* DragonboxShortest(float value, char* buffer);
char* DragonboxShortest(double value, char* buffer);
#endif

#if FLOATBENCH_HAVE_ABSL
// absl::SNPrintF "%.*e" with digits - 1 (the bounded form of absl::StrFormat, which returns a
// std::string).
char* AbslScientific(double value, int digits, char* buffer);
char* AbslScientific(const long double& value, int digits, char* buffer);
// absl::StrCat's text of a double: six significant digits as "%g" writes them, trailing zeros
// left out ("3.14159", "1e+22"). Taken from absl::AlphaNum, the argument StrCat formats
// into, so that no std::string is made.
char* AbslSixDigits(double value, char* buffer);
#endif

}  // namespace floatbench::peers
