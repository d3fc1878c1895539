// double-conversion's converters as a floatbench plugin: d significant digits of a REAL8
// (ToPrecision) and its shortest round-trip text (ToShortest).
#include <double-conversion/double-to-string.h>
#include <floatbench/plugin.h>

#include <cstring>

namespace {

using double_conversion::DoubleToStringConverter;
using double_conversion::StringBuilder;

const DoubleToStringConverter& Converter() {
  static const DoubleToStringConverter converter(DoubleToStringConverter::EMIT_POSITIVE_EXPONENT_SIGN,
                                                 "inf", "nan", 'e', -6, 21, 6, 0);
  return converter;
}

double Operand(const void* operand) {
  double value;
  std::memcpy(&value, operand, sizeof value);
  return value;
}

// Both write into a builder over the caller's buffer; one byte is kept for the builder's zero.
size_t Precision(const void* operand, int digits, char* buffer, size_t capacity) {
  if (capacity < 2) return 0;
  StringBuilder builder(buffer, static_cast<int>(capacity - 1));
  if (!Converter().ToPrecision(Operand(operand), digits, &builder)) return 0;
  return static_cast<size_t>(builder.position());
}

size_t Shortest(const void* operand, int, char* buffer, size_t capacity) {
  if (capacity < 2) return 0;
  StringBuilder builder(buffer, static_cast<int>(capacity - 1));
  if (!Converter().ToShortest(Operand(operand), &builder)) return 0;
  return static_cast<size_t>(builder.position());
}

constexpr floatbench_converter Converters[] = {
    {"ToPrecision", FLOATBENCH_REAL8, FLOATBENCH_SIGNIFICANT_DIGITS, 0, 1, Precision},
    {"ToShortest", FLOATBENCH_REAL8, FLOATBENCH_SHORTEST, 0, 0, Shortest},
};

constexpr floatbench_plugin_info Info = {FLOATBENCH_PLUGIN_ABI, "double-conversion",
                                         sizeof Converters / sizeof Converters[0], Converters};

}  // namespace

extern "C" const floatbench_plugin_info* floatbench_plugin() { return &Info; }
