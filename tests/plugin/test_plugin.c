/* A plugin for the loader's tests: one well-behaved converter (snprintf "%.*e" on a REAL8),
 * or, with FAULT defined, the same plugin broken in one way, or offering other kinds of
 * converters beside it (OTHER_KINDS) or instead of it (INTEGERS_ONLY), or the same converter
 * at four times its cost (SLOW: a change that made it slower, for diff). */
#include <floatbench/plugin.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define NONE 0
#define NO_ENTRY 1
#define OTHER_ABI 2
#define OVERRUN 3
#define WRONG_LENGTH 4
#define CHANGES_CONTROL_WORD 5
#define LEAVES_A_REGISTER 6
#define CRASHES 7
#define TWO_OF_A_NAME 8
#define CRASHES_WHEN_NEGATIVE 9 /* on values verify draws, whatever its seed */
#define OTHER_KINDS 10
#define INTEGERS_ONLY 11
#define CHANGES_SSE_ROUNDING 12
#define SLOW 13
#ifndef FAULT
#define FAULT NONE
#endif

__attribute__((unused)) static size_t Scientific(const void* operand, int digits, char* buffer, size_t capacity) {
  double value;
  memcpy(&value, operand, sizeof value);
  char text[64];
  int length = snprintf(text, sizeof text, "%.*e", digits - 1, value);
#if FAULT == SLOW
  for (int again = 0; again < 3; ++again) length = snprintf(text, sizeof text, "%.*e", digits - 1, value);
#endif
  if (length < 0 || (size_t)length > capacity) return 0;
  memcpy(buffer, text, (size_t)length);
#if FAULT == OVERRUN
  memset(buffer + length, '#', capacity + 1 - (size_t)length);
#endif
#if FAULT == WRONG_LENGTH
  return (size_t)length + 3;
#endif
#if FAULT == CHANGES_CONTROL_WORD
  const unsigned short chop = 0x0F7F;
  __asm__ volatile("fldcw %0" : : "m"(chop));
#endif
#if FAULT == CHANGES_SSE_ROUNDING
  unsigned int rounding;
  __asm__ volatile("stmxcsr %0" : "=m"(rounding));
  rounding |= 0x6000; /* toward zero */
  __asm__ volatile("ldmxcsr %0" : : "m"(rounding));
#endif
#if FAULT == LEAVES_A_REGISTER
  __asm__ volatile("fld1");
#endif
#if FAULT == NONE
  /* Arithmetic sets the SSE exception flags: a converter may leave them as it likes. */
  unsigned int sse;
  __asm__ volatile("stmxcsr %0" : "=m"(sse));
  sse ^= 0x3F;
  __asm__ volatile("ldmxcsr %0" : : "m"(sse));
#endif
#if FAULT == CRASHES
  if (value == 2.0) *(volatile int*)0 = 1;
#endif
#if FAULT == CRASHES_WHEN_NEGATIVE
  if (value < 0) *(volatile int*)0 = 1;
#endif
  return (size_t)length;
}

#if FAULT == OTHER_KINDS || FAULT == INTEGERS_ONLY
/* The text, or nothing when it does not fit. */
static size_t Put(const char* text, int length, char* buffer, size_t capacity) {
  if (length < 0 || (size_t)length > capacity) return 0;
  memcpy(buffer, text, (size_t)length);
  return (size_t)length;
}

static size_t Int32Decimal(const void* operand, int digits, char* buffer, size_t capacity) {
  (void)digits;
  int value;
  memcpy(&value, operand, sizeof value);
  char text[16];
  return Put(text, snprintf(text, sizeof text, "%d", value), buffer, capacity);
}
#endif

#if FAULT == OTHER_KINDS
static size_t Real10Scientific(const void* operand, int digits, char* buffer, size_t capacity) {
  long double value = 0;
  memcpy(&value, operand, 10);
  char text[64];
  return Put(text, snprintf(text, sizeof text, "%.*Le", digits - 1, value), buffer, capacity);
}

static size_t Real4Nine(const void* operand, int digits, char* buffer, size_t capacity) {
  float value;
  memcpy(&value, operand, sizeof value);
  char text[64];
  return Put(text, snprintf(text, sizeof text, "%.*e", digits - 1, (double)value), buffer, capacity);
}

static size_t Real8Fixed(const void* operand, int digits, char* buffer, size_t capacity) {
  double value;
  memcpy(&value, operand, sizeof value);
  char text[512];
  return Put(text, snprintf(text, sizeof text, "%.*f", digits, value), buffer, capacity);
}

/* The fewest significant digits that read back. */
static size_t Real8Shortest(const void* operand, int digits, char* buffer, size_t capacity) {
  (void)digits;
  double value;
  memcpy(&value, operand, sizeof value);
  char text[64];
  int length = 0;
  for (int precision = 1; precision <= 17; ++precision) {
    length = snprintf(text, sizeof text, "%.*g", precision, value);
    if (strtod(text, NULL) == value) break;
  }
  return Put(text, length, buffer, capacity);
}
#endif

static const floatbench_converter Converters[] = {
#if FAULT != INTEGERS_ONLY
    {"scientific", FLOATBENCH_REAL8, FLOATBENCH_SIGNIFICANT_DIGITS, 0, 1, Scientific},
#endif
#if FAULT == TWO_OF_A_NAME
    {"scientific", FLOATBENCH_REAL8, FLOATBENCH_SIGNIFICANT_DIGITS, 0, 1, Scientific},
#endif
#if FAULT == OTHER_KINDS
    {"scientific-real10", FLOATBENCH_REAL10, FLOATBENCH_SIGNIFICANT_DIGITS, 0, 1, Real10Scientific},
    {"nine-real4", FLOATBENCH_REAL4, FLOATBENCH_SIGNIFICANT_DIGITS, 9, 0, Real4Nine},
    {"fixed", FLOATBENCH_REAL8, FLOATBENCH_DIGITS_AFTER_POINT, 6, 0, Real8Fixed},
    {"shortest", FLOATBENCH_REAL8, FLOATBENCH_SHORTEST, 0, 0, Real8Shortest},
#endif
#if FAULT == OTHER_KINDS || FAULT == INTEGERS_ONLY
    {"decimal", FLOATBENCH_INT32, FLOATBENCH_INTEGER, 0, 0, Int32Decimal},
#endif
};

__attribute__((unused)) static const floatbench_plugin_info Info = {
#if FAULT == OTHER_ABI
    FLOATBENCH_PLUGIN_ABI + 1,
#else
    FLOATBENCH_PLUGIN_ABI,
#endif
    "test", sizeof Converters / sizeof Converters[0], Converters};

#if FAULT != NO_ENTRY
const floatbench_plugin_info* floatbench_plugin(void) { return &Info; }
#endif
