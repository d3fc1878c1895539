/* floatbench plugins: your own converters, measured and checked beside floatbench's.
 *
 * A plugin is a shared library (.so; .dll on Windows) that exports one C function,
 * floatbench_plugin, which returns a description of the converters it offers. floatbench loads
 * it with `--plugin PATH` (compare, verify) or `convert plugin:NAME --plugin PATH`, and
 * `floatbench plugins PATH` lists what it offers; a PATH without a folder in it is the file of
 * that name in the current folder when there is one. The header is C and C++ alike; a plugin
 * includes it as <floatbench/plugin.h> from the installed package, through the CMake target
 * floatbench::plugin_api (find_package(floatbench)), which has nothing to link.
 *
 * The description stays valid while the library is loaded. The plugin's name and each
 * converter's are 1 to 64 characters of letters, digits, '_', '-' and '.'.
 *
 * The contract of a converter's function:
 *   - `operand` points to the value: a REAL10 (10 bytes, x87 extended), a double, a float, an
 *     int32_t or an int64_t, as its `operand` field says. It is passed by address, never
 *     through the x87 unit, so signalling NaNs keep their bits.
 *   - `digits` is the digit count when `takes_digits` is set (1 to 19), else the converter's
 *     own `digits` (0 for shortest round-trip texts).
 *   - It writes its text into buffer[0 .. capacity) (a terminating zero is not needed) and
 *     returns the text's length, at most `capacity`. Every command passes a capacity of 128.
 *     A text that does not fit is no text: return 0.
 *   - It leaves the x87 unit as it found it (control word, register stack) and the SSE control
 *     register's masks and rounding; raised exception flags do not matter.
 *   - It is called from one thread at a time and needs no locks; verify runs it in several
 *     worker processes at once, each with its own copy of the library's data.
 *   - It runs under the C locale (floatbench's threads use it whatever the process's global
 *     locale is): a setlocale in the plugin, in its start-up or in a call, has no effect on
 *     floatbench's own texts, readers and writers. It leaves the thread's locale (uselocale)
 *     as it found it.
 * floatbench checks all of this after every call outside its timed loops and stops with a
 * message naming the plugin, the converter and the input when a converter breaks it.
 *
 * The text verify and compare judge: an optional '-', digits with at most one '.' or ','
 * among them, then optionally 'e' or 'E', an optional sign and 1 to 4 exponent digits, in fixed
 * or exponent form ("0.001234", "1.234e-03"); trailing zeros may be left out. Its digits are
 * compared with the correctly rounded ones (ties to even) at the converter's count. Any other
 * text, empty ones included, is "not a number". Only finite values are judged, so NaN and
 * infinity texts are the converter's own affair.
 */
#ifndef FLOATBENCH_PLUGIN_H
#define FLOATBENCH_PLUGIN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define FLOATBENCH_PLUGIN_ABI 1

typedef enum floatbench_operand {
  FLOATBENCH_REAL10 = 1,
  FLOATBENCH_REAL8 = 2,
  FLOATBENCH_REAL4 = 3,
  FLOATBENCH_INT32 = 4,
  FLOATBENCH_INT64 = 5
} floatbench_operand;

typedef enum floatbench_writes {
  FLOATBENCH_SIGNIFICANT_DIGITS = 1, /* `digits` significant digits */
  FLOATBENCH_DIGITS_AFTER_POINT = 2, /* `digits` digits after the decimal point */
  FLOATBENCH_SHORTEST = 3,           /* the shortest text that reads back to the value */
  FLOATBENCH_INTEGER = 4             /* an integer's digits */
} floatbench_writes;

typedef size_t (*floatbench_convert_fn)(const void* operand, int digits, char* buffer,
                                        size_t capacity);

typedef struct floatbench_converter {
  const char* name;           /* unique within the plugin: letters, digits, '_', '-', '.' */
  floatbench_operand operand;
  floatbench_writes writes;
  int digits;                 /* the count it writes when it takes none (0 for shortest) */
  int takes_digits;           /* nonzero: the caller passes the count, 1 to 19 */
  floatbench_convert_fn convert;
} floatbench_converter;

typedef struct floatbench_plugin_info {
  uint32_t abi_version; /* FLOATBENCH_PLUGIN_ABI */
  const char* name;     /* the plugin's name, for messages and tables */
  uint32_t converter_count;
  const floatbench_converter* converters;
} floatbench_plugin_info;

/* The one function a plugin exports. */
typedef const floatbench_plugin_info* (*floatbench_plugin_fn)(void);
#define FLOATBENCH_PLUGIN_ENTRY "floatbench_plugin"

#ifdef __cplusplus
}
#endif

#endif /* FLOATBENCH_PLUGIN_H */
