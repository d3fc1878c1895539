// The peers, each one call of its library.
#include "peers/peers.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#if FLOATBENCH_HAVE_FMT
#include <fmt/format.h>
#endif
#if FLOATBENCH_HAVE_DOUBLE_CONVERSION
#include <double-conversion/double-to-string.h>
#endif
#if FLOATBENCH_HAVE_DRAGONBOX
#include <dragonbox/dragonbox_to_chars.h>
#endif
#if FLOATBENCH_HAVE_ABSL
#include <absl/strings/str_cat.h>
#include <absl/strings/str_format.h>
#endif

namespace floatbench::peers {

// Widening is exact, so the digits are those of the float's own value: 0.1f with 10 digits gives
// 1.000000015e-01.
char* SnprintfScientific(float value, int digits, char* buffer) {
  return SnprintfScientific(static_cast<double>(value), digits, buffer);
}

// The precision of %e counts the digits after the point, hence digits - 1: 1234.5 with 3 digits is
// written with precision 2, as 1.23e+03.
char* SnprintfScientific(double value, int digits, char* buffer) {
  std::snprintf(buffer, PeerTextMax, "%.*e", digits - 1, value);
  return buffer;
}

// The L is required: without it snprintf would read the argument as a double.
char* SnprintfScientific(const long double& value, int digits, char* buffer) {
  std::snprintf(buffer, PeerTextMax, "%.*Le", digits - 1, value);
  return buffer;
}

char* SnprintfInteger(int32_t value, char* buffer) {
  std::snprintf(buffer, PeerTextMax, "%d", value);
  return buffer;
}

namespace {

// std::to_chars leaves the terminator to its caller; the room keeps one byte for it.
template <typename... Arguments>
char* ToChars(char* buffer, Arguments... arguments) {
  *std::to_chars(buffer, buffer + PeerTextMax - 1, arguments...).ptr = '\0';
  // The pointer to_chars returns is one past the last character, or the end of the given range
  // when the text does not fit, so the zero byte lands at index 63 at the latest.
  return buffer;
}

}  // namespace

// The type of value chooses the to_chars overload, so a float is converted without being widened.
char* ToCharsScientific(float value, int digits, char* buffer) {
  return ToChars(buffer, value, std::chars_format::scientific, digits - 1);
}

char* ToCharsScientific(double value, int digits, char* buffer) {
  return ToChars(buffer, value, std::chars_format::scientific, digits - 1);
}

char* ToCharsScientific(const long double& value, int digits, char* buffer) {
  return ToChars(buffer, value, std::chars_format::scientific, digits - 1);
}

// The overload matters more here than with a digit count: 0.1f gives 1e-01 as a float, but widened
// to a double it would need 1.0000000149011612e-01.
char* ToCharsShortest(float value, char* buffer) {
  return ToChars(buffer, value, std::chars_format::scientific);
}

char* ToCharsShortest(double value, char* buffer) {
  return ToChars(buffer, value, std::chars_format::scientific);
}

char* ToCharsShortest(const long double& value, char* buffer) {
  return ToChars(buffer, value, std::chars_format::scientific);
}

// An integer takes no chars_format, so the value goes alone, in base 10.
char* ToCharsInteger(int32_t value, char* buffer) { return ToChars(buffer, value); }

#if FLOATBENCH_HAVE_FMT
// Every text fits the buffer (see PeerTextMax), so {fmt} writes through the plain pointer.
char* FmtScientific(float value, int digits, char* buffer) {
  *fmt::format_to(buffer, "{:.{}e}", value, digits - 1) = '\0';
  // format_to returns the position after its last character and writes no zero byte itself. The
  // inner braces take the precision from the second argument.
  return buffer;
}

char* FmtScientific(double value, int digits, char* buffer) {
  *fmt::format_to(buffer, "{:.{}e}", value, digits - 1) = '\0';
  return buffer;
}

char* FmtScientific(const long double& value, int digits, char* buffer) {
  *fmt::format_to(buffer, "{:.{}e}", value, digits - 1) = '\0';
  return buffer;
}

// With no format given, {fmt} picks fixed or exponent notation by the size of the value.
char* FmtShortest(float value, char* buffer) {
  *fmt::format_to(buffer, "{}", value) = '\0';
  return buffer;
}

char* FmtShortest(double value, char* buffer) {
  *fmt::format_to(buffer, "{}", value) = '\0';
  return buffer;
}

char* FmtShortest(const long double& value, char* buffer) {
  *fmt::format_to(buffer, "{}", value) = '\0';
  return buffer;
}
#endif

#if FLOATBENCH_HAVE_DOUBLE_CONVERSION
namespace {

// The reference is bound while the program's static objects are initialized, so these peers must
// not be called from another file's static initializer.
const double_conversion::DoubleToStringConverter& Converter =
    double_conversion::DoubleToStringConverter::EcmaScriptConverter();

}  // namespace

char* DoubleConversionPrecision(float value, int digits, char* buffer) {
  return DoubleConversionPrecision(static_cast<double>(value), digits, buffer);
}

char* DoubleConversionPrecision(double value, int digits, char* buffer) {
  double_conversion::StringBuilder builder(buffer, static_cast<int>(PeerTextMax));
  Converter.ToPrecision(value, digits, &builder);
  builder.Finalize();
  return buffer;
}

char* DoubleConversionShortest(float value, char* buffer) {
  double_conversion::StringBuilder builder(buffer, static_cast<int>(PeerTextMax));
  // ToShortest would take the float as a double and write 0.10000000149011612 for 0.1f, where this
  // gives 0.1.
  Converter.ToShortestSingle(value, &builder);
  builder.Finalize();
  return buffer;
}

char* DoubleConversionShortest(double value, char* buffer) {
  double_conversion::StringBuilder builder(buffer, static_cast<int>(PeerTextMax));
  Converter.ToShortest(value, &builder);
  builder.Finalize();
  return buffer;
}
#endif

#if FLOATBENCH_HAVE_DRAGONBOX
// The longest text, a REAL8's 24 bytes and the zero, fits PeerTextMax.
static_assert(jkj::dragonbox::max_output_string_length<jkj::dragonbox::ieee754_binary64> < PeerTextMax);

// Dragonbox's to_chars adds the zero byte itself; its to_chars_n does not.
char* DragonboxShortest(float value, char* buffer) {
  jkj::dragonbox::to_chars(value, buffer);
  return buffer;
}

char* DragonboxShortest(double value, char* buffer) {
  jkj::dragonbox::to_chars(value, buffer);
  return buffer;
}
#endif

#if FLOATBENCH_HAVE_ABSL
char* AbslScientific(double value, int digits, char* buffer) {
  absl::SNPrintF(buffer, PeerTextMax, "%.*e", digits - 1, value);
  return buffer;
}

// Abseil knows the argument's type, so the format needs no L for a long double.
char* AbslScientific(const long double& value, int digits, char* buffer) {
  absl::SNPrintF(buffer, PeerTextMax, "%.*e", digits - 1, value);
  return buffer;
}

char* AbslSixDigits(double value, char* buffer) {
  // The text lies inside this object and has no zero byte, so it is copied by its size while the
  // object lives.
  const absl::AlphaNum text(value);  // at most 16 bytes ("-1.79769e+308")
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  return buffer;
}
#endif

}  // namespace floatbench::peers
