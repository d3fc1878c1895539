/* A plugin for the loader's tests: one well-behaved converter (snprintf "%.*e" on a REAL8),
 * or, with FAULT defined, the same plugin broken in one way. */
#include <floatbench/plugin.h>
#include <stdio.h>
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
#define CHANGES_SSE_ROUNDING 9
#ifndef FAULT
#define FAULT NONE
#endif

static size_t Scientific(const void* operand, int digits, char* buffer, size_t capacity) {
  double value;
  memcpy(&value, operand, sizeof value);
  char text[64];
  const int length = snprintf(text, sizeof text, "%.*e", digits - 1, value);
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
  return (size_t)length;
}

static const floatbench_converter Converters[] = {
    {"scientific", FLOATBENCH_REAL8, FLOATBENCH_SIGNIFICANT_DIGITS, 0, 1, Scientific},
#if FAULT == TWO_OF_A_NAME
    {"scientific", FLOATBENCH_REAL8, FLOATBENCH_SIGNIFICANT_DIGITS, 0, 1, Scientific},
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
