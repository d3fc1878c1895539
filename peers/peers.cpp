// The peers, each one call of its library.
#include "peers/peers.h"

#include <charconv>
#include <cstdio>

#if FLOATBENCH_HAVE_FMT
#include <fmt/format.h>
#endif
#if FLOATBENCH_HAVE_DOUBLE_CONVERSION
#include <double-conversion/double-to-string.h>
#endif

namespace floatbench::peers {

char* SnprintfScientific(double value, int digits, char* buffer) {
  std::snprintf(buffer, PeerTextMax, "%.*e", digits - 1, value);
  return buffer;
}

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
  return buffer;
}

}  // namespace

char* ToCharsScientific(double value, int digits, char* buffer) {
  return ToChars(buffer, value, std::chars_format::scientific, digits - 1);
}

char* ToCharsScientific(const long double& value, int digits, char* buffer) {
  return ToChars(buffer, value, std::chars_format::scientific, digits - 1);
}

char* ToCharsShortest(double value, char* buffer) {
  return ToChars(buffer, value, std::chars_format::scientific);
}

char* ToCharsInteger(int32_t value, char* buffer) { return ToChars(buffer, value); }

#if FLOATBENCH_HAVE_FMT
// Every text fits the buffer (see PeerTextMax), so {fmt} writes through the plain pointer.
char* FmtScientific(double value, int digits, char* buffer) {
  *fmt::format_to(buffer, "{:.{}e}", value, digits - 1) = '\0';
  return buffer;
}

char* FmtScientific(const long double& value, int digits, char* buffer) {
  *fmt::format_to(buffer, "{:.{}e}", value, digits - 1) = '\0';
  return buffer;
}

char* FmtShortest(double value, char* buffer) {
  *fmt::format_to(buffer, "{}", value) = '\0';
  return buffer;
}
#endif

#if FLOATBENCH_HAVE_DOUBLE_CONVERSION
namespace {

const double_conversion::DoubleToStringConverter& Converter =
    double_conversion::DoubleToStringConverter::EcmaScriptConverter();

}  // namespace

char* DoubleConversionPrecision(double value, int digits, char* buffer) {
  double_conversion::StringBuilder builder(buffer, static_cast<int>(PeerTextMax));
  Converter.ToPrecision(value, digits, &builder);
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

}  // namespace floatbench::peers
