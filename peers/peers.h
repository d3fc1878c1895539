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
// peer the fewest digits that read back as the same REAL8. None keeps state of its own that a
// later call would see. The {fmt} and double-conversion peers exist only where the build found
// the library (FLOATBENCH_HAVE_FMT, FLOATBENCH_HAVE_DOUBLE_CONVERSION: 1 or 0).
#pragma once
#include <cstddef>
#include <cstdint>

namespace floatbench::peers {

// The longest text of a peer: '-', 40 digits, '.', "e-4951", the zero byte, with room to spare.
inline constexpr std::size_t PeerTextMax = 64;

// snprintf "%.*e" with digits - 1 ("%.*Le" for a long double); "%d".
char* SnprintfScientific(double value, int digits, char* buffer);
char* SnprintfScientific(const long double& value, int digits, char* buffer);
char* SnprintfInteger(int32_t value, char* buffer);

// std::to_chars, chars_format::scientific with precision digits - 1, and without a precision
// (the shortest digits, always with an exponent: the plain form writes a large whole number's
// exact digits instead); an int.
char* ToCharsScientific(double value, int digits, char* buffer);
char* ToCharsScientific(const long double& value, int digits, char* buffer);
char* ToCharsShortest(double value, char* buffer);
char* ToCharsInteger(int32_t value, char* buffer);

#if FLOATBENCH_HAVE_FMT
// fmt::format_to "{:.{}e}" with digits - 1; "{}" (shortest).
char* FmtScientific(double value, int digits, char* buffer);
char* FmtScientific(const long double& value, int digits, char* buffer);
char* FmtShortest(double value, char* buffer);
#endif

#if FLOATBENCH_HAVE_DOUBLE_CONVERSION
// DoubleToStringConverter::EcmaScriptConverter(): ToPrecision(digits); ToShortest.
char* DoubleConversionPrecision(double value, int digits, char* buffer);
char* DoubleConversionShortest(double value, char* buffer);
#endif

}  // namespace floatbench::peers
