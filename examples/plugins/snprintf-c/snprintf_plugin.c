/* The C runtime's snprintf as floatbench converters: d significant digits of a REAL8 ("%.*e")
 * and of a REAL10 ("%.*Le"). Copy this folder to start a plugin of your own. */
#include <floatbench/plugin.h>
#include <stdio.h>
#include <string.h>

/* snprintf writes straight into the caller's buffer, with its terminating zero: a text that
 * fits leaves room for that. One that does not fit is no text (length 0). */
static size_t Fitted(int length, size_t capacity) {
  return length >= 0 && (size_t)length < capacity ? (size_t)length : 0;
}

static size_t Real8Scientific(const void* operand, int digits, char* buffer, size_t capacity) {
  double value;
  memcpy(&value, operand, sizeof value); /* by address: a signalling NaN keeps its bits */
  return Fitted(snprintf(buffer, capacity, "%.*e", digits - 1, value), capacity);
}

static size_t Real10Scientific(const void* operand, int digits, char* buffer, size_t capacity) {
  long double value = 0;
  memcpy(&value, operand, 10); /* the ten bytes of the REAL10 */
  return Fitted(snprintf(buffer, capacity, "%.*Le", digits - 1, value), capacity);
}

static const floatbench_converter Converters[] = {
    {"snprintf-e", FLOATBENCH_REAL8, FLOATBENCH_SIGNIFICANT_DIGITS, 0, 1, Real8Scientific},
    {"snprintf-Le", FLOATBENCH_REAL10, FLOATBENCH_SIGNIFICANT_DIGITS, 0, 1, Real10Scientific},
};

static const floatbench_plugin_info Info = {
    FLOATBENCH_PLUGIN_ABI, "snprintf", sizeof Converters / sizeof Converters[0], Converters};

const floatbench_plugin_info* floatbench_plugin(void) { return &Info; }
